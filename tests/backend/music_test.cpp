#include <gtest/gtest.h>

#include <cmath>

#include "platform/headless_device.h"
#include "platform/kit.h"
#include "platform/kit_context.h"
#include "platform/sdl_gl/music_volume.h"

namespace {

using platform::MixerVolume;

TEST(MusicVolume, FollowsALogarithmicCurveFromSilenceToFull) {
  struct Case {
    int volume, mixer;
  };
  // 20 log10(v / 255) dB: 64 is -12 dB (amplitude 0.251), 48 is -14.5 dB (0.188).
  // clang-format off
  const Case cases[] = {
      {-5, 0},
      {0, 0},
      {1, 1},
      {48, 24},
      {64, 32},
      {128, 64},
      {255, 128},
      {300, 128},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(MixerVolume(c.volume), c.mixer) << c.volume;
  EXPECT_LT(MixerVolume(48), MixerVolume(64));
  EXPECT_LT(MixerVolume(64), MixerVolume(255));
  // After a game the music is a step quieter a player notices, not a fade to nothing.
  const double drop = 20 * std::log10(double(MixerVolume(48)) / MixerVolume(64));
  EXPECT_LT(drop, -2.0);
  EXPECT_GT(drop, -4.0);
  for (int v = 1; v <= 255; ++v) ASSERT_GE(MixerVolume(v), MixerVolume(v - 1)) << v;
}

TEST(Music, KitCallsReachTheDeviceAndAMissingFileIsSilence) {
  auto& device = platform::InstallHeadlessDevice();
  KitSetScreenMode(640, 480, 32, 60);
  ASSERT_EQ(KitInit(), 0);
  EXPECT_EQ(KitPlayMusic("data/no such track.mp3", 1), -1);
  EXPECT_FALSE(device.musicPlaying);
  // Volumes are clamped to 0..255 before the device records them.
  KitSetMusicVolume(300);
  EXPECT_EQ(device.musicVolume, 255);
  KitSetMusicVolume(-1);
  EXPECT_EQ(device.musicVolume, 0);
  KitStopMusic();  // nothing playing: nothing happens
  EXPECT_EQ(device.musicStops, 0);
}

}  // namespace
