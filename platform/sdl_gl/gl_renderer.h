// Renders a finished frame with OpenGL 3.3 core: the scene goes into a framebuffer of the
// draw-area size, which is then scaled to the window's drawable size, kept in proportion and
// centred, sampled nearest-neighbour or linear. While the window's drawable size equals the draw
// area, the scene goes straight into the window instead: that copy costs a software renderer a
// few milliseconds a frame.
//
// On graphics hardware the scene is drawn multisampled (4x where the driver offers it) and
// resolved into the draw-area framebuffer; a software renderer draws it single-sampled, as
// multisampling costs it more than it gives, unless the settings ask for a sample count
// (renderer_settings.h; 0 turns it off on hardware too).
//
// A frame whose scene (draw list, texts, lines, camera, light, clear colour) is exactly the last
// rendered one's is not rendered again. A back buffer's content after a swap is undefined in
// general, so the picture is kept in the draw-area framebuffer and copied into the window; on
// a software renderer that copy costs a third of a core at 60 frames a second, so there, if a
// probe at start-up shows that a swap copies the back buffer out and leaves it as it was (as
// Mesa's software renderer does on X11), an unchanged frame leaves the back buffer alone.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/device.h"
#include "platform/sdl_gl/gl_model_renderer.h"
#include "platform/sdl_gl/gl_overlay.h"  // overlay
#include "platform/sdl_gl/renderer_settings.h"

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

  // With the window's framebuffer current and nothing shown yet: swaps twice (through `swap`)
  // to learn whether the back buffer keeps its picture after a swap. Only on a software
  // renderer; elsewhere the kept picture is copied from the draw-area framebuffer.
  void ProbeKeptBackBuffer(const std::function<void()>& swap);
  // Samples per pixel of the scene; 0 when it is drawn single-sampled.
  int Samples() const { return samples_; }

 private:
  // The backend's tests look in through these (sdl_device_probe.h).
  friend std::uint64_t RenderedFrames(Device& device);
  friend std::size_t LeftOutInstances(Device& device);
  friend bool ForgetKeptBackBuffer(Device& device);

  void ScaleIntoWindow(int windowWidth, int windowHeight);
  void CreateMultisampleBuffers(const RendererSettings& settings);
  bool SameAsKept(const FrameScene& scene) const;
  void Keep(const FrameScene& scene);

  unsigned framebuffer_ = 0;
  unsigned colourBuffer_ = 0;
  unsigned depthBuffer_ = 0;
  int drawWidth_ = 0;
  int drawHeight_ = 0;
  bool nearestFilter_ = true;
  bool windowHasDepth_ = false;  // the window has a 24-bit depth buffer to draw into
  bool drawnToWindow_ = false;   // the last frame went straight into the window
  // Multisampled colour and depth of the draw-area size, resolved into framebuffer_.
  int samples_ = 0;
  SampleArea sampleArea_;  // where in a pixel its samples lie
  unsigned multisampleFramebuffer_ = 0;
  unsigned multisampleColour_ = 0;
  unsigned multisampleDepth_ = 0;
  // The last rendered scene, to tell an unchanged frame; its lists are copied into capacity
  // that only grows.
  FrameScene keptScene_;
  DrawList keptList_;
  std::uint32_t keptGeneration_ = 0;
  bool kept_ = false;
  bool software_ = false;        // the OpenGL implementation runs on the processor
  bool backBufferKept_ = false;  // a swap leaves the back buffer's picture in place
  int shownWidth_ = 0;           // the window size the last picture was shown at
  int framesAtShownSize_ = 0;    // pictures shown at that size since it changed (up to a few)
  int shownHeight_ = 0;
  std::uint64_t renderedFrames_ = 0;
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
