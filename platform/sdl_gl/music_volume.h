// The loudness curve of the kit's music volume.
#pragma once

namespace platform {

inline constexpr int kMixerMaxVolume = 128;

// Mixer volume (0 to kMixerMaxVolume) for a kit volume of 0 to 255, on a logarithmic curve:
// the attenuation is 30 log10(volume / 255) decibels, so 64 is about 18 dB and 48 about 22 dB
// below full volume. Values outside 0 to 255 are taken as the nearest bound.
int MixerVolume(int volume);

}  // namespace platform
