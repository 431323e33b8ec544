#include "platform/model_store.h"

#include <utility>

namespace platform {

ModelHandle ModelStore::AddMesh(Mesh mesh) {
  Instance instance;
  instance.mesh = static_cast<std::int32_t>(meshes_.size());
  instance.firstColour = static_cast<std::uint32_t>(colours_.size());
  instance.materialCount = static_cast<std::uint32_t>(mesh.materials.size());
  for (const MaterialDef& material : mesh.materials) colours_.push_back(material.colours);
  meshes_.push_back(std::move(mesh));
  instances_.push_back(instance);
  ++generation_;
  return static_cast<ModelHandle>(instances_.size() - 1);
}

ModelHandle ModelStore::Duplicate(ModelHandle source) {
  const Instance* original = Find(source);
  if (original == nullptr) return kNoModel;
  Instance copy;
  copy.mesh = original->mesh;
  copy.firstColour = static_cast<std::uint32_t>(colours_.size());
  copy.materialCount = original->materialCount;
  const std::uint32_t from = original->firstColour;  // read before colours_ may reallocate
  for (std::uint32_t i = 0; i < copy.materialCount; ++i) colours_.push_back(colours_[from + i]);
  instances_.push_back(copy);
  return static_cast<ModelHandle>(instances_.size() - 1);
}

std::span<MaterialColours> ModelStore::Colours(const Instance& instance) {
  return {colours_.data() + instance.firstColour, instance.materialCount};
}

std::span<const MaterialColours> ModelStore::Colours(const Instance& instance) const {
  return {colours_.data() + instance.firstColour, instance.materialCount};
}

void ModelStore::Clear() {
  meshes_.clear();
  instances_.clear();
  colours_.clear();
  ++generation_;
}

void DrawList::Clear() {
  models.clear();
  colours.clear();
  lines.clear();
  texts.clear();
  chars.clear();
}

void DrawList::Reserve(std::size_t instanceCount, std::size_t colourCount) {
  if (models.capacity() < instanceCount) models.reserve(instanceCount);
  if (colours.capacity() < colourCount) colours.reserve(colourCount);
  if (lines.capacity() < 64) lines.reserve(64);
  if (texts.capacity() < 64) texts.reserve(64);
  if (chars.capacity() < 4096) chars.reserve(4096);
}

}  // namespace platform

namespace platform {

Mesh MakeCubeMesh(float edge, ColourF colour) {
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
  Mesh mesh;
  for (const Face& face : kFaces) {
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    for (int c = 0; c < 4; ++c) {
      MeshVertex vertex{};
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
  mesh.parts.push_back(MeshPart{0, 0, static_cast<std::uint32_t>(mesh.indices.size())});
  MaterialDef material;
  material.name = "cube";
  material.colours.diffuse = colour;
  material.colours.ambient = {0.25f, 0.25f, 0.25f, 1.0f};
  material.colours.specular = {0.0f, 0.0f, 0.0f, 1.0f};
  material.colours.emissive = {0.0f, 0.0f, 0.0f, 1.0f};
  material.colours.power = 5.0f;
  mesh.materials.push_back(material);
  return mesh;
}

}  // namespace platform
