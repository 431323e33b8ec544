// Model instances: duplication, transform, visibility, material colours and drawing.
#include "platform/kit.h"
#include "platform/kit_context.h"

using platform::Kit;
using platform::TraceCall;

namespace {

// The calls the game makes thousands of times a frame (visibility, placement, drawing) take a
// short way when the context is made and no trace is wanted: no set-up path and no trace
// arguments, so they need no stack frame. Otherwise they go the long way round, through a
// function of their own (Traced...), which makes the context if need be and writes the trace.
platform::KitContext* QuietKit() {
  platform::KitContext* kit = platform::detail::madeKit;
  if (kit == nullptr || kit->tracing) [[unlikely]]
    return nullptr;
  ++kit->callCount;
  return kit;
}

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

using TransformField = Vector platform::Instance::*;

// Sets one of an instance's transform vectors.
int SetTransform(platform::KitContext& kit, ModelHandle model, Vector value, TransformField field) {
  platform::Instance* instance = kit.models.Find(model);
  if (instance == nullptr) return -1;
  instance->*field = value;
  return 0;
}

[[gnu::noinline]] int TracedSetTransform(const char* name, ModelHandle model, Vector value,
                                         TransformField field) {
  TraceCall(name, {double(model), value.x, value.y, value.z});
  return SetTransform(Kit(), model, value, field);
}

int SetTransform(const char* name, ModelHandle model, Vector value, TransformField field) {
  if (platform::KitContext* kit = QuietKit()) [[likely]]
    return SetTransform(*kit, model, value, field);
  return TracedSetTransform(name, model, value, field);
}

int SetVisible(platform::KitContext& kit, ModelHandle model, int visible) {
  return kit.models.SetVisible(model, visible != 0) ? 0 : -1;
}

[[gnu::noinline]] int TracedSetVisible(ModelHandle model, int visible) {
  TraceCall("KitSetModelVisible", {double(model), double(visible)});
  return SetVisible(Kit(), model, visible);
}

// A snapshot into the frame's draw list: the transform and colours as they are now, so later
// changes to the instance do not alter what this frame shows.
int DrawModel(platform::KitContext& kit, ModelHandle model) {
  const platform::Instance* instance = kit.models.Find(model);
  if (instance == nullptr) return -1;
  if (!instance->visible || kit.discardModelDraws) return 0;
  platform::DrawList& list = kit.drawList;
  platform::ModelDraw draw;
  draw.mesh = instance->mesh;
  draw.position = instance->position;
  draw.rotation = instance->rotation;
  draw.scale = instance->scale;
  draw.firstColour = static_cast<std::uint32_t>(list.colours.size());
  draw.materialCount = instance->materialCount;
  for (const platform::MaterialColours& colours : kit.models.Colours(*instance)) {
    list.colours.push_back(colours);
  }
  list.models.push_back(draw);
  return 0;
}

[[gnu::noinline]] int TracedDrawModel(ModelHandle model) {
  TraceCall("KitDrawModel", {double(model)});
  return DrawModel(Kit(), model);
}

}  // namespace

ModelHandle KitDuplicateModel(ModelHandle source) {
  TraceCall("KitDuplicateModel", {double(source)});
  return Kit().models.Duplicate(source);
}

// The debris pool hides nearly all of its 16,000 pieces again every update, so this is the kit's
// most frequent call by far.
int KitSetModelVisible(ModelHandle model, int visible) {
  if (platform::KitContext* kit = QuietKit()) [[likely]]
    return SetVisible(*kit, model, visible);
  return TracedSetVisible(model, visible);
}

int KitSetModelScale(ModelHandle model, Vector scale) {
  return SetTransform("KitSetModelScale", model, scale, &platform::Instance::scale);
}

int KitSetModelPosition(ModelHandle model, Vector position) {
  return SetTransform("KitSetModelPosition", model, position, &platform::Instance::position);
}

int KitSetModelRotation(ModelHandle model, Vector angles) {
  return SetTransform("KitSetModelRotation", model, angles, &platform::Instance::rotation);
}

int KitDrawModel(ModelHandle model) {
  if (platform::KitContext* kit = QuietKit()) [[likely]]
    return DrawModel(*kit, model);
  return TracedDrawModel(model);
}

int KitShowsFrames() {
  return Kit().discardModelDraws ? 0 : 1;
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
