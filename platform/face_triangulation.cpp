#include "platform/face_triangulation.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Twice the signed area of the triangle a b c: positive when it turns left.
template <typename P>
double Turn(const P& a, const P& b, const P& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

}  // namespace

bool FaceTriangulator::IsEar(std::uint32_t corner, double sign) const {
  const std::uint32_t a = prev_[corner];
  const std::uint32_t c = next_[corner];
  const Point& pa = flat_[a];
  const Point& pk = flat_[corner];
  const Point& pc = flat_[c];
  for (std::uint32_t p = next_[c]; p != a; p = next_[p]) {
    const Point& q = flat_[p];
    // A corner the face passes through twice may touch the ear's corners; that is no obstacle.
    auto same = [&q](const Point& o) { return q.x == o.x && q.y == o.y; };
    if (same(pa) || same(pk) || same(pc)) continue;
    if (sign * Turn(pa, pk, q) >= 0.0 && sign * Turn(pk, pc, q) >= 0.0 &&
        sign * Turn(pc, pa, q) >= 0.0) {
      return false;  // inside the ear, or on its edge: cutting it off would cover or cut it
    }
  }
  return true;
}

void FaceTriangulator::Triangulate(std::span<const Corner> corners,
                                   std::vector<Triangle>* triangles) {
  const std::size_t n = corners.size();
  if (n < 3) return;
  // Corners in a row at the same place are one corner.
  ring_.clear();
  for (std::uint32_t i = 0; i < n; ++i) {
    if (!ring_.empty() && corners[ring_.back()] == corners[i]) continue;
    ring_.push_back(i);
  }
  while (ring_.size() > 1 && corners[ring_.back()] == corners[ring_.front()]) ring_.pop_back();
  const auto m = static_cast<std::uint32_t>(ring_.size());
  if (m < 3) return;

  // The face's plane from Newell's normal; the face is laid flat by dropping the normal's
  // largest axis, which keeps its shape as far from edge-on as it can be.
  double normal[3] = {0.0, 0.0, 0.0};
  for (std::uint32_t k = 0; k < m; ++k) {
    const Corner& p = corners[ring_[k]];
    const Corner& q = corners[ring_[(k + 1) % m]];
    for (int axis = 0; axis < 3; ++axis) {
      const int b = (axis + 1) % 3, c = (axis + 2) % 3;
      normal[axis] += (static_cast<double>(p[b]) - q[b]) * (static_cast<double>(p[c]) + q[c]);
    }
  }
  int drop = 0;
  for (int axis = 1; axis < 3; ++axis) {
    if (std::abs(normal[axis]) > std::abs(normal[drop])) drop = axis;
  }
  const int u = (drop + 1) % 3, v = (drop + 2) % 3;
  flat_.resize(m);
  double low[2] = {INFINITY, INFINITY}, high[2] = {-INFINITY, -INFINITY};
  for (std::uint32_t k = 0; k < m; ++k) {
    flat_[k] = {corners[ring_[k]][u], corners[ring_[k]][v]};
    low[0] = std::min(low[0], flat_[k].x), high[0] = std::max(high[0], flat_[k].x);
    low[1] = std::min(low[1], flat_[k].y), high[1] = std::max(high[1], flat_[k].y);
  }
  double area = 0.0;
  for (std::uint32_t k = 0; k < m; ++k) {
    const Point& p = flat_[k];
    const Point& q = flat_[(k + 1) % m];
    area += p.x * q.y - q.x * p.y;
  }
  // Turns and areas below this are the file's rounding, not shape.
  const double extent = std::max(high[0] - low[0], high[1] - low[1]);
  const double tiny = 1e-6 * extent * extent;
  if (!(std::abs(area) > tiny)) return;  // a face with no area (all corners on one line)
  const double sign = area > 0.0 ? 1.0 : -1.0;

  auto emit = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    if (sign * Turn(flat_[a], flat_[b], flat_[c]) > tiny) {
      triangles->push_back({ring_[a], ring_[b], ring_[c]});
    }
  };
  auto fan = [&] {
    for (std::uint32_t k = 1; k + 1 < m; ++k) emit(0, k, k + 1);
  };
  bool convex = true;
  for (std::uint32_t k = 0; k < m && convex; ++k) {
    const Point& a = flat_[(k + m - 1) % m];
    const Point& b = flat_[k];
    const Point& c = flat_[(k + 1) % m];
    const double turn = sign * Turn(a, b, c);
    // A straight corner is fine; one where the outline doubles back is not.
    const double ahead = (b.x - a.x) * (c.x - b.x) + (b.y - a.y) * (c.y - b.y);
    convex = turn > tiny || (turn >= -tiny && ahead > 0.0);
  }
  if (convex || spent_ > kWorkLimit) {
    fan();
    return;
  }

  prev_.resize(m);
  next_.resize(m);
  for (std::uint32_t k = 0; k < m; ++k) {
    prev_[k] = (k + m - 1) % m;
    next_[k] = (k + 1) % m;
  }
  std::uint32_t remaining = m;
  std::uint32_t k = 1 % m;
  std::uint32_t misses = 0;
  while (remaining > 3) {
    if (spent_ > kWorkLimit) {
      // Out of work for this file: what is left of the face becomes a fan.
      for (std::uint32_t p = next_[k]; next_[p] != k; p = next_[p]) emit(k, p, next_[p]);
      return;
    }
    const std::uint32_t a = prev_[k];
    const std::uint32_t c = next_[k];
    const double turn = sign * Turn(flat_[a], flat_[k], flat_[c]);
    spent_ += remaining;
    // A straight corner, or a spike with no width, is dropped without a triangle of its own.
    bool cut = std::abs(turn) <= tiny || (turn > tiny && IsEar(k, sign));
    if (!cut && ++misses >= remaining) {
      // No ear anywhere: the outline crosses itself. Cut here anyway so that every corner
      // still gets drawn and the loop ends.
      cut = true;
    }
    if (!cut) {
      k = c;
      continue;
    }
    if (turn > tiny) triangles->push_back({ring_[a], ring_[k], ring_[c]});
    next_[a] = c;
    prev_[c] = a;
    --remaining;
    misses = 0;
    k = c;
  }
  emit(prev_[k], k, next_[k]);
}

}  // namespace platform
