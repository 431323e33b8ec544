#include "platform/sdl_gl/hidden_instances.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace platform {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// An instance is hidden only when what covers it is nearer by this fraction of its distance:
// at 100 units, 0.1, thousands of depth-buffer steps.
constexpr float kDepthMargin = 1e-3f;
// Pixels an outline is shrunk by before it covers cells, and a bounding rectangle widened by:
// far more than the rasteriser's sub-pixel snapping and the rounding of two ways of projecting.
constexpr float kCoverMargin = 0.25f;
constexpr float kBoundsMargin = 1.0f;

// `value` rounded down and held within [lowest, highest], also when it is far outside an int.
int FloorWithin(float value, int lowest, int highest) {
  const float down = std::floor(value);
  if (!(down >= static_cast<float>(lowest))) return lowest;
  if (down >= static_cast<float>(highest)) return highest;
  return static_cast<int>(down);
}

bool SamePoint(const glm::vec3& a, const glm::vec3& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

std::array<glm::vec3, 8> BoxCorners(const Mesh& mesh) {
  glm::vec3 low(kInfinity), high(-kInfinity);
  for (const MeshVertex& v : mesh.vertices) {
    const glm::vec3 p(v.position[0], v.position[1], v.position[2]);
    low = glm::min(low, p);
    high = glm::max(high, p);
  }
  std::array<glm::vec3, 8> corners;
  for (int i = 0; i < 8; ++i) {
    corners[i] =
        glm::vec3((i & 1) ? high.x : low.x, (i & 2) ? high.y : low.y, (i & 4) ? high.z : low.z);
  }
  return corners;
}

// The drawn triangles (those of the mesh's parts) as corner numbers, or false when a part
// reaches past the indices or a triangle has two corners in one place.
bool DrawnTriangles(const Mesh& mesh, const std::vector<std::uint32_t>& cornerOf,
                    std::vector<std::array<std::uint32_t, 3>>* triangles) {
  std::vector<bool> drawn(mesh.indices.size() / 3, false);
  for (const MeshPart& part : mesh.parts) {
    if (part.firstIndex % 3 != 0 || part.indexCount % 3 != 0 ||
        part.firstIndex > mesh.indices.size() ||
        part.indexCount > mesh.indices.size() - part.firstIndex) {
      return false;
    }
    for (std::uint32_t t = part.firstIndex / 3; t < (part.firstIndex + part.indexCount) / 3; ++t)
      drawn[t] = true;
  }
  for (std::size_t t = 0; t < drawn.size(); ++t) {
    if (!drawn[t]) continue;
    std::array<std::uint32_t, 3> triangle{};
    for (int i = 0; i < 3; ++i) {
      const std::uint32_t index = mesh.indices[t * 3 + i];
      if (index >= cornerOf.size()) return false;
      triangle[i] = cornerOf[index];
    }
    if (triangle[0] == triangle[1] || triangle[1] == triangle[2] || triangle[0] == triangle[2])
      return false;
    triangles->push_back(triangle);
  }
  return !triangles->empty();
}

// Every edge is walked once each way round: the surface is closed and wound one way throughout.
bool ClosedAndWoundAlike(const std::vector<std::array<std::uint32_t, 3>>& triangles) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> edges;
  edges.reserve(triangles.size() * 3);
  for (const auto& t : triangles) {
    for (int i = 0; i < 3; ++i) edges.emplace_back(t[i], t[(i + 1) % 3]);
  }
  std::sort(edges.begin(), edges.end());
  if (std::adjacent_find(edges.begin(), edges.end()) != edges.end()) return false;
  for (const auto& [from, to] : edges) {
    if (!std::binary_search(edges.begin(), edges.end(), std::make_pair(to, from))) return false;
  }
  return true;
}

