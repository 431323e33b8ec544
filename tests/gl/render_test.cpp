// The model renderer in a real OpenGL context (run under Xvfb): what the game's camera and
// lights make of model instances, read back pixel by pixel from the draw area.
//
// With PUCHIMERAN_SCREENSHOT_DIR set, the scene test also writes game_scene.ppm there.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/game_view.h"
#include "platform/kit.h"
#include "platform/kit_context.h"
#include "platform/sdl_gl/sdl_device.h"
#include "platform/sdl_gl/sdl_device_probe.h"
#include "tests/support/allocation_counter.h"

namespace {

using Rgb = std::array<int, 3>;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

std::string SourcePath(const std::string& relative) {
  return std::string(PUCHIMERAN_SOURCE_DIR) + "/" + relative;
}

// The game's start-up, on a window of the given draw-area size. Xvfb resets itself when its
// last client leaves, and refuses connections for a moment while it does; the previous test's
// window was that last client, so opening is tried a few times.
void StartKit(int width, int height, int windowWidth = 0, int windowHeight = 0) {
  int opened = -1;
  for (int attempt = 0; attempt < 50 && opened != 0; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    platform::InstallDevice(platform::CreateSdlDevice());
    game_view::SetClearColour();
    KitSetScreenMode(width, height, 32, 60);
    KitSetWindowClientSize(windowWidth > 0 ? windowWidth : width,
                           windowHeight > 0 ? windowHeight : height);
    game_view::SetStretchFilter();
    opened = KitInit();
  }
  ASSERT_EQ(opened, 0) << "no OpenGL window (is DISPLAY set?)";
  KitSetDrawTarget(kKitDrawTargetBackBuffer);
  game_view::SetCameraAndLight();
}

// Where the game's camera shows a world point, worked out from the camera's description alone
// (position, 0.2 rad tilt, 60 degree vertical field of view, left-handed), not from the
// renderer's matrices.
std::array<int, 2> ScreenOf(Vector p, int width = kWidth, int height = kHeight) {
  const float tilt = game_view::kCameraTilt;
  const Vector& eye = game_view::kCameraPosition;
  const float dx = p.x - eye.x, dy = p.y - eye.y, dz = p.z - eye.z;
  const float forward = -dy * std::sin(tilt) + dz * std::cos(tilt);
  const float up = dy * std::cos(tilt) + dz * std::sin(tilt);
  const float right = dx;
  const float f = 1.0f / std::tan(3.14159265f / 6.0f);
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  const float ndcX = right / forward * f / aspect;
  const float ndcY = up / forward * f;
  return {static_cast<int>(std::lround((ndcX + 1.0f) * 0.5f * width)),
          static_cast<int>(std::lround((1.0f - ndcY) * 0.5f * height))};
}

// A point `distance` along the camera's view direction: the centre of the picture.
Vector AheadOfCamera(float distance) {
  const Vector& eye = game_view::kCameraPosition;
  return Vector{eye.x, eye.y - distance * std::sin(game_view::kCameraTilt),
                eye.z + distance * std::cos(game_view::kCameraTilt)};
}

Rgb PixelAt(int x, int y) {
  std::uint8_t rgba[4] = {};
  EXPECT_TRUE(platform::ReadDrawArea(*platform::Kit().device, x, y, 1, 1, rgba));
  return {rgba[0], rgba[1], rgba[2]};
}

Rgb PixelOf(Vector p) {
  const auto [x, y] = ScreenOf(p);
  return PixelAt(x, y);
}

void ExpectNear(const Rgb& actual, const Rgb& expected, int tolerance = 4) {
  for (int c = 0; c < 3; ++c) {
    EXPECT_NEAR(actual[c], expected[c], tolerance)
        << "channel " << c << " of (" << actual[0] << ", " << actual[1] << ", " << actual[2] << ")";
  }
}

const Rgb kClear{game_view::kClearColour[0], game_view::kClearColour[1],
                 game_view::kClearColour[2]};

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override { StartKit(kWidth, kHeight); }
  void TearDown() override { KitEnd(); }

