// Which meshes may hide others, and which instances the renderer may leave out as hidden. The
// pictures themselves are compared with and without leaving out in tests/gl/render_test.cpp.
#include "platform/sdl_gl/hidden_instances.h"
#include "platform/sdl_gl/camera_math.h"
#include "tests/support/cube_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

namespace {

using platform::CullShape;
using platform::HiddenInstances;
using platform::Mesh;
using platform::ShapeForCulling;

constexpr ColourF kWallGrey{0.5f, 0.5f, 0.5f, 1.0f};

Mesh WallCube() {
  return test_support::MakeCubeMesh(1.0f, kWallGrey);
}

TEST(HiddenInstances, OnlyClosedConvexMeshesWoundOneWayMayHide) {
  struct Case {
    std::string name;
    Mesh mesh;
    bool solid;
  };
  Mesh open = WallCube();
  open.indices.resize(open.indices.size() - 6);  // the last face gone
  open.parts[0].indexCount -= 6;
  Mesh turned = WallCube();
  std::swap(turned.indices[0], turned.indices[1]);  // one triangle wound the other way
  Mesh dented = WallCube();
  for (auto& v : dented.vertices) {  // one corner pushed in towards the centre
    if (v.position[0] > 0 && v.position[1] > 0 && v.position[2] > 0) {
      v.position[0] = v.position[1] = v.position[2] = 0.1f;
    }
  }
  Mesh halfDrawn = WallCube();
  halfDrawn.parts[0].indexCount = 18;  // three faces in the part, three in none
  Mesh outOfRange = WallCube();
  outOfRange.parts[0].indexCount += 3;
  Mesh inverted = WallCube();  // every face wound the other way: still a closed convex surface
  for (std::size_t t = 0; t < inverted.indices.size(); t += 3)
    std::swap(inverted.indices[t], inverted.indices[t + 1]);
  const Case cases[] = {
      {"cube", WallCube(), true},
      {"cube wound inside out", inverted, true},
      {"a face missing", open, false},
      {"one triangle turned over", turned, false},
      {"a corner dented in", dented, false},
      {"half the triangles in no part", halfDrawn, false},
      {"a part past the indices", outOfRange, false},
  };
  for (const Case& c : cases) {
    const CullShape shape = ShapeForCulling(c.mesh);
    EXPECT_EQ(shape.solid, c.solid) << c.name;
    EXPECT_EQ(shape.points.size(), 8u) << c.name;  // the cube's corners, or its box's
  }
  EXPECT_TRUE(ShapeForCulling(Mesh{}).points.empty());
}

// A camera at the origin looking along +z, 60 degrees of view, on a 400 x 300 draw area.
class HiddenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const glm::mat4 projection = glm::perspective(glm::radians(60.0f), 4.0f / 3.0f, 1.0f, 1000.0f);
    const glm::mat4 view =
        glm::lookAt(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    culler_.Begin(400, 300, projection * view);
  }

  // The unit cube at `at`, scaled by `scale`, turned by `turn`.
  bool Hidden(const CullShape& shape, Vector at, float scale, bool mayHide = true,
              Vector turn = {0.0f, 0.0f, 0.0f}) {
    float rows[3][4];
    platform::ModelRows(at, turn, Vector{scale, scale, scale}, rows);
    return culler_.Hidden(shape, rows, mayHide);
  }

  HiddenInstances culler_;
  const CullShape cube_ = ShapeForCulling(WallCube());
};

TEST_F(HiddenTest, WhatIsWhollyBehindASolidInstanceSeenBeforeIsLeftOut) {
  // A wall 4 units wide at 10, turned a little so its outline is not square to the grid.
  ASSERT_FALSE(Hidden(cube_, {0, 0, 10}, 4.0f, true, {0.0f, 0.0f, 0.3f}));
  struct Case {
    std::string name;
    Vector at;
    float scale;
    bool hidden;
  };
  const Case cases[] = {
      {"right behind it", {0, 0, 20}, 1.0f, true},
      {"just behind its back face", {0, 0, 12.6f}, 1.0f, true},
      {"touching its back face", {0, 0, 12.5f}, 1.0f, false},
      {"far behind it, larger", {0, 0, 60}, 8.0f, true},
      {"behind it but reaching past its edge", {5, 0, 20}, 1.0f, false},
      {"behind it but wider than it", {0, 0, 20}, 9.0f, false},
      {"in front of it", {0, 0, 5}, 1.0f, false},
      {"beside it", {6, 0, 10}, 1.0f, false},
      {"off the picture", {100, 0, 10}, 1.0f, true},
      {"behind the eye", {0, 0, -10}, 1.0f, true},
      {"beyond the far plane", {0, 0, 2000}, 1.0f, true},
      {"nearer than the near plane", {0, 0, 0}, 1.0f, true},
      {"around the eye", {0, 0, 0}, 4.0f, false},
  };
  for (const Case& c : cases) EXPECT_EQ(Hidden(cube_, c.at, c.scale), c.hidden) << c.name;
}

