#include "platform/sdl_gl/music_volume.h"

#include <cmath>

namespace platform {

int MixerVolume(int volume) {
  if (volume <= 0) return 0;
  if (volume >= 255) return kMixerMaxVolume;
  // The mixer scales the amplitude linearly, so 20 log10(volume / 255) dB is the amplitude
  // volume / 255.
  const double amplitude = volume / 255.0;
  return static_cast<int>(std::lround(amplitude * kMixerMaxVolume));
}

}  // namespace platform