  // A block instance at scale 20 (reaching 1 unit from its centre) coloured as the game colours
  // armed blocks and shots: one colour for all four material colours of material 0.
  ModelHandle ColouredBlock(ModelHandle source, Vector at, ColourF colour) {
    const ModelHandle block = KitDuplicateModel(source);
    KitSetModelScale(block, Vector{20.0f, 20.0f, 20.0f});
    KitSetModelPosition(block, at);
    KitSetMaterialDiffuse(block, 0, colour);
    KitSetMaterialAmbient(block, 0, colour);
    KitSetMaterialSpecular(block, 0, colour);
    KitSetMaterialEmissive(block, 0, colour);
    return block;
  }
};

// The front face (facing the camera, normal -z) gets no light from straight above: ambient and
// emissive only. The top face gets the directional light too, so it is brighter.
TEST_F(RenderTest, BlockShowsItsMaterialColourWhereTheCameraProjectsIt) {
  const ModelHandle source = KitLoadModel(SourcePath("data/model/block.mqo"));
  ASSERT_NE(source, kNoModel);
  const Vector centre = AheadOfCamera(20.0f);
  const ColourF colour{0.4f, 0.2f, 0.1f, 1.0f};
  ColouredBlock(source, centre, colour);
  const ModelHandle right = ColouredBlock(source, Vector{4.0f, centre.y, centre.z}, colour);
  KitSetMaterialEmissive(right, 0, KitColourF(0.0f, 0.5f, 0.0f, 1.0f));

  KitClearScreen();
  for (ModelHandle h = 1; h <= right; ++h) KitDrawModel(h);
  KitPresent();

  const platform::LightState& light = platform::Kit().light;
  auto front = [&](float c, float emissive) {
    return static_cast<int>(std::lround(
        std::min(1.0f, (light.globalAmbient.r + light.ambient.r) * c + emissive) * 255.0f));
  };
  ExpectNear(PixelAt(kWidth / 2, kHeight / 2),
             {front(0.4f, 0.4f), front(0.2f, 0.2f), front(0.1f, 0.1f)});
  // Right of centre, as x grows to the right in a left-handed world seen along +z.
  ExpectNear(PixelOf(Vector{4.0f, centre.y, centre.z - 1.0f}),
             {front(0.4f, 0.0f), front(0.2f, 0.5f), front(0.1f, 0.0f)});
  // Left of the block and above it: the clear colour.
  ExpectNear(PixelOf(Vector{-3.0f, centre.y, centre.z}), kClear, 0);
  ExpectNear(PixelOf(Vector{0.0f, centre.y + 3.0f, centre.z}), kClear, 0);
  // The top face, seen from above, is lit by the light shining straight down.
  const Rgb top = PixelOf(Vector{0.0f, centre.y + 1.0f, centre.z + 0.5f});
  EXPECT_GT(top[0], PixelAt(kWidth / 2, kHeight / 2)[0] + 40);
}

// A window of the draw area's size is drawn into directly; any other size gets the draw area
// scaled into it. Either way the draw area reads back the same.
TEST(RenderWindow, TheDrawAreaReadsTheSameWhateverTheWindowSize) {
  const std::array<int, 2> windows[] = {{kWidth, kHeight}, {800, 600}, {kWidth, 400}};
  Rgb first{};
  for (const auto& [width, height] : windows) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    StartKit(kWidth, kHeight, width, height);
    const ModelHandle block = KitLoadModel(SourcePath("data/model/block.mqo"));
    ASSERT_NE(block, kNoModel);
    KitSetModelScale(block, Vector{20.0f, 20.0f, 20.0f});
    KitSetModelPosition(block, AheadOfCamera(20.0f));
    KitClearScreen();
    KitDrawModel(block);
    KitPresent();
    const Rgb centre = PixelAt(kWidth / 2, kHeight / 2);
    if (width == kWidth && height == kHeight) first = centre;
    EXPECT_GT(centre[0], 100);  // the block's light grey front face
    ExpectNear(centre, first, 0);
    ExpectNear(PixelAt(10, 10), kClear, 0);
    ExpectNear(PixelAt(kWidth - 10, kHeight - 10), kClear, 0);
    KitEnd();
  }
}