TEST_F(HiddenTest, OnlySolidOpaqueInstancesWithinTheDepthRangeHide) {
  Mesh open = WallCube();
  open.indices.resize(open.indices.size() - 6);
  open.parts[0].indexCount -= 6;
  const CullShape openBox = ShapeForCulling(open);
  struct Case {
    std::string name;
    CullShape front;
    Vector at;
    float scale;
    bool mayHide;
  };
  const Case cases[] = {
      {"a see-through wall", cube_, {0, 0, 10}, 4.0f, false},
      {"a wall with a face missing", openBox, {0, 0, 10}, 4.0f, true},
      {"a wall reaching in front of the near plane", cube_, {0, 0, 1.5f}, 4.0f, true},
  };
  for (const Case& c : cases) {
    SetUp();
    EXPECT_FALSE(Hidden(c.front, c.at, c.scale, c.mayHide)) << c.name;
    EXPECT_FALSE(Hidden(cube_, {0, 0, 20}, 1.0f)) << c.name;
  }
}

// Two walls side by side hide together what lies behind their joint, once no pixel between
// them is left uncovered; through a gap of a few pixels, what lies behind shows.
TEST_F(HiddenTest, WallsSideBySideHideTogetherButNotThroughAGap) {
  struct Case {
    std::string name;
    float apart;  // between the walls' facing sides
    bool hidden;
  };
  const Case cases[] = {{"joined", 0.0f, true}, {"a gap between", 0.1f, false}};
  for (const Case& c : cases) {
    SetUp();
    // Walls 2 wide at 10, either side of x = 0.1 (off the cell grid's lines).
    ASSERT_FALSE(Hidden(cube_, {0.1f - 1.0f - c.apart / 2, 0, 10}, 2.0f)) << c.name;
    ASSERT_FALSE(Hidden(cube_, {0.1f + 1.0f + c.apart / 2, 0, 10}, 2.0f)) << c.name;
    EXPECT_TRUE(Hidden(cube_, {-0.9f, 0, 20}, 1.0f)) << c.name;
    EXPECT_TRUE(Hidden(cube_, {1.1f, 0, 20}, 1.0f)) << c.name;
    EXPECT_EQ(Hidden(cube_, {0.1f, 0, 40}, 1.0f), c.hidden) << c.name;
  }
}

