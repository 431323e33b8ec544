// Model instances: duplication, transform, visibility, material colours and drawing.
#include "platform/kit.h"
#include "platform/kit_context.h"

using platform::Kit;
using platform::TraceCall;

namespace {

platform::Instance* FindInstance(ModelHandle model) {
  return Kit().models.Find(model);
}

using ColourField = ColourF platform::MaterialColours::*;

// Serves all four material setters; the member pointer picks which colour of the material is
// replaced.
int SetMaterialColour(ModelHandle model, int material, ColourF colour, ColourField field) {
  platform::Instance* instance = FindInstance(model);
  // Valid materials are 0 to materialCount - 1: with three materials, 2 is accepted, while 3 and
  // -1 return -1 and change nothing.
  if (instance == nullptr || material < 0 ||
      static_cast<std::uint32_t>(material) >= instance->materialCount) {
    return -1;
  }
  Kit().models.Colours(*instance)[static_cast<std::size_t>(material)].*field = colour;
  return 0;
}

// Sets one of an instance's transform vectors.
int SetTransform(ModelHandle model, Vector value, Vector platform::Instance::*field) {
  // The three transform setters share this lookup, so they all fail alike on an unknown handle.
  platform::Instance* instance = FindInstance(model);
  if (instance == nullptr) return -1;
  instance->*field = value;
  return 0;
}

}  // namespace

ModelHandle KitDuplicateModel(ModelHandle source) {
  TraceCall("KitDuplicateModel", {double(source)});
  return Kit().models.Duplicate(source);
}

int KitSetModelVisible(ModelHandle model, int visible) {
  TraceCall("KitSetModelVisible", {double(model), double(visible)});
  platform::Instance* instance = FindInstance(model);
  if (instance == nullptr) return -1;
  // Takes effect at the next KitDrawModel; a draw already in the frame's list stays there.
  instance->visible = visible != 0;
  return 0;
}

int KitSetModelScale(ModelHandle model, Vector scale) {
  TraceCall("KitSetModelScale", {double(model), scale.x, scale.y, scale.z});
  return SetTransform(model, scale, &platform::Instance::scale);
}

int KitSetModelPosition(ModelHandle model, Vector position) {
  TraceCall("KitSetModelPosition", {double(model), position.x, position.y, position.z});
  return SetTransform(model, position, &platform::Instance::position);
}

int KitSetModelRotation(ModelHandle model, Vector angles) {
  TraceCall("KitSetModelRotation", {double(model), angles.x, angles.y, angles.z});
  return SetTransform(model, angles, &platform::Instance::rotation);
}

// Draws nothing itself: it appends one ModelDraw and a copy of the instance's colours to the
// frame's draw list, which the device receives when the frame is rendered or presented.
int KitDrawModel(ModelHandle model) {
  TraceCall("KitDrawModel", {double(model)});
  platform::KitContext& kit = Kit();
  const platform::Instance* instance = kit.models.Find(model);
  if (instance == nullptr) return -1;
  // A hidden instance is a success that records nothing, unlike an unknown handle.
  if (!instance->visible) return 0;
  // A snapshot: the transform and colours as they are now, so later changes to the instance do
  // not alter what this frame shows.
  platform::DrawList& list = kit.drawList;
  platform::ModelDraw draw;
  draw.mesh = instance->mesh;
  draw.position = instance->position;
  draw.rotation = instance->rotation;
  draw.scale = instance->scale;
  // Must be read before the colours are appended, as it marks where this draw's run begins. If the
  // list holds 5 colours and the instance has 3 materials, firstColour is 5 and the run is 5, 6
  // and 7. An index also stays right when the array grows and moves.
  draw.firstColour = static_cast<std::uint32_t>(list.colours.size());
  draw.materialCount = instance->materialCount;
  for (const platform::MaterialColours& colours : kit.models.Colours(*instance)) {
    list.colours.push_back(colours);
  }
  list.models.push_back(draw);
  return 0;
}

int KitSetMaterialDiffuse(ModelHandle model, int material, ColourF colour) {
  // The trace holds the handle and the material number but not the colour, here and in the other
  // three material setters.
  TraceCall("KitSetMaterialDiffuse", {double(model), double(material)});
  return SetMaterialColour(model, material, colour, &platform::MaterialColours::diffuse);
}

int KitSetMaterialAmbient(ModelHandle model, int material, ColourF colour) {
  TraceCall("KitSetMaterialAmbient", {double(model), double(material)});
  return SetMaterialColour(model, material, colour, &platform::MaterialColours::ambient);
}

int KitSetMaterialSpecular(ModelHandle model, int material, ColourF colour) {
  TraceCall("KitSetMaterialSpecular", {double(model), double(material)});
  return SetMaterialColour(model, material, colour, &platform::MaterialColours::specular);
}

int KitSetMaterialEmissive(ModelHandle model, int material, ColourF colour) {
  TraceCall("KitSetMaterialEmissive", {double(model), double(material)});
  return SetMaterialColour(model, material, colour, &platform::MaterialColours::emissive);
}

ColourF KitColourF(float r, float g, float b, float a) {
  TraceCall("KitColourF", {r, g, b, a});
  // Components are stored as given, without clamping to 0..1.
  return ColourF{r, g, b, a};
}

std::int32_t KitRandom(std::int32_t n) {
  TraceCall("KitRandom", {double(n)});
  // Returns before reaching the device, so a range of zero or less uses up no random number and
  // leaves the sequence unchanged for later draws.
  if (n <= 0) return 0;
  return Kit().device->Random(n);
}

platform::RandomState KitRandomState() {
  // Saving and restoring skip TraceCall, so neither changes callCount or appears in the trace.
  return Kit().device->SaveRandom();
}

bool KitRestoreRandomState(const platform::RandomState& state) {
  return Kit().device->RestoreRandom(state);
}
