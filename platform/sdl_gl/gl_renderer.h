// Renders a finished frame with OpenGL 3.3 core: the scene goes into a framebuffer of the
// draw-area size, which is then scaled to the window's drawable size, kept in proportion and
// centred, sampled nearest-neighbour or linear. While the window's drawable size equals the draw
// area, the scene goes straight into the window instead: that copy costs a software renderer a
// few milliseconds a frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/device.h"
#include "platform/sdl_gl/gl_model_renderer.h"
#include "platform/sdl_gl/gl_overlay.h"  // overlay

namespace platform {

class GlRenderer {
 public:
  GlRenderer() = default;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;
  ~GlRenderer();

  // Needs a current OpenGL 3.3 core context. False, with the reason in `error`, on failure.
  bool Create(int drawWidth, int drawHeight, bool nearestFilter, std::string* error);
  void Destroy();

  // Draws the scene into the draw-area framebuffer and scales it into the window's default
  // framebuffer of the given drawable size, or draws it straight into the window when that is
  // the draw area's size. The caller swaps buffers.
  void Render(const FrameScene& scene, int windowWidth, int windowHeight);

  // Reads a rectangle of the last rendered draw area, top-left origin, 4 bytes RGBA per pixel, rows
  // from the top. For tests and screenshots; false when it lies outside the draw area. A frame
  // drawn straight into the window is read from its back buffer, also after the swap: Mesa's
  // software renderer keeps it (other drivers need not).
  bool ReadDrawArea(int x, int y, int width, int height, std::uint8_t* rgba) const;

 private:
  void ScaleIntoWindow(int windowWidth, int windowHeight);

  unsigned framebuffer_ = 0;
  unsigned colourBuffer_ = 0;
  unsigned depthBuffer_ = 0;
  int drawWidth_ = 0;
  int drawHeight_ = 0;
  bool nearestFilter_ = true;
  bool windowHasDepth_ = false;  // the window has a 24-bit depth buffer to draw into
  bool drawnToWindow_ = false;   // the last frame went straight into the window
  GlModelRenderer models_;
  std::unique_ptr<GlOverlay> overlay_;  // overlay: world lines and screen text
};

// Where a picture of draw size lands inside a window: kept in proportion and centred.
struct Viewport {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};
Viewport FitPicture(int drawWidth, int drawHeight, int windowWidth, int windowHeight);

}  // namespace platform