// Every corner lies on the same side of every face's plane (inside, for a surface wound one way
// throughout), and no face is degenerate.
bool Convex(const std::vector<std::array<std::uint32_t, 3>>& triangles,
            const std::vector<glm::vec3>& corners) {
  glm::vec3 low(kInfinity), high(-kInfinity);
  for (const glm::vec3& p : corners) {
    low = glm::min(low, p);
    high = glm::max(high, p);
  }
  const float tolerance = 1e-5f * std::max({high.x - low.x, high.y - low.y, high.z - low.z});
  float above = 0.0f, below = 0.0f;  // the farthest any corner lies on either side of a face
  for (const auto& t : triangles) {
    const glm::vec3& a = corners[t[0]];
    const glm::vec3 normal = glm::cross(corners[t[1]] - a, corners[t[2]] - a);
    const float length = glm::length(normal);
    if (!(length > 0.0f) || !std::isfinite(length)) return false;
    for (const glm::vec3& p : corners) {
      const float side = glm::dot(normal, p - a) / length;
      above = std::max(above, side);
      below = std::min(below, side);
    }
  }
  return std::min(above, -below) <= tolerance && std::max(above, -below) > tolerance;
}

// The convex hull of `points` counter-clockwise (y up), into `hull`; returns its corner count.
std::size_t ConvexHull(std::array<glm::vec2, kMostCorners>& points, std::size_t count,
                       std::array<glm::vec2, 2 * kMostCorners>& hull) {
  std::sort(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(count),
            [](const glm::vec2& a, const glm::vec2& b) {
              return a.x < b.x || (a.x == b.x && a.y < b.y);
            });
  auto turn = [](const glm::vec2& o, const glm::vec2& a, const glm::vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  };
  std::size_t k = 0;
  for (std::size_t i = 0; i < count; ++i) {
    while (k >= 2 && turn(hull[k - 2], hull[k - 1], points[i]) <= 0.0f) --k;
    hull[k++] = points[i];
  }
  for (std::size_t i = count - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && turn(hull[k - 2], hull[k - 1], points[i]) <= 0.0f) --k;
    hull[k++] = points[i];
  }
  return k > 1 ? k - 1 : k;  // the last point is the first again
}

}  // namespace

CullShape ShapeForCulling(const Mesh& mesh) {
  CullShape shape;
  if (mesh.vertices.empty()) return shape;
  std::vector<glm::vec3> corners;
  std::vector<std::uint32_t> cornerOf(mesh.vertices.size());
  for (std::size_t i = 0; i < mesh.vertices.size() && corners.size() <= kMostCorners; ++i) {
    const MeshVertex& v = mesh.vertices[i];
    const glm::vec3 p(v.position[0], v.position[1], v.position[2]);
    auto found = std::find_if(corners.begin(), corners.end(),
                              [&](const glm::vec3& c) { return SamePoint(c, p); });
    if (found == corners.end()) found = corners.insert(corners.end(), p);
    cornerOf[i] = static_cast<std::uint32_t>(found - corners.begin());
  }
  bool allFinite = true;
  for (const glm::vec3& c : corners) {
    allFinite = allFinite && std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z);
  }
  std::vector<std::array<std::uint32_t, 3>> triangles;
  if (allFinite && corners.size() >= 4 && corners.size() <= kMostCorners &&
      DrawnTriangles(mesh, cornerOf, &triangles) && ClosedAndWoundAlike(triangles) &&
      Convex(triangles, corners)) {
    shape.points = std::move(corners);
    shape.solid = true;
    for (const auto& t : triangles) {
      shape.triangles.push_back({static_cast<std::uint8_t>(t[0]), static_cast<std::uint8_t>(t[1]),
                                 static_cast<std::uint8_t>(t[2])});
    }
    return shape;
  }
  const auto box = BoxCorners(mesh);
  shape.points.assign(box.begin(), box.end());
  return shape;
}

