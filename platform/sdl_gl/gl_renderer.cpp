#include "platform/sdl_gl/gl_renderer.h"

#include "platform/sdl_gl/gl_api.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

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

namespace {

// A renderer that runs on the processor: llvmpipe, softpipe, swrast, SwiftShader.
bool IsSoftwareRenderer() {
#ifdef __EMSCRIPTEN__
  // WebGL names itself "WebKit WebGL" whatever draws: the page asks the browser (page.js).
  if (EM_ASM_INT({ return Module['softwareWebGL'] ? Module['softwareWebGL']() : 0; }) != 0) {
    return true;
  }
#endif
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (name == nullptr) return true;
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* software : {"llvmpipe", "softpipe", "swrast", "swiftshader"}) {
    if (lower.find(software) != std::string::npos) return true;
  }
  return false;
}

// Samples per pixel for the scene: as the settings ask, else 4 on graphics hardware and none on
// a software renderer; never more than the driver offers.
int WantedSamples(bool software, const RendererSettings& settings) {
  int wanted = software ? 0 : 4;
  if (settings.samples != RendererSettings::kDriversChoice) wanted = settings.samples;
  GLint most = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  wanted = std::min(wanted, static_cast<int>(most));
  return wanted >= 2 ? wanted : 0;
}

// The box around the sample positions of the bound multisampled framebuffer's pixels; the whole
// pixel where the driver does not say.
SampleArea SampleAreaOfBoundFramebuffer(int samples) {
  SampleArea area{glm::vec2(1.0f), glm::vec2(0.0f)};
  for (int i = 0; i < samples; ++i) {
    GLfloat at[2] = {-1.0f, -1.0f};
    if (!GlSamplePosition(static_cast<unsigned>(i), at) ||
        !(at[0] >= 0.0f && at[0] <= 1.0f && at[1] >= 0.0f && at[1] <= 1.0f)) {
      return SampleArea{glm::vec2(0.0f), glm::vec2(1.0f)};
    }
    area.low = glm::min(area.low, glm::vec2(at[0], at[1]));
    area.high = glm::max(area.high, glm::vec2(at[0], at[1]));
  }
  return samples > 0 ? area : SampleArea{};
}

template <typename T>
bool SameItems(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

}  // namespace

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
  software_ = IsSoftwareRenderer();
  const RendererSettings settings = RendererSettingsFromEnvironment();
  CreateMultisampleBuffers(settings);
  models_.Configure(software_, settings, sampleArea_);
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

// Without them (a driver that offers no multisampling, or refuses this size) the scene is drawn
// single-sampled.
void GlRenderer::CreateMultisampleBuffers(const RendererSettings& settings) {
  samples_ = WantedSamples(software_, settings);
  sampleArea_ = SampleArea{};
  if (samples_ == 0) return;
  glGenRenderbuffers(1, &multisampleColour_);
  glBindRenderbuffer(GL_RENDERBUFFER, multisampleColour_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, drawWidth_, drawHeight_);
  glGenRenderbuffers(1, &multisampleDepth_);
  glBindRenderbuffer(GL_RENDERBUFFER, multisampleDepth_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH24_STENCIL8, drawWidth_,
                                   drawHeight_);
  glGenFramebuffers(1, &multisampleFramebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, multisampleFramebuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                            multisampleColour_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                            multisampleDepth_);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (complete) sampleArea_ = SampleAreaOfBoundFramebuffer(samples_);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (complete) return;
  glDeleteFramebuffers(1, &multisampleFramebuffer_);
  glDeleteRenderbuffers(1, &multisampleColour_);
  glDeleteRenderbuffers(1, &multisampleDepth_);
  multisampleFramebuffer_ = multisampleColour_ = multisampleDepth_ = 0;
  samples_ = 0;
}

void GlRenderer::Destroy() {
  overlay_.reset();  // overlay
  models_.Destroy();
  if (multisampleFramebuffer_ != 0) glDeleteFramebuffers(1, &multisampleFramebuffer_);
  if (multisampleColour_ != 0) glDeleteRenderbuffers(1, &multisampleColour_);
  if (multisampleDepth_ != 0) glDeleteRenderbuffers(1, &multisampleDepth_);
  multisampleFramebuffer_ = multisampleColour_ = multisampleDepth_ = 0;
  samples_ = 0;
  kept_ = false;
  if (framebuffer_ != 0) glDeleteFramebuffers(1, &framebuffer_);
  if (colourBuffer_ != 0) glDeleteRenderbuffers(1, &colourBuffer_);
  if (depthBuffer_ != 0) glDeleteRenderbuffers(1, &depthBuffer_);
  framebuffer_ = colourBuffer_ = depthBuffer_ = 0;
}