TEST_F(RenderTest, HiddenInstancesAndEarlierStatesAreNotWhatIsShown) {
  KitLoadModel(SourcePath("data/model/block.mqo"));
  const Vector centre = AheadOfCamera(20.0f);
  const ModelHandle hidden = ColouredBlock(0, centre, {1.0f, 0.0f, 0.0f, 1.0f});
  const ModelHandle moved = ColouredBlock(0, Vector{-4.0f, centre.y, centre.z}, {0, 1, 0, 1});
  KitSetModelVisible(hidden, 0);

  KitClearScreen();
  KitDrawModel(hidden);
  KitDrawModel(moved);
  // Moved after it was drawn: the frame shows it where it was drawn.
  KitSetModelPosition(moved, Vector{4.0f, centre.y, centre.z});
  KitPresent();

  ExpectNear(PixelAt(kWidth / 2, kHeight / 2), kClear, 0);
  EXPECT_GT(PixelOf(Vector{-4.0f, centre.y, centre.z - 1.0f})[1], 100);
  ExpectNear(PixelOf(Vector{4.0f, centre.y, centre.z - 1.0f}), kClear, 0);
}

// Faces are drawn from the front only: the textured panel faces the camera as modelled and
// disappears when turned round. Its texture (red left half, green right half) comes from the
// model's folder; the second panel's texture is missing, so it shows its plain blue.
TEST_F(RenderTest, TexturedFacesShowTheirPictureAndBackFacesAreCulled) {
  const ModelHandle panel = KitLoadModel(SourcePath("tests/data/models/textured_quad.mqo"));
  ASSERT_NE(panel, kNoModel);
  const Vector centre = AheadOfCamera(15.0f);
  KitSetModelPosition(panel, centre);

  KitClearScreen();
  KitDrawModel(panel);
  KitPresent();
  const Rgb left = PixelOf(Vector{centre.x - 0.5f, centre.y, centre.z});
  const Rgb right = PixelOf(Vector{centre.x + 0.5f, centre.y, centre.z});
  const Rgb lost = PixelOf(Vector{centre.x + 3.0f, centre.y, centre.z});
  EXPECT_GT(left[0], 60);
  EXPECT_LT(left[1], 10);
  EXPECT_GT(right[1], 60);
  EXPECT_LT(right[0], 10);
  // Ambient light is grey; the blue is the material's own glow.
  EXPECT_GT(lost[2], lost[0] + 100);

  KitSetModelRotation(panel, Vector{0.0f, 3.14159265f, 0.0f});
  KitClearScreen();
  KitDrawModel(panel);
  KitPresent();
  ExpectNear(PixelAt(kWidth / 2, kHeight / 2), kClear, 0);
}

// Sixteen thousand debris pieces in one frame, every one of them where it was put.
TEST_F(RenderTest, SixteenThousandInstancesRenderInOneFrame) {
  const ModelHandle source = KitLoadModel(SourcePath("data/model/block.mqo"));
  std::vector<ModelHandle> pieces;
  for (int i = 0; i < 16000; ++i) {
    const ModelHandle piece = KitDuplicateModel(source);
    KitSetModelScale(piece, Vector{4.0f, 4.0f, 4.0f});
    pieces.push_back(piece);
  }
  ASSERT_EQ(pieces.back(), 16000);
  // 160 columns by 100 rows on a wall 60 units away, 0.5 apart.
  KitClearScreen();
  for (int i = 0; i < 16000; ++i) {
    const int column = i % 160, row = i / 160;
    KitSetModelPosition(pieces[i],
                        Vector{(column - 79.5f) * 0.5f, 5.0f + (row - 49.5f) * 0.5f, 60.0f});
    KitDrawModel(pieces[i]);
  }
  ASSERT_EQ(platform::Kit().drawList.models.size(), 16000u);
  KitPresent();
  // The first and the last piece drawn, one in the middle, and the background beside the wall.
  for (int i : {0, 15999, 8080}) {
    const Vector at = {((i % 160) - 79.5f) * 0.5f, 5.0f + ((i / 160) - 49.5f) * 0.5f, 59.6f};
    const auto [x, y] = ScreenOf(at);
    if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) continue;
    EXPECT_NE(PixelAt(x, y), kClear) << "piece " << i;
  }
  EXPECT_EQ(PixelOf(Vector{-44.0f, 5.0f, 60.0f}), kClear);
}

