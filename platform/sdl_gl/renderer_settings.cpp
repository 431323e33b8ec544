#include "platform/sdl_gl/renderer_settings.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace platform {

RendererSettings ParseRendererSettings(const char* multisample, const char* hidden,
                                       const char* order) {
  RendererSettings settings;
  if (multisample != nullptr) {
    const char* end = multisample + std::strlen(multisample);
    int samples = 0;
    const auto [at, error] = std::from_chars(multisample, end, samples);
    if (error == std::errc() && at == end && samples >= 0) settings.samples = samples;
  }
  if (hidden != nullptr) {
    if (std::string_view(hidden) == "draw") settings.hidden = RendererSettings::Hidden::kDraw;
    if (std::string_view(hidden) == "leave-out") {
      settings.hidden = RendererSettings::Hidden::kLeaveOut;
    }
  }
  settings.nearestFirst = order == nullptr || std::string_view(order) != "list";
  return settings;
}

RendererSettings RendererSettingsFromEnvironment() {
  return ParseRendererSettings(std::getenv("PUCHIMERAN_MULTISAMPLE"),
                               std::getenv("PUCHIMERAN_HIDDEN_INSTANCES"),
                               std::getenv("PUCHIMERAN_DRAW_ORDER"));
}

}  // namespace platform