void GlRenderer::ProbeKeptBackBuffer(const std::function<void()>& swap) {
  backBufferKept_ = false;
  if (!software_) return;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  // Two frames a step apart in red, both all but black: after the second swap a kept back
  // buffer still holds the second; one swapped with another buffer holds the first or nothing.
  for (int red : {0, 1}) {
    glClearColor(static_cast<float>(red) / 255.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    swap();
  }
  std::uint8_t pixel[4] = {};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  backBufferKept_ = pixel[0] == 1 && pixel[1] == 0 && pixel[2] == 0;
}

bool GlRenderer::SameAsKept(const FrameScene& scene) const {
  const FrameScene& k = keptScene_;
  const DrawList& list = *scene.drawList;
  return kept_ && scene.store == k.store && scene.store->Generation() == keptGeneration_ &&
         std::memcmp(&scene.camera, &k.camera, sizeof k.camera) == 0 &&
         std::memcmp(&scene.light, &k.light, sizeof k.light) == 0 &&
         std::memcmp(scene.clearColour, k.clearColour, sizeof k.clearColour) == 0 &&
         scene.fontPixelSize == k.fontPixelSize && scene.fontStyle == k.fontStyle &&
         SameItems(list.models, keptList_.models) && SameItems(list.colours, keptList_.colours) &&
         SameItems(list.lines, keptList_.lines) && SameItems(list.texts, keptList_.texts) &&
         SameItems(list.chars, keptList_.chars);
}

void GlRenderer::Keep(const FrameScene& scene) {
  keptScene_ = scene;
  keptScene_.drawList = nullptr;
  keptGeneration_ = scene.store->Generation();
  const DrawList& list = *scene.drawList;
  keptList_.models.assign(list.models.begin(), list.models.end());
  keptList_.colours.assign(list.colours.begin(), list.colours.end());
  keptList_.lines.assign(list.lines.begin(), list.lines.end());
  keptList_.texts.assign(list.texts.begin(), list.texts.end());
  keptList_.chars.assign(list.chars.begin(), list.chars.end());
  kept_ = true;
}

void GlRenderer::Render(const FrameScene& scene, int windowWidth, int windowHeight) {
  const bool comparable = scene.store != nullptr && scene.drawList != nullptr;
  const bool unchanged = comparable && SameAsKept(scene);
  const bool sameWindow = windowWidth == shownWidth_ && windowHeight == shownHeight_;
  // A resized window's buffers take the new size a swap or two after the window does (Mesa on
  // X11): only a few pictures shown at the new size make sure the kept back buffer holds one.
  constexpr int kFramesToSettle = 3;
  if (sameWindow) {
    framesAtShownSize_ = std::min(framesAtShownSize_ + 1, kFramesToSettle);
  } else {
    framesAtShownSize_ = shownWidth_ == 0 ? kFramesToSettle : 0;  // the first picture: no resize
  }
  shownWidth_ = windowWidth;
  shownHeight_ = windowHeight;
  if (unchanged && backBufferKept_ && framesAtShownSize_ == kFramesToSettle) {
    return;  // the back buffer shows it already
  }
  if (unchanged && !drawnToWindow_) {
    // The picture is still in the draw-area framebuffer: show it again.
    ScaleIntoWindow(windowWidth, windowHeight);
    return;
  }
  // A picture drawn straight into the window is gone after the swap: an unchanged frame is
  // rendered once more, into the framebuffer, where it is kept from then on.
  drawnToWindow_ = !unchanged && samples_ == 0 && windowHasDepth_ && windowWidth == drawWidth_ &&
                   windowHeight == drawHeight_;
  ++renderedFrames_;
  if (comparable) {
    Keep(scene);
  } else {
    kept_ = false;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, drawnToWindow_  ? 0
                                    : samples_ != 0 ? multisampleFramebuffer_
                                                    : framebuffer_);
  glViewport(0, 0, drawWidth_, drawHeight_);
  glClearColor(scene.clearColour[0] / 255.0f, scene.clearColour[1] / 255.0f,
               scene.clearColour[2] / 255.0f, scene.clearColour[3] / 255.0f);
  glClearDepth(1.0);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // The camera's matrices for this frame; the world lines use them too.
  const SceneMatrices matrices = MatricesFor(scene.camera, drawWidth_, drawHeight_);
  models_.Draw(scene, matrices, drawWidth_, drawHeight_);

  // overlay: world lines in the scene with depth testing, then the text on top.
  if (overlay_ != nullptr) overlay_->Draw(scene, drawWidth_, drawHeight_);

  if (samples_ != 0) {
    // Resolve the samples into the draw-area framebuffer.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, multisampleFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
    glBlitFramebuffer(0, 0, drawWidth_, drawHeight_, 0, 0, drawWidth_, drawHeight_,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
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