// Once the first frame has uploaded the meshes and sized the instance buffer, frames of
// 16,000 pieces make no allocation of ours (the renderer reuses its buffer and its arrays).
TEST_F(RenderTest, FramesAfterTheFirstAllocateNothing) {
  const ModelHandle source = KitLoadModel(SourcePath("data/model/block.mqo"));
  for (int i = 0; i < 16000; ++i) {
    const ModelHandle piece = KitDuplicateModel(source);
    KitSetModelScale(piece, Vector{4.0f, 4.0f, 4.0f});
    KitSetModelPosition(piece, Vector{(i % 100 - 50) * 0.5f, 5.0f, 20.0f + i / 100 * 0.5f});
  }
  auto frame = [] {
    KitClearScreen();
    for (ModelHandle h = 1; h <= 16000; ++h) {
      KitSetModelRotation(h, Vector{0.01f * h, 0.0f, 0.0f});
      KitDrawModel(h);
    }
    KitPresent();
  };
  frame();
  frame();
  allocation_counter::Scope scope;
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(scope.Allocations(), 0);
}

// Leaving out hidden instances changes nothing on the screen. A dense burst of tumbling pieces
// behind a full field of blocks, coloured armed blocks and the ship among them (a mesh that
// cannot hide others), and pieces beside the picture and nearer than the near plane: drawn
// once with every instance and once leaving out the hidden ones, the two pictures are the same
// pixel for pixel, and most pieces were left out: single-sampled, and with 4 samples a pixel
// (where a pixel's samples lie away from its centre, and a piece that misses the centre may still
// colour a sample).
enum class Burst { kTumbling, kFresh };

