#include "platform/sdl_gl/music_volume.h"

#include <cmath>

namespace platform {

int MixerVolume(int volume) {
  if (volume <= 0) return 0;
  if (volume >= 255) return kMixerMaxVolume;
  // Amplitude (volume / 255)^1.5 is 20 log10 of it = 30 log10(volume / 255) dB.
  const double amplitude = std::pow(volume / 255.0, 1.5);
  return static_cast<int>(std::lround(amplitude * kMixerMaxVolume));
}

}  // namespace platform
