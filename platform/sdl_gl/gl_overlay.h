// The frame's world lines and screen text on OpenGL 3.3 core: lines go into the 3D scene with
// depth testing, text goes on top at draw-area pixel positions (y down from the top-left),
// rendered with SDL2_ttf in a Japanese Gothic face with an outline in the edge colour.
// Rendered strings are cached, so an unchanged overlay costs no rasterising per frame.
#pragma once

#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/sdl_gl/text_cache.h"

typedef struct _TTF_Font TTF_Font;

namespace platform {

class GlOverlay {
 public:
  GlOverlay() = default;
  GlOverlay(const GlOverlay&) = delete;
  GlOverlay& operator=(const GlOverlay&) = delete;
  ~GlOverlay();

  // Needs a current OpenGL 3.3 core context. False, with the reason in `error`, when the
  // shaders cannot be built. A missing font is not a failure: text is then left out.
  bool Create(std::string* error);
  void Destroy();

  // Draws into the currently bound framebuffer of the draw-area size.
  void Draw(const FrameScene& scene, int drawWidth, int drawHeight);

  // Rasterisations so far (cache misses), for tests.
  unsigned long long Rasterised() const { return cache_.Misses(); }

 private:
  struct Texture {
    unsigned id = 0;
    int width = 0;
    int height = 0;
  };

  void DrawLines(const FrameScene& scene, int drawWidth, int drawHeight);
  void DrawTexts(const FrameScene& scene, int drawWidth, int drawHeight);
  bool OpenFont(int pixelSize);
  // The cached texture for the text, rasterised on a miss; nullptr when it cannot be drawn.
  const Texture* TextTexture(const TextKey& key);
  bool Rasterise(const TextKey& key, Texture& texture);

  unsigned lineProgram_ = 0;
  unsigned lineArray_ = 0;
  unsigned lineBuffer_ = 0;
  int lineTransform_ = -1;
  std::vector<float> lineVertices_;

  unsigned textProgram_ = 0;
  unsigned textArray_ = 0;
  int textRect_ = -1;
  int textArea_ = -1;

  bool ttfStarted_ = false;
  bool fontMissing_ = false;  // reported once; the game runs on without text
  int fontPixelSize_ = 0;
  TTF_Font* font_ = nullptr;
  TTF_Font* edgeFont_ = nullptr;  // the same face with a one-pixel outline
  std::string textBuffer_;        // a NUL-terminated copy for SDL_ttf, reserved ahead
  TextCache<Texture> cache_{256};
};

}  // namespace platform
