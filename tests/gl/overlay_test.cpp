// The overlay on a real OpenGL context: outlined text at draw-area pixel positions, drawn from
// the cache once rendered, and world lines depth-tested in the scene.
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sdl_gl/gl_overlay.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

class Overlay : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    window_ = SDL_CreateWindow("overlay", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    context_ = SDL_GL_CreateContext(window_);
    ASSERT_NE(context_, nullptr) << SDL_GetError();
    // A draw area of its own, as the renderer gives the overlay.
    glGenRenderbuffers(2, buffers_.data());
    glBindRenderbuffer(GL_RENDERBUFFER, buffers_[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers_[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kWidth, kHeight);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers_[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              buffers_[1]);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    std::string error;
    ASSERT_TRUE(overlay_.Create(&error)) << error;
    scene_.drawList = &list_;
    scene_.fontPixelSize = 32;
    scene_.fontStyle = 19;
    scene_.camera.position = {0.0f, 10.0f, -7.0f};
    scene_.camera.tilt = 0.2f;
  }
  void TearDown() override {
    overlay_.Destroy();
    if (framebuffer_ != 0) glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(2, buffers_.data());
    if (context_ != nullptr) SDL_GL_DeleteContext(context_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  void AddText(int x, int y, std::string_view text, Colour colour, Colour edge) {
    platform::TextDraw draw;
    draw.x = x;
    draw.y = y;
    draw.firstChar = static_cast<std::uint32_t>(list_.chars.size());
    draw.charCount = static_cast<std::uint32_t>(text.size());
    draw.colour = colour;
    draw.edgeColour = edge;
    list_.chars.insert(list_.chars.end(), text.begin(), text.end());
    list_.texts.push_back(draw);
  }

  // Clears to dark blue, draws the overlay and reads the picture back, top row first.
  // `depth` stands for the scene drawn before the overlay: 1 is nothing, 0 is a wall in front.
  void Render(double depth = 1.0) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0.0f, 0.0f, 64 / 255.0f, 1.0f);
    glClearDepth(depth);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    overlay_.Draw(scene_, kWidth, kHeight);
    pixels_.assign(kWidth * kHeight * 4, 0);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
  }
  std::array<int, 3> At(int x, int y) const {  // y down from the top
    const std::size_t i = (static_cast<std::size_t>(kHeight - 1 - y) * kWidth + x) * 4;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
  }
  // How many pixels of the rectangle are close to the colour.
  int Count(int x0, int y0, int x1, int y1, std::array<int, 3> colour) const {
    int count = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const auto p = At(x, y);
        bool close = true;
        for (int c = 0; c < 3; ++c) close = close && std::abs(p[c] - colour[c]) <= 24;
        count += close ? 1 : 0;
      }
    }
    return count;
  }

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  std::array<GLuint, 2> buffers_{};
  GLuint framebuffer_ = 0;
  platform::GlOverlay overlay_;
  platform::DrawList list_;
  platform::FrameScene scene_;
  std::vector<unsigned char> pixels_;
};

TEST_F(Overlay, WhiteTextWithABlackEdgeAtItsRow) {
  AddText(0, 96, "[C]でゲームを始めます", 0xFFFFFF, 0);
  Render();
  const int white = Count(0, 96, 400, 132, {255, 255, 255});
  const int black = Count(0, 96, 400, 132, {0, 0, 0});
  EXPECT_GT(white, 300);
  EXPECT_GT(black, 300);  // the outline
  // Nothing above or below the row, nor to the right of the text.
  EXPECT_EQ(Count(0, 0, kWidth, 94, {255, 255, 255}), 0);
  EXPECT_EQ(Count(0, 136, kWidth, kHeight, {255, 255, 255}), 0);
  EXPECT_EQ(Count(500, 90, kWidth, 140, {255, 255, 255}), 0);
}

TEST_F(Overlay, ColouredNameWithAWhiteEdge) {
  AddText(528, 32, "[主]灰色", 0x7F7F7F, 0xFFFFFF);
  Render();
  EXPECT_GT(Count(528, 32, 700, 68, {127, 127, 127}), 100);
  EXPECT_GT(Count(528, 32, 700, 68, {255, 255, 255}), 100);
  EXPECT_EQ(Count(0, 0, 520, kHeight, {127, 127, 127}), 0);
}

