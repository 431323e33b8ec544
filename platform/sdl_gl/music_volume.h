// The loudness curve of the kit's music volume.
#pragma once

namespace platform {

inline constexpr int kMixerMaxVolume = 128;

// Mixer volume (0 to kMixerMaxVolume) for a kit volume of 0 to 255, on a logarithmic curve:
// the attenuation is 20 log10(volume / 255) decibels, so the game's 64 is 12 dB and its 48
// 14.5 dB below full volume: the music stays clearly audible during a game and drops by a
// noticeable 2.5 dB after it. Values outside 0 to 255 are taken as the nearest bound.
int MixerVolume(int volume);

}  // namespace platform
