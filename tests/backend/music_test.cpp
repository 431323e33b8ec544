/*
 * Checks the music volume curve by itself, then the Kit music calls through to the state the
 * headless device records.
 */
#include <gtest/gtest.h>

#include "platform/headless_device.h"
#include "platform/kit.h"
#include "platform/kit_context.h"
#include "platform/sdl_gl/music_volume.h"

namespace {

using platform::MixerVolume;

TEST(MusicVolume, FollowsALogarithmicCurveFromSilenceToFull) {
  // The mixer value is the amplitude times 128, rounded: volume 128 gives about 0.356, then 45.5,
  // so 46.
  struct Case {
    int volume, mixer;
  };
  // 30 log10(v / 255) dB: 64 is -18 dB (amplitude 0.126), 48 is -21.8 dB (0.081).
  // clang-format off
  const Case cases[] = {
      {-5, 0},
      {0, 0},
      {48, 10},
      {64, 16},
      {128, 46},
      {255, 128},
      {300, 128},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(MixerVolume(c.volume), c.mixer) << c.volume;
  EXPECT_LT(MixerVolume(48), MixerVolume(64));
  EXPECT_LT(MixerVolume(64), MixerVolume(255));
  // Equal neighbours are allowed, since 256 volumes share 129 mixer steps.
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