void HiddenInstances::Begin(int width, int height, const glm::mat4& viewProjection,
                            const SampleArea& samples) {
  samples_ = samples;
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  columns_ = (width_ + kCell - 1) / kCell;
  rows_ = (height_ + kCell - 1) / kCell;
  viewProjection_ = viewProjection;
  const std::size_t cells = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
  covered_.assign(cells, kInfinity);
  partMask_.assign(cells, 0);
  partFarthest_.assign(cells, 0.0f);
}

bool HiddenInstances::Hidden(const CullShape& shape, const float rows[3][4], bool mayHide) {
  const std::size_t count = shape.points.size();
  if (count == 0 || count > kMostCorners || covered_.empty()) return false;
  // Model to clip space in one matrix (glm is column-major: m[column][row]).
  glm::mat4 model(1.0f);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) model[c][r] = rows[r][c];
  }
  const glm::mat4 toClip = viewProjection_ * model;
  std::array<glm::vec4, kMostCorners> clip;
  bool beforeNear = true, beyondFar = true, inDepthRange = true;
  for (std::size_t i = 0; i < count; ++i) {
    clip[i] = toClip * glm::vec4(shape.points[i], 1.0f);
    const glm::vec4& c = clip[i];
    beforeNear = beforeNear && c.z < -c.w;
    beyondFar = beyondFar && c.z > c.w;
    inDepthRange = inDepthRange && c.z >= -c.w && c.z <= c.w;
  }
  // Wholly before the near plane (behind the eye too) or beyond the far one: clipped away.
  if (beforeNear || beyondFar) return true;
  std::array<glm::vec2, kMostCorners> screen;
  float nearest = kInfinity, farthest = 0.0f;
  glm::vec2 low(kInfinity), high(-kInfinity);
  for (std::size_t i = 0; i < count; ++i) {
    const glm::vec4& c = clip[i];
    // A corner at or behind the eye: the outline is not the corners' projection.
    if (!(c.w > 0.0f) || !std::isfinite(c.w)) return false;
    nearest = std::min(nearest, c.w);
    farthest = std::max(farthest, c.w);
    screen[i] = glm::vec2((c.x / c.w * 0.5f + 0.5f) * static_cast<float>(width_),
                          (c.y / c.w * 0.5f + 0.5f) * static_cast<float>(height_));
    low = glm::min(low, screen[i]);
    high = glm::max(high, screen[i]);
  }
  if (!std::isfinite(low.x) || !std::isfinite(low.y) || !std::isfinite(high.x) ||
      !std::isfinite(high.y)) {
    return false;
  }
  // Beside the picture: clipped away.
  low -= kBoundsMargin;
  high += kBoundsMargin;
  if (high.x < 0.0f || high.y < 0.0f || low.x > static_cast<float>(width_) ||
      low.y > static_cast<float>(height_)) {
    return true;
  }
  const int x0 = FloorWithin(low.x / kCell, 0, columns_ - 1);
  const int y0 = FloorWithin(low.y / kCell, 0, rows_ - 1);
  const int x1 = FloorWithin(high.x / kCell, 0, columns_ - 1);
  const int y1 = FloorWithin(high.y / kCell, 0, rows_ - 1);
  const float behind = nearest * (1.0f - kDepthMargin);
  // The pixels the rectangle reaches, for cells only partly covered.
  const int px0 = FloorWithin(low.x, 0, width_ - 1), px1 = FloorWithin(high.x, 0, width_ - 1);
  const int py0 = FloorWithin(low.y, 0, height_ - 1), py1 = FloorWithin(high.y, 0, height_ - 1);
  bool hidden = true;
  for (int y = y0; y <= y1 && hidden; ++y) {
    const std::size_t rowStart = static_cast<std::size_t>(y) * static_cast<std::size_t>(columns_);
    const int r0 = std::max(py0 - y * kCell, 0), r1 = std::min(py1 - y * kCell, kCell - 1);
    for (int x = x0; x <= x1; ++x) {
      const std::size_t at = rowStart + static_cast<std::size_t>(x);
      if (covered_[at] < behind) continue;
      if (partMask_[at] != 0 && partFarthest_[at] < behind) {
        const int c0 = std::max(px0 - x * kCell, 0), c1 = std::min(px1 - x * kCell, kCell - 1);
        const std::uint32_t columns = ((1u << (c1 + 1)) - 1u) & ~((1u << c0) - 1u);
        std::uint32_t reached = 0;
        for (int r = r0; r <= r1; ++r) reached |= columns << (r * kCell);
        if ((reached & ~static_cast<std::uint32_t>(partMask_[at])) == 0) continue;
      }
      hidden = false;
      break;
    }
  }
  if (hidden) return true;
  if (mayHide && shape.solid && inDepthRange && count >= 3) {
    // What is drawn of it is its faces wound clockwise on the picture (the others are culled as
    // back faces), and each face is nowhere farther than its farthest corner: the corners of
    // those faces bound its depth, short of its back corners.
    float drawnFarthest = 0.0f;
    for (const auto& t : shape.triangles) {
      const glm::vec2 ab = screen[t[1]] - screen[t[0]], ac = screen[t[2]] - screen[t[0]];
      if (!(ab.x * ac.y - ab.y * ac.x > 0.0f)) {  // clockwise, or seen edge-on
        drawnFarthest = std::max({drawnFarthest, clip[t[0]].w, clip[t[1]].w, clip[t[2]].w});
      }
    }
    if (drawnFarthest > 0.0f) farthest = std::min(farthest, drawnFarthest);
    std::array<glm::vec2, 2 * kMostCorners> hull;
    const std::size_t corners = ConvexHull(screen, count, hull);
    if (corners >= 3) Cover(hull.data(), corners, farthest);
  }
  return false;
}

