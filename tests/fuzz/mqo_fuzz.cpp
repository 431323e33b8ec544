// Fuzz target for the model-file parser: any bytes must end in a mesh or an error, and a mesh
// must be self-consistent (every index names a vertex, every part a material, the objects'
// triangle counts add up to the mesh's).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/mqo_loader.h"

namespace {

bool Consistent(const platform::Mesh& mesh) {
  for (std::uint32_t index : mesh.indices) {
    if (index >= mesh.vertices.size()) return false;
  }
  std::size_t covered = 0;
  for (const platform::MeshPart& part : mesh.parts) {
    if (part.material < 0 || static_cast<std::size_t>(part.material) >= mesh.materials.size()) {
      return false;
    }
    if (part.firstIndex != covered || part.indexCount % 3 != 0) return false;
    covered += part.indexCount;
  }
  return covered == mesh.indices.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::MqoModel model;
  std::string error;
  if (platform::ParseMqo(text, "fuzz", &model, &error)) {
    if (!Consistent(model.mesh)) __builtin_trap();
    // The objects' triangle counts (what mqo-info reports) are what the mesh holds.
    std::size_t triangles = 0;
    for (const platform::MqoObjectInfo& object : model.objects) triangles += object.triangleCount;
    if (triangles * 3 != model.mesh.indices.size()) __builtin_trap();
  } else if (error.empty() || !model.mesh.vertices.empty()) {
    __builtin_trap();  // a failure must say why and leave nothing behind
  }
  return 0;
}
