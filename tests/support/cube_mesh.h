// An axis-aligned cube centred on the origin with one material of the given colour: the stand-in
// block model of the tests and benchmarks.
#pragma once

#include <cstdint>

#include "platform/kit_context.h"
#include "platform/model_store.h"

namespace test_support {

inline platform::Mesh MakeCubeMesh(float edge, ColourF colour) {
  const float h = edge / 2.0f;
  // Each face: outward normal, then four corners clockwise seen from outside in the left-handed
  // world (as the model files are wound), so the renderer's back-face culling keeps them.
  struct Face {
    float normal[3];
    float corners[4][3];
  };
  static const Face kFaces[6] = {
      {{1, 0, 0}, {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}}},
      {{-1, 0, 0}, {{-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}, {-1, -1, -1}}},
      {{0, 1, 0}, {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}}},
      {{0, -1, 0}, {{-1, -1, 1}, {-1, -1, -1}, {1, -1, -1}, {1, -1, 1}}},
      {{0, 0, 1}, {{1, -1, 1}, {1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}}},
      {{0, 0, -1}, {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}}},
  };
  static const float kUv[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
  platform::Mesh mesh;
  for (const Face& face : kFaces) {
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    for (int c = 0; c < 4; ++c) {
      platform::MeshVertex vertex{};
      for (int axis = 0; axis < 3; ++axis) {
        vertex.position[axis] = face.corners[c][axis] * h;
        vertex.normal[axis] = face.normal[axis];
      }
      vertex.uv[0] = kUv[c][0];
      vertex.uv[1] = kUv[c][1];
      mesh.vertices.push_back(vertex);
    }
    for (std::uint32_t index : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.indices.push_back(base + index);
  }
  mesh.parts.push_back(platform::MeshPart{0, 0, static_cast<std::uint32_t>(mesh.indices.size())});
  platform::MaterialDef material;
  material.name = "cube";
  material.colours.diffuse = colour;
  material.colours.ambient = {0.25f, 0.25f, 0.25f, 1.0f};
  material.colours.specular = {0.0f, 0.0f, 0.0f, 1.0f};
  material.colours.emissive = {0.0f, 0.0f, 0.0f, 1.0f};
  material.colours.power = 5.0f;
  mesh.materials.push_back(material);
  return mesh;
}

// A cube added to the current kit's model store as a model; returns its first instance.
inline ModelHandle AddCubeModel(float edge, ColourF colour) {
  return platform::Kit().models.AddMesh(MakeCubeMesh(edge, colour));
}

}  // namespace test_support
