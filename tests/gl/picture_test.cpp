// What the window is shown, in a real OpenGL context (run under Xvfb): block edges smoothed by
// multisampling when it is on, and an unchanged frame shown again without being rendered.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/game_view.h"
#include "platform/kit.h"
#include "platform/kit_context.h"
#include "platform/sdl_gl/sdl_device.h"
#include "platform/sdl_gl/sdl_device_probe.h"

namespace {

using Rgb = std::array<int, 3>;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
const Rgb kClear{game_view::kClearColour[0], game_view::kClearColour[1],
                 game_view::kClearColour[2]};

// A point `distance` along the camera's view direction: the centre of the picture.
Vector AheadOfCamera(float distance) {
  const Vector& eye = game_view::kCameraPosition;
  return Vector{eye.x, eye.y - distance * std::sin(game_view::kCameraTilt),
                eye.z + distance * std::cos(game_view::kCameraTilt)};
}

// The game's start-up on a 640 x 480 window (tried a few times: Xvfb refuses connections for a
// moment after its previous last client left), with one block of scale 20 ahead of the camera.
ModelHandle StartWithBlock() {
  int opened = -1;
  for (int attempt = 0; attempt < 50 && opened != 0; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    platform::InstallDevice(platform::CreateSdlDevice());
    game_view::SetClearColour();
    KitSetScreenMode(kWidth, kHeight, 32, 60);
    KitSetWindowClientSize(kWidth, kHeight);
    opened = KitInit();
  }
  EXPECT_EQ(opened, 0) << "no OpenGL window (is DISPLAY set?)";
  if (opened != 0) return kNoModel;
  KitSetDrawTarget(-2);
  game_view::SetCameraAndLight();
  const ModelHandle source =
      KitLoadModel(std::string(PUCHIMERAN_SOURCE_DIR) + "/data/model/block.mqo");
  EXPECT_NE(source, kNoModel);
  const ModelHandle block = KitDuplicateModel(source);
  KitSetModelScale(block, Vector{20.0f, 20.0f, 20.0f});
  // 20 units along the view, the centre of the picture; turned about z so its edges slant.
  KitSetModelPosition(block, AheadOfCamera(20.0f));
  KitSetModelRotation(block, Vector{0.0f, 0.0f, 0.3f});
  const ColourF orange = KitColourF(1.0f, 0.5f, 0.0f, 1.0f);
  KitSetMaterialEmissive(block, 0, orange);
  KitSetMaterialDiffuse(block, 0, orange);
  return block;
}

Rgb PixelAt(int x, int y) {
  std::uint8_t rgba[4] = {};
  EXPECT_TRUE(platform::ReadDrawArea(*platform::Kit().device, x, y, 1, 1, rgba));
  return {rgba[0], rgba[1], rgba[2]};
}

// Along rows through the middle, the pixels where the clear colour gives way to the block:
// how many are neither, but a mix of the two.
int BlendedEdgePixels() {
  const Rgb face = PixelAt(kWidth / 2, kHeight / 2);
  int blended = 0;
  for (int y = kHeight / 2 - 10; y <= kHeight / 2 + 10; ++y) {
    for (int x = 0; x < kWidth / 2; ++x) {
      const Rgb p = PixelAt(x, y);
      if (p == kClear) continue;
      bool between = true;
      bool apart = false;
      for (int c = 0; c < 3; ++c) {
        between = between && p[c] >= std::min(kClear[c], face[c]) - 2 &&
                  p[c] <= std::max(kClear[c], face[c]) + 2;
        apart = apart || (std::abs(p[c] - kClear[c]) > 8 && std::abs(p[c] - face[c]) > 8);
      }
      if (between && apart) ++blended;
      break;  // the first pixel that is not the clear colour is the edge
    }
  }
  return blended;
}

// PUCHIMERAN_MULTISAMPLE forces multisampling on even on the software renderer: the edge
// pixels of a block are then blends of the block and the clear colour. Forced off, none is.
TEST(Multisampling, SmoothsBlockEdgesWhenOn) {
  for (const char* samples : {"4", "0"}) {
    SCOPED_TRACE(std::string("PUCHIMERAN_MULTISAMPLE=") + samples);
    setenv("PUCHIMERAN_MULTISAMPLE", samples, 1);
    const ModelHandle block = StartWithBlock();
    ASSERT_NE(block, kNoModel);
    KitClearScreen();
    KitDrawModel(block);
    KitPresent();
    const Rgb face = PixelAt(kWidth / 2, kHeight / 2);
    EXPECT_GT(face[0], 200) << "the block is not in the middle of the picture";
    if (samples[0] == '4') {
      EXPECT_GE(BlendedEdgePixels(), 5);
    } else {
      EXPECT_EQ(BlendedEdgePixels(), 0);
    }
    KitEnd();
  }
  unsetenv("PUCHIMERAN_MULTISAMPLE");
}

// A frame whose draw list, texts and lines are those of the frame before is shown without a
// new render, and still shows the picture; a moved instance or a new text renders. Run twice:
// as this software renderer does it (a swap keeps the back buffer, which then already shows
// the picture), and as on graphics hardware, where the picture is kept in the draw-area
// framebuffer and copied into the window; a frame drawn straight into the window is rendered
// once more into that framebuffer.
TEST(UnchangedFrame, IsShownAgainWithoutRendering) {
  struct Step {
    const char* what;
    float moveX;       // the block moved this far along x first
    const char* text;  // drawn top left, or none
    bool renders;      // where a swap keeps the back buffer
    bool rendersElsewhere;
  };
  // clang-format off
  const Step steps[] = {
      {"first frame",      0.0f, nullptr, true,  true},
      {"same again",       0.0f, nullptr, false, true},
      {"and again",        0.0f, nullptr, false, false},
      {"block moved",      4.0f, nullptr, true,  true},
      {"same again",       0.0f, nullptr, false, true},
      {"and again",        0.0f, nullptr, false, false},
      {"a text added",     0.0f, "1234",  true,  true},
      {"same again",       0.0f, "1234",  false, true},
      {"the text changed", 0.0f, "1235",  true,  true},
      {"the text gone",    0.0f, nullptr, true,  true},
      {"same again",       0.0f, nullptr, false, true},
      {"and again",        0.0f, nullptr, false, false},
  };
  // clang-format on
  for (const bool kept : {true, false}) {
    SCOPED_TRACE(kept ? "back buffer kept" : "back buffer lost");
    const ModelHandle block = StartWithBlock();
    ASSERT_NE(block, kNoModel);
    platform::Device& device = *platform::Kit().device;
    if (!kept) {
      ASSERT_TRUE(platform::ForgetKeptBackBuffer(device));
    }
    Vector at = AheadOfCamera(20.0f);
    std::uint64_t rendered = 0;
    for (const Step& step : steps) {
      SCOPED_TRACE(step.what);
      at.x += step.moveX;
      KitClearScreen();
      KitSetModelPosition(block, at);
      KitDrawModel(block);
      if (step.text != nullptr) {
        KitDrawText(10, 10, step.text, KitRgb(255, 255, 255), KitRgb(0, 0, 0));
      }
      KitPresent();
      const std::uint64_t now = platform::RenderedFrames(device);
      EXPECT_EQ(now - rendered, (kept ? step.renders : step.rendersElsewhere) ? 1u : 0u);
      rendered = now;
      // Whether rendered or not, the picture shows the block where it now is.
      const int blockX = at.x == 0.0f ? kWidth / 2 : kWidth / 2 + 83;
      EXPECT_GT(PixelAt(blockX, kHeight / 2)[0], 200);
      EXPECT_EQ(PixelAt(at.x == 0.0f ? kWidth / 2 + 83 : kWidth / 2, kHeight / 2), kClear);
    }
    KitEnd();
  }
}

}  // namespace
