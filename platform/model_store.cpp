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
  shown_.push_back(instance.visible);
  instanceCount_ = static_cast<std::uint32_t>(instances_.size());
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
  shown_.push_back(copy.visible);
  instanceCount_ = static_cast<std::uint32_t>(instances_.size());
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
  shown_.clear();
  instanceCount_ = 0;
  colours_.clear();
  ++generation_;
}

void DrawList::Clear() {
  // clear() keeps each vector's capacity, so what Reserve set aside serves later frames.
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