// Marks the pixels whose samples all lie inside the convex outline `corners` (counter-clockwise)
// by at least kCoverMargin as covered at `farthest`. A pixel row's covered pixels are one run,
// each edge bounding it on one side. A cell the outline covers whole is covered from then on at
// the nearer of `farthest` and what covered it before. Partly covered cells gather the pixels of
// every outline until all are covered, at the farthest of those outlines.
void HiddenInstances::Cover(const glm::vec2* corners, std::size_t count, float farthest) {
  // Each edge bounds a pixel row's run on one side: from the left where its inward normal points
  // right, from the right where it points left. Pixel x of the row with centre y is inside the
  // edge (by kCoverMargin) when its sample farthest out across the edge is: when x lies on the
  // inner side of at + slope * y.
  struct Bound {
    float at, slope;
  };
  std::array<Bound, 2 * kMostCorners> fromLeft, fromRight;
  std::size_t lefts = 0, rights = 0;
  float low = kInfinity, high = -kInfinity;
  float rowLow = -kInfinity, rowHigh = kInfinity;  // rows inside the edges that run level
  for (std::size_t i = 0; i < count; ++i) {
    const glm::vec2& a = corners[i];
    const glm::vec2& b = corners[(i + 1) % count];
    // Inside where nx * x + ny * y + c >= 0.
    const float nx = a.y - b.y, ny = b.x - a.x;
    const float length = std::sqrt(nx * nx + ny * ny);
    const float c = -(nx * a.x + ny * a.y) - kCoverMargin * length;
    // The pixel's sample farthest out across this edge, from the pixel's corner.
    const float ox = nx > 0.0f ? samples_.low.x : samples_.high.x;
    const float oy = ny > 0.0f ? samples_.low.y : samples_.high.y;
    if (nx != 0.0f) {
      const Bound bound{-c / nx - ny / nx * (oy - 0.5f) - ox, -ny / nx};
      if (nx > 0.0f) {
        fromLeft[lefts++] = bound;
      } else {
        fromRight[rights++] = bound;
      }
    } else if (ny > 0.0f) {
      rowLow = std::max(rowLow, -c / ny - oy + 0.5f);
    } else if (ny < 0.0f) {
      rowHigh = std::min(rowHigh, -c / ny - oy + 0.5f);
    }
    low = std::min(low, a.y);
    high = std::max(high, a.y);
  }
  if (high < 0.0f || low >= static_cast<float>(height_)) return;
  // The covered run of pixel row `y` as [first, last]; empty when first > last.
  auto run = [&](int y, int* first, int* last) {
    const float centre = static_cast<float>(y) + 0.5f;
    float from = 0.0f, to = static_cast<float>(width_ - 1);
    if (centre < rowLow || centre > rowHigh) to = -1.0f;
    for (std::size_t i = 0; i < lefts; ++i)
      from = std::max(from, fromLeft[i].at + fromLeft[i].slope * centre);
    for (std::size_t i = 0; i < rights; ++i)
      to = std::min(to, fromRight[i].at + fromRight[i].slope * centre);
    from = std::ceil(from);
    to = std::floor(to);
    if (from <= to) {
      *first = static_cast<int>(from);
      *last = static_cast<int>(to);
    } else {
      *first = 1;
      *last = 0;
    }
  };
  const int y0 = FloorWithin(low / kCell, 0, rows_ - 1);
  const int y1 = FloorWithin(high / kCell, 0, rows_ - 1);
  // Pixels beyond the picture's bottom and right edges do not exist: they count as covered.
  auto bitsOf = [](int a, int b) { return ((1u << (b + 1)) - 1u) & ~((1u << a) - 1u); };
  for (int cy = y0; cy <= y1; ++cy) {
    int first[kCell], last[kCell];
    int from = width_, to = -1;           // pixels covered in some row of the cell row
    int allFrom = 0, allTo = width_ - 1;  // pixels covered in every row
    for (int r = 0; r < kCell; ++r) {
      const int y = cy * kCell + r;
      if (y >= height_) {
        first[r] = 0;
        last[r] = width_ - 1;
        continue;
      }
      run(y, &first[r], &last[r]);
      if (first[r] <= last[r]) {
        from = std::min(from, first[r]);
        to = std::max(to, last[r]);
      }
      allFrom = std::max(allFrom, first[r]);
      allTo = std::min(allTo, last[r]);
    }
    if (from > to) continue;
    const std::size_t rowStart = static_cast<std::size_t>(cy) * static_cast<std::size_t>(columns_);
    // Cells wholly within the pixels every row covers (and within the picture) are whole.
    const int wholeFrom = (allFrom + kCell - 1) / kCell;
    const int wholeTo = std::min((allTo + 1) / kCell, width_ / kCell) - 1;
    for (int cx = from / kCell; cx <= to / kCell; ++cx) {
      // The cell's pixels this outline covers, a bit each, row by row.
      std::uint32_t mask = 0;
      if (allFrom <= allTo && cx >= wholeFrom && cx <= wholeTo) {
        mask = kWholeCell;
      } else {
        const int left = cx * kCell;
        if (left + kCell > width_) {
          for (int r = 0; r < kCell; ++r) mask |= bitsOf(width_ - left, kCell - 1) << (r * kCell);
        }
        for (int r = 0; r < kCell; ++r) {
          const int a = std::max(first[r], left) - left;
          const int b = std::min(last[r], left + kCell - 1) - left;
          if (a <= b) mask |= bitsOf(a, b) << (r * kCell);
        }
      }
      const std::size_t at = rowStart + static_cast<std::size_t>(cx);
      if (mask == 0) continue;
      if (mask == kWholeCell) {
        covered_[at] = std::min(covered_[at], farthest);
      } else if (farthest < covered_[at]) {
        partMask_[at] |= mask;
        partFarthest_[at] = std::max(partFarthest_[at], farthest);
        if (partMask_[at] == kWholeCell) {
          covered_[at] = std::min(covered_[at], partFarthest_[at]);
          partMask_[at] = 0;
          partFarthest_[at] = 0.0f;
        }
      }
    }
  }
}

}  // namespace platform