// Through the game's camera, which draws the faces wound clockwise on the picture and culls the
// rest: a wall seen face on is drawn as its front face alone, so it hides what lies behind that
// face, even within the wall's own depth; what reaches in front of the face is not hidden. Seen
// through a mirrored camera (as the other tests look), the faces drawn are the wall's far ones.
TEST(HiddenInstancesDepth, AWallHidesFromTheDepthOfTheFacesDrawn) {
  platform::CameraState camera;  // at the origin, looking along +z
  const platform::SceneMatrices game = platform::MatricesFor(camera, 400, 300);
  const glm::mat4 mirrored =
      glm::perspective(glm::radians(60.0f), 4.0f / 3.0f, 1.0f, 1000.0f) *
      glm::lookAt(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
  const CullShape cube = ShapeForCulling(WallCube());
  struct Case {
    std::string name;
    glm::mat4 viewProjection;
    float pieceZ;  // a unit piece's centre; the wall's faces lie at z = 8 and 12
    bool hidden;
  };
  const Case cases[] = {
      {"just behind the front face", game.viewProjection, 8.6f, true},
      {"reaching in front of it", game.viewProjection, 8.4f, false},
      {"mirrored, behind the far face", mirrored, 12.6f, true},
      {"mirrored, within the wall", mirrored, 10.0f, false},
  };
  for (const Case& c : cases) {
    HiddenInstances culler;
    culler.Begin(400, 300, c.viewProjection);
    float rows[3][4];
    platform::ModelRows({0, 0, 10}, {0, 0, 0}, {4, 4, 4}, rows);
    ASSERT_FALSE(culler.Hidden(cube, rows, true)) << c.name;
    platform::ModelRows({0, 0, c.pieceZ}, {0, 0, 0}, {1, 1, 1}, rows);
    EXPECT_EQ(culler.Hidden(cube, rows, true), c.hidden) << c.name;
  }
}

// Cells an outline covers only in part still hide what lies behind the pixels it covers there:
// a wall's edge runs through a column of cells, and a piece right behind it whose rectangle
// ends within the covered pixels of those cells is hidden; one reaching past the edge is not.
TEST_F(HiddenTest, PartlyCoveredCellsHideWhatIsBehindTheirCoveredPixels) {
  // The wall's edge at x = 267.4 of the picture: the cells of pixels 264 to 267 covered up to
  // pixel 266.
  ASSERT_FALSE(Hidden(cube_, {0, 0, 10}, 4.12f));
  struct Case {
    std::string name;
    float x;
    bool hidden;
  };
  const Case cases[] = {
      {"in the wall's whole cells", -4.5f, true},
      {"reaching pixel 266", -4.9f, true},
      {"reaching pixel 267", -5.0f, false},
  };
  for (const Case& c : cases) EXPECT_EQ(Hidden(cube_, {c.x, 0, 20}, 0.2f), c.hidden) << c.name;
}

// Multisampled, a pixel counts as covered only once all its samples are, not its centre alone.
// A wall's edge runs 0.45 pixels past the centres of a column of pixels, the last of a column of
// cells: single-sampled they are covered and a piece behind them is hidden; with samples up to
// the pixel's edges they are not, and the piece shows.
TEST_F(HiddenTest, WithSamplesAcrossThePixelItsCentreAloneDoesNotCover) {
  struct Case {
    std::string name;
    platform::SampleArea samples;
    bool hidden;
  };
  const Case cases[] = {
      {"one sample, at the centre", {}, true},
      {"samples out to the pixel's edges", {glm::vec2(0.0f), glm::vec2(1.0f)}, false},
  };
  const glm::mat4 projection = glm::perspective(glm::radians(60.0f), 4.0f / 3.0f, 1.0f, 1000.0f);
  const glm::mat4 view =
      glm::lookAt(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
  for (const Case& c : cases) {
    culler_.Begin(400, 300, projection * view, c.samples);
    // Its edge at x = 263.95 of the picture, the pixels up to 263 (the last column of the
    // 65th cells) inside by 0.45.
    ASSERT_FALSE(Hidden(cube_, {0, 0, 10}, 3.9506f)) << c.name;
    // A piece behind it whose rectangle reaches pixel 263.
    EXPECT_EQ(Hidden(cube_, {-4.687f, 0, 20}, 0.2f), c.hidden) << c.name;
  }
}

// On a draw area whose sides are not whole cells, the cells along the right and bottom edges
// hold fewer pixels: a wall over the whole picture covers them, one over the left half only
// does not reach them.
TEST(HiddenInstancesEdges, CellsCutByThePicturesEdgesCountOnlyTheirPixels) {
  const glm::mat4 projection =
      glm::perspective(glm::radians(60.0f), 401.0f / 299.0f, 1.0f, 1000.0f);
  const glm::mat4 view =
      glm::lookAt(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
  const CullShape cube = ShapeForCulling(WallCube());
  auto place = [](Vector at, float scale, float rows[3][4]) {
    platform::ModelRows(at, Vector{0, 0, 0}, Vector{scale, scale, scale}, rows);
  };
  struct Case {
    std::string name;
    Vector wall;
    float wallScale;
    bool cornerHidden;
  };
  // glm's camera looks along +z with +x to the left of the picture: the picture's bottom right
  // corner lies towards -x, -y.
  const Case cases[] = {
      {"a wall over the whole picture", {0, 0, 15}, 20.0f, true},
      {"a wall over the left half", {10, 0, 15}, 19.0f, false},
  };
  for (const Case& c : cases) {
    HiddenInstances culler;
    culler.Begin(401, 299, projection * view);
    float rows[3][4];
    place(c.wall, c.wallScale, rows);
    ASSERT_FALSE(culler.Hidden(cube, rows, true)) << c.name;
    // A piece at the bottom right corner, partly beyond the picture.
    place(Vector{-0.77f * 40.0f, -0.577f * 40.0f, 40.0f}, 1.0f, rows);
    EXPECT_EQ(culler.Hidden(cube, rows, true), c.cornerHidden) << c.name;
  }
}

}  // namespace