void ExpectTheSamePictureLeavingOut(Burst burst, std::size_t leastLeftOut, int leastRed) {
  constexpr int kPieces = 6000;
  struct Picture {
    std::vector<std::uint8_t> rgba;
    std::size_t leftOut = 0;
  };
  auto draw = [burst](const char* mode) {
    setenv("PUCHIMERAN_HIDDEN_INSTANCES", mode, 1);
    Picture picture;
    StartKit(kWidth, kHeight);
    const ModelHandle block = KitLoadModel(SourcePath("data/model/block.mqo"));
    const ModelHandle ship = KitLoadModel(SourcePath("data/model/player.mqo"));
    EXPECT_NE(block, kNoModel);
    EXPECT_NE(ship, kNoModel);
    std::uint32_t seed = 11;
    auto unit = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<float>(seed >> 8 & 0xFFFF) / 32767.5f - 1.0f;
    };
    KitClearScreen();
    for (int i = 0; i < (burst == Burst::kFresh ? 8 : 56); ++i) {
      const ModelHandle b = KitDuplicateModel(block);
      KitSetModelScale(b, Vector{20, 20, 20});
      KitSetModelPosition(b, Vector{2.0f * std::round(3.0f * unit()), 5.0f, 100.0f - 2.0f * i});
      if (i % 7 == 3) {
        for (auto set : {KitSetMaterialDiffuse, KitSetMaterialAmbient, KitSetMaterialSpecular,
                         KitSetMaterialEmissive}) {
          set(b, 0, ColourF{1, 0, 0, 1});
        }
      }
      KitDrawModel(b);
    }
    for (int i = 0; i < kPieces; ++i) {
      const ModelHandle piece = KitDuplicateModel(block);
      KitSetModelScale(piece, Vector{4, 4, 4});
      const float z = 8.0f + 90.0f * static_cast<float>(i / 125) / 47.0f;
      Vector at{2.0f * std::round(3.0f * unit()) + unit(), 5.0f + unit() - 1.5f * (unit() + 1),
                z + unit()};
      if (burst == Burst::kFresh) {
        // A few updates after the burst, not turned yet: 5 x 5 x 5 pieces 0.4 apart, drifting.
        const int b = i / 125, cell = i % 125;
        const float drift = 0.05f;
        at = Vector{
            2.0f * static_cast<float>(b % 7 - 3) - 1.0f + 0.4f * (cell / 25) + drift * unit(),
            4.0f + 0.4f * (cell / 5 % 5) + drift * unit(),
            4.0f + 2.0f * b - 1.0f + 0.4f * (cell % 5) + drift * unit()};
      }
      if (i % 500 == 0) at = Vector{40.0f, 5.0f, 10.0f};  // beside the picture
      if (i % 500 == 1) at = Vector{0.0f, 10.0f, -6.9f};  // at the eye
      KitSetModelPosition(piece, at);
      if (burst == Burst::kTumbling) {
        KitSetModelRotation(piece, Vector{3 * unit(), 3 * unit(), 3 * unit()});
      }
      KitDrawModel(piece);
    }
    KitSetModelPosition(ship, Vector{0.0f, 5.0f, 3.0f});
    KitDrawModel(ship);
    KitPresent();
    picture.rgba.resize(static_cast<std::size_t>(kWidth) * kHeight * 4);
    EXPECT_TRUE(platform::ReadDrawArea(*platform::Kit().device, 0, 0, kWidth, kHeight,
                                       picture.rgba.data()));
    picture.leftOut = platform::LeftOutInstances(*platform::Kit().device);
    KitEnd();
    return picture;
  };
  const Picture all = draw("draw");
  const Picture some = draw("leave-out");
  unsetenv("PUCHIMERAN_HIDDEN_INSTANCES");
  EXPECT_EQ(all.leftOut, 0u);
  EXPECT_GT(some.leftOut, leastLeftOut);
  ASSERT_EQ(all.rgba.size(), some.rgba.size());
  int differing = 0, shown = 0, red = 0;
  for (std::size_t i = 0; i < all.rgba.size(); i += 4) {
    if (std::memcmp(&all.rgba[i], &some.rgba[i], 3) != 0) ++differing;
    const Rgb p{all.rgba[i], all.rgba[i + 1], all.rgba[i + 2]};
    if (p != kClear) ++shown;
    if (p[0] > 150 && p[1] < 60 && p[2] < 60) ++red;
  }
  EXPECT_EQ(differing, 0) << "pixels that differ once hidden instances are left out";
  // Not an empty picture: the field, the burst and the red blocks take much of it.
  EXPECT_GT(shown, kWidth * kHeight / 8);
  EXPECT_GE(red, leastRed);
}

TEST(RenderHidden, LeavingOutHiddenInstancesKeepsThePictureExactly) {
  struct Case {
    const char* samples;
    Burst burst;
    std::size_t leastLeftOut;  // with more samples, fewer pixels count as covered
    int leastRed;              // pixels of the red blocks in the field
  };
  const Case cases[] = {{"0", Burst::kTumbling, 3000, 200},
                        {"4", Burst::kTumbling, 2000, 200},
                        {"0", Burst::kFresh, 500, 0},
                        {"4", Burst::kFresh, 150, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("PUCHIMERAN_MULTISAMPLE=") + c.samples +
                 (c.burst == Burst::kFresh ? ", fresh bursts" : ", tumbling pieces"));
    setenv("PUCHIMERAN_MULTISAMPLE", c.samples, 1);
    ExpectTheSamePictureLeavingOut(c.burst, c.leastLeftOut, c.leastRed);
  }
  unsetenv("PUCHIMERAN_MULTISAMPLE");
}

