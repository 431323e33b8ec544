// Leaving out, before they reach OpenGL, the model instances that cannot show a single pixel:
// those off the picture, and those wholly behind solid instances drawn before them. On a software
// rasteriser a piece that the depth test will reject costs as much as one that is seen (setting
// up its triangles, stepping over its pixels), and in a dense burst most pieces are behind
// others.
//
// It never changes the picture. An instance is left out only when every pixel it could cover
// is already covered by something nearer than its nearest point; everything it reckons with
// errs on the side of drawing:
// - what may hide others: instances of a closed, convex mesh wound one way throughout (the
//   blocks and the debris). Its drawn faces (those not culled as back faces) cover exactly the
//   outline of its corners, and nowhere are they farther than the farthest of their corners. The
//   pixels whose samples all lie inside that outline (the centre, or with multisampling every
//   sample position) count as covered, at that farthest depth, gathered into the cells of a
//   coarse grid (4 x 4 pixels): a cell counts once all its pixels are covered, by one outline or
//   by several together, and then at the farthest depth of those that covered it;
// - what may be hidden: any instance, by the bounding rectangle of its corners (its bounding
//   box's, for a mesh that cannot hide), widened by a pixel, at the depth of its nearest corner:
//   hidden where every cell the rectangle reaches is covered nearer, whole or at least in the
//   pixels it reaches;
// - depths compare as distances along the view (clip w), with a margin far wider than a depth
//   buffer step.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/model_store.h"

namespace platform {

// The points the culler projects for one mesh.
struct CullShape {
  // A solid mesh's own corners (at most kMostCorners); otherwise its bounding box's eight.
  std::vector<glm::vec3> points;
  // Closed (every edge shared by two faces, once each way round), convex and without
  // degenerate faces: its drawn faces cover everything inside the outline of `points`.
  bool solid = false;
  // A solid mesh's triangles as numbers of `points`, wound as drawn.
  std::vector<std::array<std::uint8_t, 3>> triangles;
};

// Where in a pixel (0 to 1 across, 0 to 1 down the picture's rows as OpenGL counts them, from
// the bottom) its samples lie: the box around them. Single-sampled, the centre alone.
struct SampleArea {
  glm::vec2 low{0.5f, 0.5f};
  glm::vec2 high{0.5f, 0.5f};
};

// A solid mesh with more corners than this is culled by its bounding box and hides nothing.
constexpr std::size_t kMostCorners = 16;

CullShape ShapeForCulling(const Mesh& mesh);

class HiddenInstances {
 public:
  // Starts a frame of a draw area `width` x `height` pixels seen through `viewProjection`, each
  // pixel's samples within `samples`.
  void Begin(int width, int height, const glm::mat4& viewProjection,
             const SampleArea& samples = SampleArea{});

  // True when the instance placed by `rows` (the model transform's top three rows) cannot show
  // a pixel. Otherwise it is taken as drawn: when `mayHide` (its mesh is solid and opaque) and it
  // lies wholly between the near and far planes, it hides from now on what lies behind it.
  // Instances should come nearest first: only those already seen can hide.
  bool Hidden(const CullShape& shape, const float rows[3][4], bool mayHide);

 private:
  static constexpr int kCell = 4;                      // pixels per cell side
  static constexpr std::uint32_t kWholeCell = 0xFFFF;  // a bit per pixel of a cell

  void Cover(const glm::vec2* corners, std::size_t count, float farthest);

  int width_ = 0, height_ = 0;
  int columns_ = 0, rows_ = 0;
  glm::mat4 viewProjection_{1.0f};
  SampleArea samples_;
  // Per cell, the farthest view distance at which what is drawn covers the whole cell; infinity
  // where nothing does yet.
  std::vector<float> covered_;
  // Per cell, the pixels covered by outlines that each cover only part of it, and the farthest
  // of those outlines: once they cover the whole cell together, it is covered at that distance.
  std::vector<std::uint16_t> partMask_;
  std::vector<float> partFarthest_;
};

}  // namespace platform
