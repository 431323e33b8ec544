#include "platform/sdl_gl/flat_corner_sharing.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

namespace platform {

namespace {

bool SameNormal(const MeshVertex& a, const MeshVertex& b) {
  return std::memcmp(a.normal, b.normal, sizeof a.normal) == 0;
}

class Sharer {
 public:
  explicit Sharer(std::vector<MeshVertex>* vertices) : vertices_(*vertices) {}

  // The output vertex for `corner` whose normal is already `corner`'s; -1 if there is none.
  std::int64_t WithNormal(const MeshVertex& corner) const {
    const auto range = byPlace_.equal_range(Key(corner));
    for (auto it = range.first; it != range.second; ++it) {
      if (it->second.lit && SameNormal(vertices_[it->second.index], corner))
        return it->second.index;
    }
    return -1;
  }

  // An output vertex for `corner` with no normal chosen yet; -1 if there is none.
  std::int64_t Unlit(const MeshVertex& corner) const {
    const auto range = byPlace_.equal_range(Key(corner));
    for (auto it = range.first; it != range.second; ++it) {
      if (!it->second.lit) return it->second.index;
    }
    return -1;
  }

  // Gives the vertex `corner`'s normal: it now lights the triangles that end on it.
  void Light(std::uint32_t index, const MeshVertex& corner) {
    const auto range = byPlace_.equal_range(Key(corner));
    for (auto it = range.first; it != range.second; ++it) {
      if (it->second.index == index) it->second.lit = true;
    }
    std::memcpy(vertices_[index].normal, corner.normal, sizeof corner.normal);
  }

  // Any output vertex at `corner`'s place: a corner that does not end its triangle only gives a
  // position and a texture coordinate.
  std::uint32_t Any(const MeshVertex& corner) {
    const auto found = byPlace_.find(Key(corner));
    if (found != byPlace_.end()) return found->second.index;
    return Add(corner, false);
  }

  std::uint32_t Add(const MeshVertex& corner, bool lit) {
    const auto index = static_cast<std::uint32_t>(vertices_.size());
    vertices_.push_back(corner);
    byPlace_.emplace(Key(corner), Entry{index, lit});
    return index;
  }

 private:
  struct Entry {
    std::uint32_t index;
    bool lit;
  };

  // Where a corner is, and what it samples: what a shared vertex must agree on.
  static std::string Key(const MeshVertex& corner) {
    std::string key(sizeof corner.position + sizeof corner.uv, '\0');
    std::memcpy(key.data(), corner.position, sizeof corner.position);
    std::memcpy(key.data() + sizeof corner.position, corner.uv, sizeof corner.uv);
    return key;
  }

  std::vector<MeshVertex>& vertices_;
  std::unordered_multimap<std::string, Entry> byPlace_;
};

// A triangle's corners, each with the triangle's normal: its last corner's, as when drawn
// unshared.
struct Lit {
  MeshVertex corners[3];
};

// An untextured triangle's texture coordinates are never used: dropping them lets its corners
// be shared with the neighbouring faces'.
Lit LitTriangle(const Mesh& mesh, std::size_t first, bool textured) {
  Lit lit;
  const MeshVertex& last = mesh.vertices[mesh.indices[first + 2]];
  for (int i = 0; i < 3; ++i) {
    lit.corners[i] = mesh.vertices[mesh.indices[first + i]];
    std::memcpy(lit.corners[i].normal, last.normal, sizeof last.normal);
    if (!textured) lit.corners[i].uv[0] = lit.corners[i].uv[1] = 0.0f;
  }
  return lit;
}

// Per triangle: whether its material has a texture (also when no part names it, to be safe).
std::vector<bool> TexturedTriangles(const Mesh& mesh) {
  std::vector<bool> textured(mesh.indices.size() / 3, true);
  for (const MeshPart& part : mesh.parts) {
    const auto material = static_cast<std::size_t>(part.material);
    const bool hasTexture =
        material < mesh.materials.size() && !mesh.materials[material].texturePath.empty();
    for (std::size_t i = part.firstIndex / 3;
         i < (part.firstIndex + part.indexCount) / 3 && i < textured.size(); ++i) {
      textured[i] = hasTexture;
    }
  }
  return textured;
}

bool SamePlace(const MeshVertex& a, const MeshVertex& b) {
  return std::memcmp(a.position, b.position, sizeof a.position) == 0 &&
         std::memcmp(a.uv, b.uv, sizeof a.uv) == 0;
}

int CornerAt(const Lit& triangle, const MeshVertex& place) {
  for (int i = 0; i < 3; ++i) {
    if (SamePlace(triangle.corners[i], place)) return i;
  }
  return -1;
}

// The vertex that ends every triangle of a face (a run of triangles with one normal around the
// corner `shared`): one already lit with that normal, else one not lit yet, else a new one.
std::uint32_t FaceVertex(Sharer& sharer, const MeshVertex* shared[3], int count) {
  for (int i = 0; i < count; ++i) {
    const std::int64_t vertex = sharer.WithNormal(*shared[i]);
    if (vertex >= 0) return static_cast<std::uint32_t>(vertex);
  }
  for (int i = 0; i < count; ++i) {
    const std::int64_t vertex = sharer.Unlit(*shared[i]);
    if (vertex >= 0) {
      sharer.Light(static_cast<std::uint32_t>(vertex), *shared[i]);
      return static_cast<std::uint32_t>(vertex);
    }
  }
  return sharer.Add(*shared[0], true);
}

}  // namespace

void ShareCornersForFlatShading(const Mesh& mesh, std::vector<MeshVertex>* vertices,
                                std::vector<std::uint32_t>* indices) {
  vertices->clear();
  indices->clear();
  vertices->reserve(mesh.vertices.size());
  indices->reserve(mesh.indices.size());
  Sharer sharer(vertices);
  const std::vector<bool> textured = TexturedTriangles(mesh);
  const std::size_t end = mesh.indices.size() - mesh.indices.size() % 3;
  std::size_t t = 0;
  while (t < end) {
    // A face: the following triangles with the same normal that keep a corner in common.
    const bool withUv = textured[t / 3];
    const Lit first = LitTriangle(mesh, t, withUv);
    const MeshVertex* shared[3] = {&first.corners[0], &first.corners[1], &first.corners[2]};
    int count = 3;
    std::size_t faceEnd = t + 3;
    for (; faceEnd < end; faceEnd += 3) {
      if (textured[faceEnd / 3] != withUv) break;
      const Lit next = LitTriangle(mesh, faceEnd, withUv);
      if (!SameNormal(next.corners[0], first.corners[0])) break;
      int kept = 0;
      const MeshVertex* still[3];
      for (int i = 0; i < count; ++i) {
        if (CornerAt(next, *shared[i]) >= 0) still[kept++] = shared[i];
      }
      if (kept == 0) break;
      std::copy(still, still + kept, shared);
      count = kept;
    }
    const std::uint32_t vertex = FaceVertex(sharer, shared, count);
    const MeshVertex place = (*vertices)[vertex];
    for (; t < faceEnd; t += 3) {
      const Lit triangle = LitTriangle(mesh, t, withUv);
      const int last = CornerAt(triangle, place);
      // Rotating the corners keeps the winding.
      indices->push_back(sharer.Any(triangle.corners[(last + 1) % 3]));
      indices->push_back(sharer.Any(triangle.corners[(last + 2) % 3]));
      indices->push_back(vertex);
    }
  }
}

}  // namespace platform
