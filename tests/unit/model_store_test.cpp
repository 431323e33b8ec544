// Model instances through the kit: handles, snapshots, per-instance material colours, capacity,
// the camera's transforms and the random numbers.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "allocation_counter.h"
#include "platform/camera_math.h"
#include "platform/kit.h"
#include "platform/kit_context.h"
#include "test_support.h"
#include "tests/support/cube_mesh.h"

namespace {

using platform::Kit;

constexpr ColourF kGrey{0.5f, 0.5f, 0.5f, 1.0f};

ModelHandle AddCube() {
  return test_support::AddCubeModel(0.1f, kGrey);
}

TEST(ModelStore, HandlesNamingNoInstanceDoNothingAndGiveMinusOne) {
  platform::InstallHeadlessDevice();
  const ModelHandle cube = AddCube();
  const ModelHandle copy = KitDuplicateModel(cube);
  KitClearScreen();
  const std::size_t instances = Kit().models.InstanceCount();
  const ColourF red{1, 0, 0, 1};
  for (ModelHandle h : {kNoModel, -2, INT_MIN, copy + 1, INT_MAX}) {
    SCOPED_TRACE(h);
    EXPECT_EQ(KitDuplicateModel(h), kNoModel);
    EXPECT_EQ(KitSetModelVisible(h, 0), -1);
    EXPECT_EQ(KitSetModelScale(h, Vector{2, 2, 2}), -1);
    EXPECT_EQ(KitSetModelPosition(h, Vector{1, 2, 3}), -1);
    EXPECT_EQ(KitSetModelRotation(h, Vector{1, 2, 3}), -1);
    EXPECT_EQ(KitDrawModel(h), -1);
    EXPECT_EQ(KitSetMaterialDiffuse(h, 0, red), -1);
    EXPECT_EQ(KitSetMaterialAmbient(h, 0, red), -1);
    EXPECT_EQ(KitSetMaterialSpecular(h, 0, red), -1);
    EXPECT_EQ(KitSetMaterialEmissive(h, 0, red), -1);
  }
  // A valid instance with a material number it does not have.
  for (int material : {-1, 1, INT_MAX}) {
    EXPECT_EQ(KitSetMaterialDiffuse(copy, material, red), -1) << material;
    EXPECT_EQ(KitSetMaterialEmissive(copy, material, red), -1) << material;
  }
  EXPECT_EQ(Kit().models.InstanceCount(), instances);
  EXPECT_TRUE(Kit().drawList.models.empty());
  EXPECT_EQ(Kit().models.Colours(*Kit().models.Find(copy))[0].diffuse, kGrey);
}

TEST(ModelStore, ADrawIsASnapshotOfTheInstanceAtTheMomentOfTheCall) {
  platform::InstallHeadlessDevice();
  const ModelHandle cube = AddCube();
  KitClearScreen();
  KitSetModelPosition(cube, Vector{1, 2, 3});
  KitSetModelRotation(cube, Vector{0.1f, 0.2f, 0.3f});
  KitSetModelScale(cube, Vector{4, 4, 4});
  EXPECT_EQ(KitDrawModel(cube), 0);
  KitSetModelPosition(cube, Vector{9, 9, 9});
  KitSetModelScale(cube, Vector{20, 20, 20});
  KitSetMaterialDiffuse(cube, 0, ColourF{1, 0, 0, 1});
  EXPECT_EQ(KitDrawModel(cube), 0);

  const platform::DrawList& list = Kit().drawList;
  ASSERT_EQ(list.models.size(), 2u);
  EXPECT_EQ(list.models[0].position, (Vector{1, 2, 3}));
  EXPECT_EQ(list.models[0].rotation, (Vector{0.1f, 0.2f, 0.3f}));
  EXPECT_EQ(list.models[0].scale, (Vector{4, 4, 4}));
  EXPECT_EQ(list.colours[list.models[0].firstColour].diffuse, kGrey);
  EXPECT_EQ(list.models[1].position, (Vector{9, 9, 9}));
  EXPECT_EQ(list.colours[list.models[1].firstColour].diffuse, (ColourF{1, 0, 0, 1}));

  // Hidden: nothing is drawn and that is not an error; shown again, it draws.
  EXPECT_EQ(KitSetModelVisible(cube, 0), 0);
  EXPECT_EQ(KitSetModelVisible(cube, 0), 0);
  EXPECT_EQ(KitDrawModel(cube), 0);
  EXPECT_EQ(list.models.size(), 2u);
  KitSetModelVisible(cube, 1);
  KitDrawModel(cube);
  EXPECT_EQ(list.models.size(), 3u);
}

TEST(ModelStore, MaterialColoursBelongToEachInstance) {
  platform::InstallHeadlessDevice();
  const ModelHandle source = AddCube();
  const ModelHandle a = KitDuplicateModel(source);
  const ModelHandle b = KitDuplicateModel(source);
  const ColourF red{1, 0, 0, 1};
  EXPECT_EQ(KitSetMaterialDiffuse(a, 0, red), 0);
  EXPECT_EQ(KitSetMaterialAmbient(a, 0, red), 0);
  // A duplicate starts from its source's colours as they are now.
  const ModelHandle fromA = KitDuplicateModel(a);

  auto colours = [](ModelHandle h) { return Kit().models.Colours(*Kit().models.Find(h))[0]; };
  EXPECT_EQ(colours(a).diffuse, red);
  EXPECT_EQ(colours(a).ambient, red);
  EXPECT_EQ(colours(a).specular, colours(source).specular);
  EXPECT_EQ(colours(b).diffuse, kGrey);
  EXPECT_EQ(colours(source).diffuse, kGrey);
  EXPECT_EQ(colours(fromA).diffuse, red);
  // New instances start at scale 1, unrotated.
  EXPECT_EQ(Kit().models.Find(b)->scale, (Vector{1, 1, 1}));
  EXPECT_EQ(Kit().models.Find(b)->rotation, (Vector{}));

  // The same colour again: 0, and nothing changes.
  const platform::MaterialColours before = colours(a);
  EXPECT_EQ(KitSetMaterialDiffuse(a, 0, red), 0);
  EXPECT_EQ(KitSetMaterialSpecular(a, 0, before.specular), 0);
  EXPECT_EQ(colours(a).diffuse, before.diffuse);
  EXPECT_EQ(colours(a).specular, before.specular);
  EXPECT_EQ(colours(a).power, before.power);
}

// Two loaded models, the three pools and the shot pools: 16,404 instances, all distinct; and a
// frame that draws every one of them allocates nothing once the screen has been cleared.
TEST(ModelStore, HoldsEveryInstanceOfTheGameAndDrawsThemWithoutAllocating) {
  platform::InstallHeadlessDevice();
  const ModelHandle block = AddCube();
  AddCube();  // the ship
  std::vector<ModelHandle> handles;
  for (int i = 0; i < 16402; ++i) {
    const ModelHandle h = KitDuplicateModel(block);
    KitSetModelVisible(h, 0);
    KitSetModelScale(h, Vector{4, 4, 4});
    handles.push_back(h);
  }
  EXPECT_EQ(std::set<ModelHandle>(handles.begin(), handles.end()).size(), handles.size());
  EXPECT_EQ(Kit().models.InstanceCount(), 16404u);
  EXPECT_EQ(handles.back(), 16403);

  KitClearScreen();
  allocation_counter::Scope scope;
  for (ModelHandle h : handles) {
    KitSetModelVisible(h, 1);
    KitSetModelPosition(h, Vector{1, 5, 50});
    KitSetModelRotation(h, Vector{0.1f, 0.2f, 0.3f});
    KitDrawModel(h);
  }
  EXPECT_EQ(scope.Allocations(), 0);
  EXPECT_EQ(Kit().drawList.models.size(), handles.size());
}

// The cube stand-in is wound like the model files: clockwise seen from outside in the
// left-handed world, which makes cross(b - a, c - a) point outward.
TEST(ModelStore, CubeMeshIsWoundLikeTheModelFiles) {
  const platform::Mesh cube = test_support::MakeCubeMesh(2.0f, kGrey);
  ASSERT_EQ(cube.indices.size(), 36u);
  for (std::size_t i = 0; i < cube.indices.size(); i += 3) {
    const glm::vec3 a(cube.vertices[cube.indices[i]].position[0],
                      cube.vertices[cube.indices[i]].position[1],
                      cube.vertices[cube.indices[i]].position[2]);
    const glm::vec3 b(cube.vertices[cube.indices[i + 1]].position[0],
                      cube.vertices[cube.indices[i + 1]].position[1],
                      cube.vertices[cube.indices[i + 1]].position[2]);
    const glm::vec3 c(cube.vertices[cube.indices[i + 2]].position[0],
                      cube.vertices[cube.indices[i + 2]].position[1],
                      cube.vertices[cube.indices[i + 2]].position[2]);
    const float* n = cube.vertices[cube.indices[i]].normal;
    EXPECT_GT(glm::dot(glm::cross(b - a, c - a), glm::vec3(n[0], n[1], n[2])), 0.0f) << i / 3;
    EXPECT_GT(glm::dot(a, glm::vec3(n[0], n[1], n[2])), 0.0f) << i / 3;
  }
}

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

TEST(KitSetDrawTarget, ResetsTheCamera) {
  platform::InstallHeadlessDevice();
  KitPlaceCamera(Vector{0, 10, -7}, 0.2f, 0.1f, 0.0f);
  KitSetCameraDepthRange(2.0f, 500.0f);
  KitSetDrawTarget(kKitDrawTargetBackBuffer);
  const platform::CameraState& camera = Kit().camera;
  EXPECT_EQ(camera.position, (Vector{}));
  EXPECT_EQ(camera.tilt, 0.0f);
  EXPECT_EQ(camera.turn, 0.0f);
  EXPECT_FLOAT_EQ(camera.verticalFov, 3.14159265f / 3.0f);
  EXPECT_EQ(camera.nearDistance, 1.0f);
  EXPECT_EQ(camera.farDistance, 1000.0f);
}

TEST(KitRandom, IncludesBothBoundsAndNothingOutside) {
  platform::InstallHeadlessDevice();
  struct Case {
    std::int32_t n;
    int draws;
  };
  for (const Case c : {Case{0, 50}, Case{2, 300}, Case{6, 700}, Case{255, 20000}}) {
    std::vector<int> seen(static_cast<std::size_t>(c.n) + 1, 0);
    for (int i = 0; i < c.draws; ++i) {
      const std::int32_t value = KitRandom(c.n);
      ASSERT_GE(value, 0);
      ASSERT_LE(value, c.n);
      ++seen[static_cast<std::size_t>(value)];
    }
    EXPECT_GT(seen.front(), 0) << c.n;
    EXPECT_GT(seen.back(), 0) << c.n;
    for (int count : seen) EXPECT_GT(count, 0) << c.n;  // every value turns up
  }
}

TEST(KitRandom, TheHeadlessDeviceFixesTheSequence) {
  auto& device = platform::InstallHeadlessDevice();
  device.ScriptRandom({3, 0, 255});
  EXPECT_EQ(KitRandom(6), 3);
  EXPECT_EQ(KitRandom(255), 0);
  EXPECT_EQ(KitRandom(255), 255);
  // After the script, a fixed seed: two fresh devices give the same numbers.
  std::vector<std::int32_t> first;
  for (int i = 0; i < 20; ++i) first.push_back(KitRandom(255));
  platform::InstallHeadlessDevice();
  std::vector<std::int32_t> second;
  for (int i = 0; i < 20; ++i) second.push_back(KitRandom(255));
  EXPECT_EQ(first, second);
}

}  // namespace