// A look at the game's scene: blocks in the seven lanes, a burst of debris, the ship, and armed
// blocks in the four colours. Checked loosely here; the picture is for a person to look at.
TEST(RenderScene, GameSceneReadsWell) {
  constexpr int kSceneWidth = 960, kSceneHeight = 500;
  StartKit(kSceneWidth, kSceneHeight);
  const ModelHandle block = KitLoadModel(SourcePath("data/model/block.mqo"));
  const ModelHandle ship = KitLoadModel(SourcePath("data/model/player.mqo"));
  ASSERT_NE(block, kNoModel);
  ASSERT_NE(ship, kNoModel);
  KitClearScreen();
  for (int lane = 0; lane < 7; ++lane) {
    const ModelHandle b = KitDuplicateModel(block);
    KitSetModelScale(b, Vector{20, 20, 20});
    KitSetModelPosition(b, Vector{2.0f * (lane - 3), 5.0f, 20.0f + 12.0f * lane});
    KitDrawModel(b);
  }
  const ColourF armed[4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0.5f, 1, 1}, {1, 1, 0, 1}};
  for (int k = 0; k < 4; ++k) {
    const ModelHandle a = KitDuplicateModel(block);
    KitSetModelScale(a, Vector{15, 15, 15});
    KitSetModelPosition(a, Vector{-5.0f + 3.0f * k, 5.0f, 14.0f});
    KitSetModelRotation(a, Vector{0.3f * k, 0.5f, 0.2f});
    for (auto set : {KitSetMaterialDiffuse, KitSetMaterialAmbient, KitSetMaterialSpecular,
                     KitSetMaterialEmissive}) {
      set(a, 0, armed[k]);
    }
    KitDrawModel(a);
  }
  std::uint32_t seed = 7;
  auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8 & 0xFF; };
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 5; ++j) {
      for (int k = 0; k < 5; ++k) {
        const ModelHandle piece = KitDuplicateModel(block);
        KitSetModelScale(piece, Vector{4, 4, 4});
        KitSetModelPosition(piece, Vector{-3.0f + 0.5f * i + (next() - 128) / 127.0f,
                                          4.2f + 0.5f * j, 10.0f + 0.5f * k});
        KitSetModelRotation(piece, Vector{next() / 40.0f, next() / 40.0f, next() / 40.0f});
        KitDrawModel(piece);
      }
    }
  }
  KitSetModelPosition(ship, Vector{0.0f, 5.0f, 0.0f});
  KitDrawModel(ship);
  KitPresent();

  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kSceneWidth) * kSceneHeight * 4);
  ASSERT_TRUE(platform::ReadDrawArea(*platform::Kit().device, 0, 0, kSceneWidth, kSceneHeight,
                                     rgba.data()));
  // The ship's engine glows orange where the ship sits.
  const auto [sx, sy] = ScreenOf(Vector{0.0f, 5.05f, -0.45f}, kSceneWidth, kSceneHeight);
  const std::uint8_t* engine = &rgba[(static_cast<std::size_t>(sy) * kSceneWidth + sx) * 4];
  EXPECT_GT(engine[0], 200);
  EXPECT_GT(engine[0], engine[2] + 80);
  if (const char* folder = std::getenv("PUCHIMERAN_SCREENSHOT_DIR")) {
    std::ofstream out(std::string(folder) + "/game_scene.ppm", std::ios::binary);
    out << "P6\n" << kSceneWidth << ' ' << kSceneHeight << "\n255\n";
    for (std::size_t i = 0; i < rgba.size(); i += 4)
      out.write(reinterpret_cast<char*>(&rgba[i]), 3);
  }
  KitEnd();
}

}  // namespace