TEST_F(Overlay, UnchangedTextIsRasterisedOnceAndChangedTextAgain) {
  AddText(0, 0, "♪Glass harbor lights / NIMBLO☆ROOK", 0xFFFFFF, 0);
  AddText(0, 32, "high score : 0", 0xFFFFFF, 0);
  for (int frame = 0; frame < 5; ++frame) Render();
  EXPECT_EQ(overlay_.Rasterised(), 2u);
  list_.Clear();
  AddText(0, 0, "♪Glass harbor lights / NIMBLO☆ROOK", 0xFFFFFF, 0);
  AddText(0, 32, "high score : 100", 0xFFFFFF, 0);
  Render();
  EXPECT_EQ(overlay_.Rasterised(), 3u);
  // The same text in another colour is another picture.
  AddText(0, 64, "high score : 100", 0xFF0000, 0);
  Render();
  EXPECT_EQ(overlay_.Rasterised(), 4u);
  EXPECT_GT(Count(0, 64, 300, 100, {255, 0, 0}), 50);
}

// Once each line has been rendered, an unchanged overlay makes no allocation of ours.
TEST_F(Overlay, AnUnchangedOverlayAllocatesNothing) {
  AddText(0, 0, "♪Glass harbor lights / NIMBLO☆ROOK", 0xFFFFFF, 0);
  AddText(0, 96, "残り秒数 : 42", 0xFFFFFF, 0);
  AddText(528, 32, "[主]錆朱色 / 拡散弾", 0xAA574A, 0xFFFFFF);
  for (int i = 0; i < 4; ++i) list_.lines.push_back({{-6, 5, 9}, {6, 5, 9}, 0xFFFFFF});
  Render();
  allocation_counter::Scope scope;
  for (int frame = 0; frame < 3; ++frame) overlay_.Draw(scene_, kWidth, kHeight);
  EXPECT_EQ(scope.Allocations(), 0);
  EXPECT_EQ(overlay_.Rasterised(), 3u);
}

TEST_F(Overlay, WorldLinesAreProjectedAndHiddenBehindNearerGeometry) {
  // The playfield's near edge at height 5 crosses the middle of the picture left to right.
  list_.lines.push_back({{-6, 5, -1}, {6, 5, -1}, 0xFFFFFF});
  list_.lines.push_back({{-6, 5, 9}, {6, 5, 9}, 0xFFFFFF});
  Render();
  int rowsWithWhite = 0;
  for (int y = 0; y < kHeight; ++y)
    rowsWithWhite += Count(kWidth / 2, y, kWidth / 2 + 1, y + 1, {255, 255, 255}) > 0;
  EXPECT_GE(rowsWithWhite, 2);  // two separate lines cross the centre column
  EXPECT_GT(Count(0, 0, kWidth, kHeight, {255, 255, 255}), 200);
  Render(0.0);  // geometry nearer than the lines everywhere hides them
  EXPECT_EQ(Count(0, 0, kWidth, kHeight, {255, 255, 255}), 0);
}

TEST_F(Overlay, WithoutAnyFontTheTextIsLeftOutWithOneMessage) {
  // A fontconfig setup that knows no font at all.
  const test_support::TempFolder folder("overlay-fonts");
  const std::string config = (folder / "no_fonts.conf").string();
  std::FILE* file = std::fopen(config.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fputs("<?xml version=\"1.0\"?><fontconfig></fontconfig>\n", file);
  std::fclose(file);
  setenv("FONTCONFIG_FILE", config.c_str(), 1);
  AddText(0, 96, "[C]でゲームを始めます", 0xFFFFFF, 0);
  list_.lines.push_back({{-6, 5, 9}, {6, 5, 9}, 0xFFFFFF});
  testing::internal::CaptureStderr();
  Render();
  Render();
  const std::string messages = testing::internal::GetCapturedStderr();
  unsetenv("FONTCONFIG_FILE");
  EXPECT_EQ(messages,
            "puchimeran: no Japanese Gothic font was found (install fonts-ipafont-gothic); the "
            "screen text is not shown\n");
  EXPECT_EQ(Count(0, 90, kWidth, 140, {255, 255, 255}), 0);
  EXPECT_GT(Count(0, 0, kWidth, kHeight, {255, 255, 255}), 100);  // the lines still are
}

}  // namespace
