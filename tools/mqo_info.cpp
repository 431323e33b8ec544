// mqo-info: what a Metasequoia text model holds, as the game will read it.
//
//   mqo-info FILE
//
// Prints the materials (name and the four colours the game uses, plus the specular power and
// any texture, or why its name is refused), then per object its vertex count, its face count as
// the file lists it (a face of twelve corners counts once), whether it is drawn and as how many
// triangles, and what the file asks of it that the game does not do. Names are printed in UTF-8
// whatever the file's encoding. A file the game cannot load gives a one-line message on standard
// error and exit status 1.
#include <cstdio>
#include <string>

#include "platform/mqo_loader.h"

namespace {

void PrintColour(const char* label, const ColourF& c) {
  std::printf("    %-9s %.3f %.3f %.3f %.3f\n", label, c.r, c.g, c.b, c.a);
}

const char* MirrorText(int axes) {
  static const char* const kNames[8] = {"",
                                        " mirrored x",
                                        " mirrored y",
                                        " mirrored xy",
                                        " mirrored z",
                                        " mirrored xz",
                                        " mirrored yz",
                                        " mirrored xyz"};
  return kNames[axes & 7];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: mqo-info FILE\n");
    return 2;
  }
  platform::MqoModel model;
  std::string error;
  if (!platform::LoadMqoFile(argv[1], &model, &error)) {
    std::fprintf(stderr, "mqo-info: %s: cannot load: %s\n", argv[1], error.c_str());
    return 1;
  }
  const platform::Mesh& mesh = model.mesh;
  std::printf("%s\n", argv[1]);
  std::printf("materials: %zu\n", mesh.materials.size());
  for (std::size_t i = 0; i < mesh.materials.size(); ++i) {
    const platform::MaterialDef& material = mesh.materials[i];
    std::printf("  %zu \"%s\"\n", i, material.name.c_str());
    PrintColour("diffuse", material.colours.diffuse);
    PrintColour("ambient", material.colours.ambient);
    PrintColour("specular", material.colours.specular);
    PrintColour("emissive", material.colours.emissive);
    std::printf("    %-9s %.2f\n", "power", material.colours.power);
    if (!material.texturePath.empty()) {
      std::printf("    %-9s %s\n", "texture", material.texturePath.c_str());
    }
    for (const platform::MqoRefusedTexture& refused : model.refusedTextures) {
      if (refused.material != i) continue;
      std::printf("    %-9s %s refused: %s (drawn untextured)\n", "texture", refused.name.c_str(),
                  refused.reason.c_str());
    }
  }
  std::printf("objects: %zu\n", model.objects.size());
  for (const platform::MqoObjectInfo& object : model.objects) {
    std::printf("  \"%s\": %zu vertices, %zu faces, ", object.name.c_str(), object.vertexCount,
                object.faceCount);
    if (object.drawn) {
      std::printf("drawn as %zu triangle%s%s\n", object.triangleCount,
                  object.triangleCount == 1 ? "" : "s", MirrorText(object.mirrorAxes));
    } else {
      std::printf("not drawn%s\n", MirrorText(object.mirrorAxes));
    }
    for (const std::string& note : object.notApplied) {
      std::printf("    not applied: %s\n", note.c_str());
    }
  }
  std::printf("drawn: %zu triangles, %zu vertices\n", mesh.indices.size() / 3,
              mesh.vertices.size());
  return 0;
}
