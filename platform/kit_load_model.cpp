// Loading a model file: the mesh goes into the model store, which hands back its first instance.
#include <string>
#include <utility>

#include "platform/kit.h"
#include "platform/kit_context.h"
#include "platform/mqo_loader.h"

using platform::Kit;
using platform::TraceCall;

// A file that is missing or cannot be read as a model gives -1 and leaves the store as it was.
ModelHandle KitLoadModel(std::string_view path) {
  TraceCall("KitLoadModel", path);
  platform::MqoModel model;
  std::string error;
  if (!platform::LoadMqoFile(std::string(path), &model, &error)) return kNoModel;
  model.mesh.sourcePath.assign(path);
  return Kit().models.AddMesh(std::move(model.mesh));
}
