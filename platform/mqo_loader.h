// Reads Metasequoia text models ("Format Text Ver 1.0" and "Ver 1.1") into a Mesh.
//
// The file's coordinates are right-handed with z toward the viewer of the modeller's front view;
// the loader negates z, so what the front view shows is what the game's camera (looking along
// +z of the left-handed world) sees. Faces are wound clockwise seen from outside, as in the file.
//
// Faces of any number of corners are cut into triangles (see face_triangulation.h). Names are
// Shift-JIS unless the file says "CodePage utf8"; the loader hands them out in UTF-8.
//
// Whatever the bytes, parsing ends with a mesh or an error: counts are checked against the size
// of the text before anything is reserved, every index is checked, and the output is capped.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/model_store.h"

namespace platform {

struct MqoObjectInfo {
  std::string name;
  std::size_t vertexCount = 0;
  std::size_t faceCount = 0;      // as listed in the file, lines included
  std::size_t triangleCount = 0;  // drawn for it, mirrored copies included
  bool drawn = true;              // false for "visible 0"
  int mirrorAxes = 0;             // bit 1 x, 2 y, 4 z; 0 when not mirrored
  // What the file asks of the object that changes the picture but is not done, e.g.
  // "smooth shading (drawn flat)".
  std::vector<std::string> notApplied;
};

// A material's texture name that is not used: the material is drawn untextured.
struct MqoRefusedTexture {
  std::size_t material = 0;  // index into the mesh's materials
  std::string name;          // as the file gives it, in UTF-8
  std::string reason;        // e.g. "it leaves the model's folder"
};

struct MqoModel {
  Mesh mesh;  // the file's materials first, then the default grey if a face needed it
  std::vector<MqoObjectInfo> objects;
  std::vector<MqoRefusedTexture> refusedTextures;
};

// Why a texture name (UTF-8, backslashes already turned into slashes) is not taken, or nullptr
// when it is: only a relative name that stays inside the model's folder is. A drive letter, a
// leading slash (also a network path) or a ".." part would reach files the model has no
// business with. Names that Windows reads as something else are refused on every system, since
// a model travels: a device (CON, NUL.png, COM1, CONIN$), an alternate data stream (any ':'),
// and a part ending in a dot or a space (Windows drops those, so the name is another file's).
const char* TextureNameRefusal(std::string_view name);

// Limits that keep a hostile file from costing more than a real model could.
inline constexpr std::size_t kMqoMaxFileBytes = 32u << 20;
inline constexpr std::size_t kMqoMaxTriangles = 1'000'000;

// Parses the text of a model. `folder` is prefixed to texture names (empty: used as given).
// A texture name that would leave that folder is not used (see TextureNameRefusal).
// False, with a one-line reason in `error`, when the text is not a model this loader can read.
bool ParseMqo(std::string_view text, std::string_view folder, MqoModel* model, std::string* error);

// Reads and parses a file; the path is UTF-8. Textures are looked up in the file's folder.
bool LoadMqoFile(const std::string& path, MqoModel* model, std::string* error);

}  // namespace platform
