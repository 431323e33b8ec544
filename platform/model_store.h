// Loaded models and their instances, and the per-frame draw list. Plain C++: no graphics API.
//
// Every handle names an instance. Loading a model creates its mesh and one instance of it (the
// loaded model itself, drawable like any other); duplicating creates further instances that share
// the mesh and start with their own copy of the source instance's material colours.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/kit_types.h"

namespace platform {

struct MaterialColours {
  ColourF diffuse;
  ColourF ambient;
  ColourF specular;
  ColourF emissive;
  float power = 0.0f;  // specular exponent
};

struct MaterialDef {
  std::string name;
  MaterialColours colours;
  std::string texturePath;  // empty: untextured; otherwise a path usable as is
};

struct MeshVertex {
  float position[3];
  float normal[3];
  float uv[2];
};

// A run of triangles that share one material.
struct MeshPart {
  std::int32_t material = 0;
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
};

struct Mesh {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;  // triangles, three per face
  std::vector<MeshPart> parts;
  std::vector<MaterialDef> materials;
};

struct Instance {
  std::int32_t mesh = -1;
  bool visible = true;  // change it through ModelStore::SetVisible, which keeps a dense copy
  Vector position;
  Vector rotation;  // radians about x, then y, then z
  Vector scale{1.0f, 1.0f, 1.0f};
  std::uint32_t firstColour = 0;  // into ModelStore's colour array
  std::uint32_t materialCount = 0;
};

// A snapshot of one instance at the moment it was drawn.
struct ModelDraw {
  std::int32_t mesh = -1;
  Vector position;
  Vector rotation;
  Vector scale;
  std::uint32_t firstColour = 0;  // into DrawList::colours
  std::uint32_t materialCount = 0;
};

struct LineDraw {
  Vector start;
  Vector end;
  Colour colour = 0;
};

struct TextDraw {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t firstChar = 0;  // into DrawList::chars
  std::uint32_t charCount = 0;
  Colour colour = 0;
  Colour edgeColour = 0;
};

class ModelStore {
 public:
  // Takes a finished mesh and returns the handle of its first instance.
  ModelHandle AddMesh(Mesh mesh);
  // A new instance of the source's mesh with a copy of the source's material colours;
  // kNoModel when the source names no instance.
  ModelHandle Duplicate(ModelHandle source);

  // The instance a handle names, or nullptr. Inline: it is on the path of every model call.
  // One unsigned comparison against a kept count: a negative handle wraps to a huge one.
  Instance* Find(ModelHandle handle) {
    const auto index = static_cast<std::uint32_t>(handle);
    if (index >= instanceCount_) return nullptr;
    return instances_.data() + index;
  }
  const Instance* Find(ModelHandle handle) const {
    return const_cast<ModelStore*>(this)->Find(handle);
  }
  // Shows or hides an instance; false when the handle names none. Setting the flag an instance
  // already has reads one byte of a dense copy of the flags and writes nothing: the debris pool
  // hides its 16,000 pieces again every update, nearly all of them hidden already.
  bool SetVisible(ModelHandle handle, bool visible) {
    const auto index = static_cast<std::uint32_t>(handle);
    if (index >= instanceCount_) return false;
    if (shown_[index] != std::uint8_t{visible}) {
      shown_[index] = visible;
      instances_[index].visible = visible;
    }
    return true;
  }
  std::span<MaterialColours> Colours(const Instance& instance);
  std::span<const MaterialColours> Colours(const Instance& instance) const;

  const Mesh& MeshAt(std::int32_t mesh) const { return meshes_[static_cast<std::size_t>(mesh)]; }
  std::size_t MeshCount() const { return meshes_.size(); }
  std::size_t InstanceCount() const { return instances_.size(); }
  std::size_t ColourCount() const { return colours_.size(); }
  // Bumped whenever a mesh is added, so a renderer knows when to upload.
  std::uint32_t Generation() const { return generation_; }

  void Clear();

 private:
  std::vector<Mesh> meshes_;
  std::vector<Instance> instances_;
  std::vector<MaterialColours> colours_;
  std::vector<std::uint8_t> shown_;  // each instance's `visible`, for SetVisible
  std::uint32_t instanceCount_ = 0;  // instances_.size(), kept for Find
  std::uint32_t generation_ = 0;
};

// What one frame asked to draw, in call order within each kind. Capacity is reserved ahead of
// play so that drawing never allocates.
struct DrawList {
  std::vector<ModelDraw> models;
  std::vector<MaterialColours> colours;
  std::vector<LineDraw> lines;
  std::vector<TextDraw> texts;
  std::vector<char> chars;

  void Clear();
  // Every draw the list holds, of every kind: it only grows within a frame.
  std::size_t Count() const { return models.size() + lines.size() + texts.size(); }
  // Grows capacity (only ever grows) so a frame that draws every instance allocates nothing.
  void Reserve(std::size_t instanceCount, std::size_t colourCount);
  std::string_view TextOf(const TextDraw& text) const {
    return {chars.data() + text.firstChar, text.charCount};
  }
};

}  // namespace platform
