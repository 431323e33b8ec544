// Corner sharing for flat-shaded drawing: the same triangles with the same winding and, on the
// last corner of each, that triangle's own normal; untextured corners shared across faces.
#include "platform/sdl_gl/flat_corner_sharing.h"
#include "tests/support/cube_mesh.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

using platform::Mesh;
using platform::MeshVertex;

constexpr ColourF kGrey{0.5f, 0.5f, 0.5f, 1.0f};

bool Same(const float* a, const float* b, std::size_t count) {
  return std::memcmp(a, b, count * sizeof(float)) == 0;
}

// Every triangle of `shared` is the original's, its corners rotated at most, with the original
// normal on its last corner (and the original texture coordinates where `textured`).
void ExpectSameTriangles(const Mesh& mesh, const std::vector<MeshVertex>& vertices,
                         const std::vector<std::uint32_t>& indices, bool textured) {
  ASSERT_EQ(indices.size(), mesh.indices.size());
  for (std::size_t t = 0; t < indices.size(); t += 3) {
    int matches = 0;
    for (int rotation = 0; rotation < 3; ++rotation) {
      bool all = true;
      for (int i = 0; i < 3; ++i) {
        const MeshVertex& a = mesh.vertices[mesh.indices[t + (i + rotation) % 3]];
        const MeshVertex& b = vertices[indices[t + i]];
        all = all && Same(a.position, b.position, 3) && (!textured || Same(a.uv, b.uv, 2));
      }
      matches += all ? 1 : 0;
    }
    EXPECT_EQ(matches, 1) << "triangle " << t / 3 << " moved or turned over";
    const MeshVertex& original = mesh.vertices[mesh.indices[t + 2]];
    EXPECT_TRUE(Same(vertices[indices[t + 2]].normal, original.normal, 3))
        << "triangle " << t / 3 << " is lit with another face's normal";
  }
}

// Choosing each face's lighting corner greedily may leave one face without a free corner.
TEST(FlatCornerSharing, AnUntexturedCubeSharesItsCornersAcrossFaces) {
  const Mesh cube = test_support::MakeCubeMesh(0.1f, kGrey);
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;
  platform::ShareCornersForFlatShading(cube, &vertices, &indices);
  ExpectSameTriangles(cube, vertices, indices, false);
  EXPECT_LE(vertices.size(), 9u);
}

TEST(FlatCornerSharing, ATexturedCubeKeepsEachCornersTextureCoordinate) {
  Mesh cube = test_support::MakeCubeMesh(0.1f, kGrey);
  for (auto& material : cube.materials) material.texturePath = "stone.png";
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;
  platform::ShareCornersForFlatShading(cube, &vertices, &indices);
  ExpectSameTriangles(cube, vertices, indices, true);
  EXPECT_LE(vertices.size(), cube.vertices.size());
}

// Four faces on the same three corners, each with its own normal: the fourth cannot share.
TEST(FlatCornerSharing, MoreFacesThanCornersGetVerticesOfTheirOwn) {
  Mesh mesh;
  const float normals[4][3] = {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
  for (const auto& n : normals) {
    for (const auto& p : {std::array<float, 3>{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}) {
      mesh.indices.push_back(static_cast<std::uint32_t>(mesh.vertices.size()));
      mesh.vertices.push_back(MeshVertex{{p[0], p[1], p[2]}, {n[0], n[1], n[2]}, {0, 0}});
    }
  }
  mesh.parts.push_back(platform::MeshPart{0, 0, 12});
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;
  platform::ShareCornersForFlatShading(mesh, &vertices, &indices);
  ExpectSameTriangles(mesh, vertices, indices, false);
  EXPECT_EQ(vertices.size(), 4u);
}

}  // namespace
