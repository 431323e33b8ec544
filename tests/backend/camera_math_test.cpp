// The renderer's camera and instance transforms against GLM's matrix products.
#include "platform/sdl_gl/camera_math.h"

#include <gtest/gtest.h>

#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace {

// The instance transform built from matrix products, to check the renderer's direct rows.
glm::mat4 ModelMatrix(const Vector& position, const Vector& rotation, const Vector& scale) {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(position.x, position.y, position.z));
  m = glm::rotate(m, rotation.z, glm::vec3(0.0f, 0.0f, 1.0f));
  m = glm::rotate(m, rotation.y, glm::vec3(0.0f, 1.0f, 0.0f));
  m = glm::rotate(m, rotation.x, glm::vec3(1.0f, 0.0f, 0.0f));
  return glm::scale(m, glm::vec3(scale.x, scale.y, scale.z));
}

TEST(CameraMath, InstanceRowsMatchTheModelMatrix) {
  struct Case {
    Vector position, rotation, scale;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
      {{1, 5, 100}, {0, 0, 0}, {20, 20, 20}},
      {{-3, 4.5f, 12}, {0.3f, -1.2f, 2.5f}, {4, 4, 4}},
      {{2, -1, 7}, {3.1f, 0.7f, -0.4f}, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    const glm::mat4 m = ModelMatrix(c.position, c.rotation, c.scale);
    float rows[3][4];
    platform::ModelRows(c.position, c.rotation, c.scale, rows);
    for (int row = 0; row < 3; ++row) {
      for (int col = 0; col < 4; ++col) {
        EXPECT_NEAR(rows[row][col], m[col][row], 1e-4f) << row << ", " << col;
      }
    }
  }
}

// The game's camera: straight ahead lands in the middle of the picture, +x to the right, +y up,
// nearer points (smaller depth) in front of farther ones.
TEST(CameraMath, TheGamesCameraLooksDownTheFieldLeftHanded) {
  platform::CameraState camera;
  camera.position = {0, 10, -7};
  camera.tilt = 0.2f;
  const platform::SceneMatrices m = platform::MatricesFor(camera, 1920, 1000);
  auto ndc = [&](glm::vec3 p) {
    const glm::vec4 clip = m.viewProjection * glm::vec4(p, 1.0f);
    return glm::vec3(clip) / clip.w;
  };
  const glm::vec3 ahead(0, 10 - 20 * std::sin(0.2f), -7 + 20 * std::cos(0.2f));
  EXPECT_NEAR(ndc(ahead).x, 0.0f, 1e-5f);
  EXPECT_NEAR(ndc(ahead).y, 0.0f, 1e-5f);
  EXPECT_GT(ndc(ahead + glm::vec3(1, 0, 0)).x, 0.0f);
  EXPECT_GT(ndc(ahead + glm::vec3(0, 1, 0)).y, 0.0f);
  EXPECT_LT(ndc(ahead).z, ndc(ahead * 2.0f - glm::vec3(0, 10, -7)).z);
  // 60 degrees vertically: a point 30 degrees above the axis is at the top edge.
  const glm::vec3 up(0, std::cos(0.2f), std::sin(0.2f));
  const glm::vec3 edge = ahead + up * (20.0f * std::tan(0.5235988f));
  EXPECT_NEAR(ndc(edge).y, 1.0f, 1e-4f);
  // The aspect ratio is the draw area's.
  const glm::vec3 side = ahead + glm::vec3(20.0f * std::tan(0.5235988f) * 1.92f, 0, 0);
  EXPECT_NEAR(ndc(side).x, 1.0f, 1e-4f);
}

}  // namespace
