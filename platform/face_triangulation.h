// Splits a model face of any number of corners into triangles that cover exactly the face.
//
// A convex face becomes a fan from its first corner (a quad: corners 0 1 2, then 0 2 3). A
// concave one is cut by ear clipping in the face's own plane, so its notches stay open. Repeated
// corners and corners on a straight edge add no triangle of their own; a face with no area
// gives none. Triangles keep the face's winding.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace platform {

class FaceTriangulator {
 public:
  using Corner = std::array<float, 3>;
  using Triangle = std::array<std::uint32_t, 3>;  // indexes into the face's corners

  // Ear clipping costs up to the square of a face's corner count. The work of one triangulator
  // (one file) is summed; once this much is spent, its remaining concave faces are fanned, so a
  // hostile file with thousands of huge faces cannot stall loading.
  static constexpr std::size_t kWorkLimit = 50'000'000;

  // Appends the triangles of the face whose corners lie at `corners`, in the face's order.
  void Triangulate(std::span<const Corner> corners, std::vector<Triangle>* triangles);

 private:
  struct Point {
    double x, y;
  };
  bool IsEar(std::uint32_t corner, double sign) const;

  // Scratch space reused from face to face: the corners still in the ring, their place in the
  // face's plane, and the ring's links.
  std::vector<std::uint32_t> ring_;
  std::vector<Point> flat_;
  std::vector<std::uint32_t> prev_;
  std::vector<std::uint32_t> next_;
  std::size_t spent_ = 0;
};

}  // namespace platform
