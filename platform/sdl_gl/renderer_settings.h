// The renderer's switches, read from the environment in this one place when the renderer is
// created. Without them each choice is the renderer's own, made for the driver it finds:
// - PUCHIMERAN_MULTISAMPLE=N: N samples per pixel for the scene (0 or 1: single-sampled);
// - PUCHIMERAN_HIDDEN_INSTANCES=draw or =leave-out: draw every instance, or leave out those that
//   cannot show a pixel, whatever the driver (hidden_instances.h);
// - PUCHIMERAN_DRAW_ORDER=list: each mesh's instances in the draw list's order, not nearest
//   first.
// They are there to compare one way with the other in the benchmarks and the tests.
#pragma once

namespace platform {

struct RendererSettings {
  static constexpr int kDriversChoice = -1;
  enum class Hidden { kDriversChoice, kDraw, kLeaveOut };

  int samples = kDriversChoice;
  Hidden hidden = Hidden::kDriversChoice;
  bool nearestFirst = true;
};

// From the three variables' values, each null when unset; values it does not know change nothing.
RendererSettings ParseRendererSettings(const char* multisample, const char* hidden,
                                       const char* order);
RendererSettings RendererSettingsFromEnvironment();

}  // namespace platform
