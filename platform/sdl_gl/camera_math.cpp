/*
 * Builds the camera's view and projection matrices and an instance's world rows from plain
 * numbers, with angles in radians as std::sin takes them. MatricesFor multiplies projection by
 * view in that order, so a column vector meets the view first. Nothing is kept between calls.
 */
#include "platform/sdl_gl/camera_math.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace platform {

glm::mat4 ViewMatrix(const CameraState& camera) {
  const float st = std::sin(camera.tilt), ct = std::cos(camera.tilt);
  const float sy = std::sin(camera.turn), cy = std::cos(camera.turn);
  // Tilt: +z goes down to (0, -sin t, cos t), up becomes (0, cos t, sin t).
  glm::vec3 direction(0.0f, -st, ct);
  // Up is tilted along with the direction, so the two stay perpendicular: at a tilt of 90 degrees
  // the direction is (0, -1, 0) and up is (0, 0, 1), where a fixed up of +y would leave lookAtLH a
  // zero cross product.
  glm::vec3 up(0.0f, ct, st);
  // Turn about y (positive turns toward +x).
  direction = glm::vec3(direction.x * cy + direction.z * sy, direction.y,
                        -direction.x * sy + direction.z * cy);
  up = glm::vec3(up.x * cy + up.z * sy, up.y, -up.x * sy + up.z * cy);
  // Roll about the view direction.
  if (camera.roll != 0.0f) {
    const glm::mat4 roll = glm::rotate(glm::mat4(1.0f), camera.roll, direction);
    up = glm::vec3(roll * glm::vec4(up, 0.0f));
  }
  const glm::vec3 eye(camera.position.x, camera.position.y, camera.position.z);
  return glm::lookAtLH(eye, eye + direction, up);
}

glm::mat4 ProjectionMatrix(const CameraState& camera, float aspect) {
  return glm::perspectiveLH_NO(camera.verticalFov, aspect, camera.nearDistance, camera.farDistance);
}

void ModelRows(const Vector& position, const Vector& rotation, const Vector& scale,
               float rows[3][4]) {
  const float sx = std::sin(rotation.x), cx = std::cos(rotation.x);
  const float sy = std::sin(rotation.y), cy = std::cos(rotation.y);
  const float sz = std::sin(rotation.z), cz = std::cos(rotation.z);
  // Rz * Ry * Rx, each column then scaled by its axis' factor.
  const float r[3][3] = {
      {cz * cy, cz * sy * sx - sz * cx, cz * sy * cx + sz * sx},
      {sz * cy, sz * sy * sx + cz * cx, sz * sy * cx - cz * sx},
      {-sy, cy * sx, cy * cx},
  };
  const float s[3] = {scale.x, scale.y, scale.z};
  const float t[3] = {position.x, position.y, position.z};
  // Scaling a column stretches the model along its own axis before the rotation; scaling rows
  // instead would stretch it along the world's axes.
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) rows[row][col] = r[row][col] * s[col];
    rows[row][3] = t[row];
  }
}

SceneMatrices MatricesFor(const CameraState& camera, int drawWidth, int drawHeight) {
  SceneMatrices m;
  // A draw area of no height gets an aspect of 1 instead of a division by zero.
  const float aspect =
      drawHeight > 0 ? static_cast<float>(drawWidth) / static_cast<float>(drawHeight) : 1.0f;
  m.view = ViewMatrix(camera);
  m.projection = ProjectionMatrix(camera, aspect);
  m.viewProjection = m.projection * m.view;
  m.eye = glm::vec3(camera.position.x, camera.position.y, camera.position.z);
  return m;
}

}  // namespace platform
