#include "platform/sdl_gl/gl_renderer.h"

#include "platform/sdl_gl/gl_api.h"

#include <algorithm>

namespace platform {

Viewport FitPicture(int drawWidth, int drawHeight, int windowWidth, int windowHeight) {
  Viewport view;
  if (drawWidth <= 0 || drawHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) return view;
  // Largest size with the draw area's proportions that fits; compare cross products to stay in
  // integers.
  const long long wide = static_cast<long long>(windowWidth) * drawHeight;
  const long long tall = static_cast<long long>(windowHeight) * drawWidth;
  if (wide <= tall) {
    view.width = windowWidth;
    view.height = static_cast<int>(static_cast<long long>(windowWidth) * drawHeight / drawWidth);
  } else {
    view.height = windowHeight;
    view.width = static_cast<int>(static_cast<long long>(windowHeight) * drawWidth / drawHeight);
  }
  view.x = (windowWidth - view.width) / 2;
  view.y = (windowHeight - view.height) / 2;
  return view;
}

GlRenderer::~GlRenderer() {
  Destroy();
}

bool GlRenderer::Create(int drawWidth, int drawHeight, bool nearestFilter, std::string* error) {
  drawWidth_ = drawWidth;
  drawHeight_ = drawHeight;
  nearestFilter_ = nearestFilter;

  glGenRenderbuffers(1, &colourBuffer_);
  glBindRenderbuffer(GL_RENDERBUFFER, colourBuffer_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, drawWidth, drawHeight);
  glGenRenderbuffers(1, &depthBuffer_);
  glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, drawWidth, drawHeight);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colourBuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                            depthBuffer_);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    if (error != nullptr) *error = "the draw-area framebuffer could not be created";
    Destroy();
    return false;
  }
  // Drawing straight into the window needs a depth buffer there as fine as the framebuffer's.
  GLint depthBits = 0;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH,
                                        GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
  windowHasDepth_ = depthBits >= 24;
  if (!models_.Create(error)) {
    Destroy();
    return false;
  }
  // overlay: world lines and screen text, drawn after the 3D scene.
  overlay_ = std::make_unique<GlOverlay>();
  if (!overlay_->Create(error)) {
    Destroy();
    return false;
  }
  return true;
}

void GlRenderer::Destroy() {
  overlay_.reset();  // overlay
  models_.Destroy();
  if (framebuffer_ != 0) glDeleteFramebuffers(1, &framebuffer_);
  if (colourBuffer_ != 0) glDeleteRenderbuffers(1, &colourBuffer_);
  if (depthBuffer_ != 0) glDeleteRenderbuffers(1, &depthBuffer_);
  framebuffer_ = colourBuffer_ = depthBuffer_ = 0;
}

void GlRenderer::Render(const FrameScene& scene, int windowWidth, int windowHeight) {
  drawnToWindow_ = windowHasDepth_ && windowWidth == drawWidth_ && windowHeight == drawHeight_;
  glBindFramebuffer(GL_FRAMEBUFFER, drawnToWindow_ ? 0 : framebuffer_);
  glViewport(0, 0, drawWidth_, drawHeight_);
  glClearColor(scene.clearColour[0] / 255.0f, scene.clearColour[1] / 255.0f,
               scene.clearColour[2] / 255.0f, scene.clearColour[3] / 255.0f);
  glClearDepth(1.0);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // The camera's matrices for this frame; the world lines use them too.
  const SceneMatrices matrices = MatricesFor(scene.camera, drawWidth_, drawHeight_);
  models_.Draw(scene, matrices);

  // overlay: world lines in the scene with depth testing, then the text on top.
  if (overlay_ != nullptr) overlay_->Draw(scene, drawWidth_, drawHeight_);

  if (!drawnToWindow_) ScaleIntoWindow(windowWidth, windowHeight);
}

// Scales the finished picture into the window; the bars around it are black.
void GlRenderer::ScaleIntoWindow(int windowWidth, int windowHeight) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glViewport(0, 0, windowWidth, windowHeight);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  const Viewport view = FitPicture(drawWidth_, drawHeight_, windowWidth, windowHeight);
  glBlitFramebuffer(0, 0, drawWidth_, drawHeight_, view.x, view.y, view.x + view.width,
                    view.y + view.height, GL_COLOR_BUFFER_BIT,
                    nearestFilter_ ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool GlRenderer::ReadDrawArea(int x, int y, int width, int height, std::uint8_t* rgba) const {
  if (framebuffer_ == 0 || x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > drawWidth_ ||
      y + height > drawHeight_) {
    return false;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, drawnToWindow_ ? 0 : framebuffer_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // OpenGL counts rows from the bottom: read upward, then hand the rows out top first.
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  glReadPixels(x, drawHeight_ - y - height, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
    std::swap_ranges(rgba + top * rowBytes, rgba + (top + 1) * rowBytes, rgba + bottom * rowBytes);
  }
  return true;
}

}  // namespace platform
