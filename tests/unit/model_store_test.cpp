// Model instances through the kit: handles, snapshots, per-instance material colours, capacity,
// the camera state and the random numbers.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <vector>

#include <glm/glm.hpp>

#include "platform/kit.h"
#include "platform/kit_context.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/cube_mesh.h"
#include "tests/support/test_support.h"

namespace {

using platform::Kit;

// One half is exact in binary floating point, and the tests compare colours with EXPECT_EQ, so
// what comes back must match this to the bit.
constexpr ColourF kGrey{0.5f, 0.5f, 0.5f, 1.0f};

// Gives a fresh instance with a single material, number 0, whose diffuse colour is kGrey. Call it
// after InstallHeadlessDevice, as every test here does.
ModelHandle AddCube() {
  return test_support::AddCubeModel(0.1f, kGrey);
}

TEST(ModelStore, HandlesNamingNoInstanceDoNothingAndGiveMinusOne) {
  platform::InstallHeadlessDevice();
  const ModelHandle cube = AddCube();
  const ModelHandle copy = KitDuplicateModel(cube);
  KitClearScreen();
  // Counted after both valid instances exist, so a refused duplicate that still added an instance
  // would show as a difference at the end.
  const std::size_t instances = Kit().models.InstanceCount();
  const ColourF red{1, 0, 0, 1};
  // `copy` is the newest handle, which makes copy + 1 the first one past the end; the INT_MIN and
  // INT_MAX entries catch a range check that overflows.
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
  // A return of -1 alone does not prove that nothing happened, so the instance count, the draw
  // list and the copy's colour are checked too.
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
  // Changed after the first draw and before the second: entry 0 must keep the old values while
  // entry 1 shows the new ones.
  KitSetModelPosition(cube, Vector{9, 9, 9});
  KitSetModelScale(cube, Vector{20, 20, 20});
  KitSetMaterialDiffuse(cube, 0, ColourF{1, 0, 0, 1});
  EXPECT_EQ(KitDrawModel(cube), 0);

  // Held by reference, so the sizes checked further down include the later draws.
  const platform::DrawList& list = Kit().drawList;
  ASSERT_EQ(list.models.size(), 2u);
  EXPECT_EQ(list.models[0].position, (Vector{1, 2, 3}));
  EXPECT_EQ(list.models[0].rotation, (Vector{0.1f, 0.2f, 0.3f}));
  EXPECT_EQ(list.models[0].scale, (Vector{4, 4, 4}));
  // A draw entry finds its colours by an index into a list shared by the whole frame. Had both
  // draws pointed at the instance's live colours, this one would now be red.
  EXPECT_EQ(list.colours[list.models[0].firstColour].diffuse, kGrey);
  EXPECT_EQ(list.models[1].position, (Vector{9, 9, 9}));
  EXPECT_EQ(list.colours[list.models[1].firstColour].diffuse, (ColourF{1, 0, 0, 1}));

  // Hidden: nothing is drawn and that is not an error; shown again, it draws.
  EXPECT_EQ(KitSetModelVisible(cube, 0), 0);
  // Hiding an instance that is already hidden also succeeds.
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

  // Returns a copy, which lets `before` below keep the old colours while the instance is written
  // to. Find's result is dereferenced unchecked, so `h` must name an instance.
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

// Visibility is kept twice, in the instance and in a dense copy the setter checks first: the two
// must agree through changes, repeats and a store emptied and filled again.
TEST(ModelStore, VisibilityStaysTheInstancesThroughRepeatsAndClearing) {
  platform::ModelStore store;
  const ModelHandle first = store.AddMesh(platform::Mesh{});
  const ModelHandle copy = store.Duplicate(first);
  for (const bool visible : {false, false, true, true, false}) {
    EXPECT_TRUE(store.SetVisible(copy, visible));
    EXPECT_EQ(store.Find(copy)->visible, visible);
    EXPECT_TRUE(store.Find(first)->visible);
  }
  EXPECT_FALSE(store.SetVisible(copy + 1, false));
  EXPECT_FALSE(store.SetVisible(kNoModel, false));

  store.Clear();
  EXPECT_FALSE(store.SetVisible(copy, true));
  const ModelHandle again = store.AddMesh(platform::Mesh{});
  const ModelHandle againCopy = store.Duplicate(again);
  EXPECT_EQ(againCopy, copy);
  EXPECT_TRUE(store.Find(againCopy)->visible);
  EXPECT_TRUE(store.SetVisible(againCopy, false));
  EXPECT_FALSE(store.Find(againCopy)->visible);
}

// Verifying a replay shows nothing: there a draw is checked and counted as ever but recorded
// nowhere, while the default headless device records every draw.
TEST(ModelStore, WhereNothingIsShownDrawsAreCheckedButNotRecorded) {
  for (const auto draws :
       {platform::HeadlessDraws::kDiscarded, platform::HeadlessDraws::kRecorded}) {
    const bool recorded = draws == platform::HeadlessDraws::kRecorded;
    SCOPED_TRACE(recorded);
    platform::InstallHeadlessDevice(draws);
    const ModelHandle cube = AddCube();
    KitClearScreen();
    const std::uint64_t calls = Kit().callCount;
    EXPECT_EQ(KitDrawModel(cube), 0);
    EXPECT_EQ(KitDrawModel(cube + 1), -1);
    EXPECT_EQ(Kit().callCount, calls + 2);
    EXPECT_EQ(Kit().drawList.models.size(), recorded ? 1u : 0u);
    EXPECT_EQ(Kit().drawList.colours.size(), recorded ? 1u : 0u);
  }
}

// Two loaded models, the three pools and the shot pools: 16,404 instances, all distinct; and a
// frame that draws every one of them allocates nothing once the screen has been cleared.
TEST(ModelStore, HoldsEveryInstanceOfTheGameAndDrawsThemWithoutAllocating) {
  platform::InstallHeadlessDevice();
  const ModelHandle block = AddCube();
  AddCube();  // the ship
  std::vector<ModelHandle> handles;
  // Handles count up from 0: the two loaded models take 0 and 1, and these 16,402 copies take 2 to
  // 16,403.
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
  // Opened only after the handle vector has finished growing and the screen is cleared, so just
  // the visibility, move, rotate and draw calls are counted.
  allocation_counter::Scope scope;
  for (ModelHandle h : handles) {
    KitSetModelVisible(h, 1);
    KitSetModelPosition(h, Vector{1, 5, 50});
    KitSetModelRotation(h, Vector{0.1f, 0.2f, 0.3f});
    KitDrawModel(h);
  }
  EXPECT_EQ(scope.Allocations(), 0);
  // Shows that the zero above was not reached by dropping draws.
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
    // Ties the winding to the stored normal: the cross product of the triangle's edges must lean
    // the same way as its first corner's normal.
    EXPECT_GT(glm::dot(glm::cross(b - a, c - a), glm::vec3(n[0], n[1], n[2])), 0.0f) << i / 3;
    // Ties the normal to the outside, since winding and normal could both point inward and still
    // agree. The origin lies inside the cube, so a corner on the side x = h with normal (1, 0, 0)
    // gives h, above zero.
    EXPECT_GT(glm::dot(a, glm::vec3(n[0], n[1], n[2])), 0.0f) << i / 3;
  }
}

TEST(KitSetDrawTarget, ResetsTheCamera) {
  platform::InstallHeadlessDevice();
  // Position, tilt, turn and both distances are moved off the values expected below, otherwise a
  // call that reset nothing would pass.
  KitPlaceCamera(Vector{0, 10, -7}, 0.2f, 0.1f, 0.0f);
  KitSetCameraDepthRange(2.0f, 500.0f);
  KitSetDrawTarget(kKitDrawTargetBackBuffer);
  const platform::CameraState& camera = Kit().camera;
  EXPECT_EQ(camera.position, (Vector{}));
  EXPECT_EQ(camera.tilt, 0.0f);
  EXPECT_EQ(camera.turn, 0.0f);
  // A third of pi is 60 degrees.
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
  // Draws grow with the range so that a missing value is practically impossible: 700 draws over 7
  // values average 100 each, and 20,000 over 256 average about 78.
  for (const Case c : {Case{0, 50}, Case{2, 300}, Case{6, 700}, Case{255, 20000}}) {
    // One slot more than `n`, because 0 and `n` can both come up.
    std::vector<int> seen(static_cast<std::size_t>(c.n) + 1, 0);
    for (int i = 0; i < c.draws; ++i) {
      const std::int32_t value = KitRandom(c.n);
      // Asserted rather than expected: the value indexes `seen` next, and going on with a bad one
      // would write outside the vector.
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
  // Scripted numbers come out first and in order, each within the bound it is asked for with.
  device.ScriptRandom({3, 0, 255});
  EXPECT_EQ(KitRandom(6), 3);
  EXPECT_EQ(KitRandom(255), 0);
  EXPECT_EQ(KitRandom(255), 255);
  // After the script, a fixed seed: two fresh devices give the same numbers.
  std::vector<std::int32_t> first;
  for (int i = 0; i < 20; ++i) first.push_back(KitRandom(255));
  // Installing the device again restarts the generator. The first run came after three scripted
  // draws, so equal sequences also show that those draws did not advance it.
  platform::InstallHeadlessDevice();
  std::vector<std::int32_t> second;
  for (int i = 0; i < 20; ++i) second.push_back(KitRandom(255));
  EXPECT_EQ(first, second);
}

}  // namespace
