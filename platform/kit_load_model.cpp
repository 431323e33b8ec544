// Loading a model file: the mesh goes into the model store, which hands back its first instance.
#include <string>
#include <utility>

#include "platform/kit.h"
#include "platform/kit_context.h"
#include "platform/kit_message.h"
#include "platform/mqo_loader.h"

using platform::Kit;
using platform::TraceCall;

// A file that is missing or cannot be read as a model gives -1, says why on standard error and
// leaves the store as it was. A texture name the loader refused is named the same way; its faces
// are drawn untextured.
ModelHandle KitLoadModel(std::string_view path) {
  TraceCall("KitLoadModel", path);
  platform::MqoModel model;
  std::string error;
  const std::string file(path);
  if (!platform::LoadMqoFile(file, &model, &error)) {
    platform::KitMessage("model %s not loaded: %s", file.c_str(), error.c_str());
    return kNoModel;
  }
  for (const platform::MqoRefusedTexture& texture : model.refusedTextures) {
    platform::KitMessage("texture %s of model %s not loaded: %s", texture.name.c_str(),
                         file.c_str(), texture.reason.c_str());
  }
  return Kit().models.AddMesh(std::move(model.mesh));
}
