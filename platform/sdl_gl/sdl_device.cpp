#include "platform/sdl_gl/sdl_device.h"
#include "platform/sdl_gl/sdl_device_probe.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstring>
#include <string>

#include "platform/kit_message.h"
#include "platform/sdl_gl/display_connection.h"
#include "platform/sdl_gl/gl_api.h"
#include "platform/sdl_gl/gl_renderer.h"
#include "platform/sdl_gl/music_volume.h"
#include "platform/sdl_gl/sdl_full_screen.h"
#include "platform/sdl_gl/sdl_gamepad.h"
#include "platform/sdl_gl/sdl_keymap.h"
#include "platform/sdl_gl/timer_resolution.h"

namespace platform {

// The renderer of a window whose display went away (see SdlDevice::Shutdown); kept reachable
// from here so that leak checkers do not count it.
GlRenderer* g_abandonedRenderer = nullptr;

namespace {

static_assert(kMixerMaxVolume == MIX_MAX_VOLUME);

class SdlDevice final : public SystemDevice {
 public:
  ~SdlDevice() override { Shutdown(); }

  bool QueryDisplaySize(int* width, int* height) override {
    *width = 0;
    *height = 0;
    if (!StartVideo()) return false;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
      KitMessage("no display size: %s", SDL_GetError());
      return false;
    }
    *width = mode.w;
    *height = mode.h;
    return true;
  }

  bool Open(const WindowSettings& settings) override {
    if (!StartVideo()) return false;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kGlContextVersion / 10);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kGlContextVersion % 10);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        kGlContextIsEs ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // For drawing straight into the window when it has the draw area's size.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
    if (settings.userResizable) flags |= SDL_WINDOW_RESIZABLE;
#ifdef __EMSCRIPTEN__
    // The canvas in device pixels, not CSS pixels: a phone's picture stays sharp.
    flags |= SDL_WINDOW_ALLOW_HIGHDPI;
#endif
    window_ =
        SDL_CreateWindow(settings.titleUtf8.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         settings.clientWidth, settings.clientHeight, flags);
    if (window_ == nullptr) {
      KitMessage("the window could not be created: %s", SDL_GetError());
      Shutdown();
      return false;
    }
    WatchDisplayConnection(window_);
    context_ = SDL_GL_CreateContext(window_);
    if (context_ == nullptr) {
      KitMessage("no " PUCHIMERAN_GL_CONTEXT_NAME " context: %s", SDL_GetError());
      Shutdown();
      return false;
    }
    if (GlContextVersion() < kGlContextVersion) {
      KitMessage(PUCHIMERAN_GL_NAME " is needed, the driver offers %d.%d", GlContextVersion() / 10,
                 GlContextVersion() % 10);
      Shutdown();
      return false;
    }
    SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
    drawWidth_ = settings.drawWidth;
    drawHeight_ = settings.drawHeight;
    nearestFilter_ = settings.nearestFilter || !settings.scaleToWindow;
    if (!MakeRenderer()) {
      Shutdown();
      return false;
    }
    StartSound();
    gamepads_.Start();
    SeedFromClock();
    quit_ = false;
    return true;
  }

  void Close() override {
    Shutdown();
  }

  GlRenderer* Renderer() {
    return renderer_.get();
  }

  // A context that was taken away (a browser's WebGL) has lost every object made in it: the
  // renderer is let go while it is away, and made anew, with the meshes and the text from what
  // the kit keeps in memory, once it is back. Nothing is drawn in between.
  void DropRenderer() {
    renderer_.reset();
  }
  bool ResizeDrawArea(int width, int height) {
    drawWidth_ = width;
    drawHeight_ = height;
    renderer_.reset();
    return MakeRenderer();
  }
  bool MakeRenderer() {
    renderer_ = std::make_unique<GlRenderer>();
    std::string error;
    if (!renderer_->Create(drawWidth_, drawHeight_, nearestFilter_, &error)) {
      KitMessage("%s", error.c_str());
      renderer_.reset();
      return false;
    }
    renderer_->ProbeKeptBackBuffer([this] { SDL_GL_SwapWindow(window_); });
    return true;
  }

  void Render(const FrameScene& scene) override {
    if (window_ == nullptr || renderer_ == nullptr) return;
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    renderer_->Render(scene, width, height);
    // A software renderer defers its work until it must: finish it now, inside the frame.
    glFinish();
  }

  void Present(const FrameScene& scene, bool rendered) override {
    if (window_ == nullptr || renderer_ == nullptr) return;
    if (!rendered) Render(scene);
    SDL_GL_SwapWindow(window_);
  }

  bool PumpMessages() override {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
      // SDL turns closing the last window, SIGINT and SIGTERM into SDL_QUIT.
      if (event.type == SDL_QUIT) quit_ = true;
      if (event.type == SDL_KEYDOWN && window_ != nullptr && IsFullScreenSwitch(event.key)) {
        SwitchFullScreen(window_);
      }
      gamepads_.HandleEvent(event);
    }
    // A display that went away ends the program as a closed window does.
    if (DisplayConnectionLost()) quit_ = true;
    return !quit_;
  }

  void ReadKeyboard(std::uint8_t keys[kKeyCount]) override {
    std::memset(keys, 0, kKeyCount);
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    for (int scancode = 0; scancode < count; ++scancode) {
      if (state[scancode] == 0) continue;
      const std::uint8_t dik = DikFromSdlScancode(scancode);
      if (dik != 0) keys[dik] = 1;
    }
    gamepads_.ReadKeys(keys);
  }

  bool PlayMusic(const std::string& path) override {
    if (!soundReady_) return false;
    StopMusic();
    music_ = Mix_LoadMUS(path.c_str());
    if (music_ == nullptr) return false;
    if (Mix_PlayMusic(music_, 0) != 0) {
      Mix_FreeMusic(music_);
      music_ = nullptr;
      return false;
    }
    Mix_VolumeMusic(MixerVolume(volume_));
    return true;
  }

  void StopMusic() override {
    if (!soundReady_) return;
    Mix_HaltMusic();
    if (music_ != nullptr) Mix_FreeMusic(music_);
    music_ = nullptr;
  }

  void SetMusicVolume(int volume) override {
    volume_ = volume;
    if (soundReady_) Mix_VolumeMusic(MixerVolume(volume));
  }

 private:
  bool StartVideo() {
    if (videoStarted_) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      KitMessage("no display: %s", SDL_GetError());
      return false;
    }
    // With no display SDL may fall back on a driver that renders nowhere; unless the user
    // asked for such a driver by name, that is no display for a player.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool invisible = driver != nullptr && (std::strcmp(driver, "offscreen") == 0 ||
                                                 std::strcmp(driver, "dummy") == 0);
    if (invisible && SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
      KitMessage("no display (is DISPLAY or WAYLAND_DISPLAY set?)");
      SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
      return false;
    }
    videoStarted_ = true;
    return true;
  }

  // No sound device is not an error: the game then runs silently.
  void StartSound() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      KitMessage("no sound device, playing silently: %s", SDL_GetError());
      return;
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
      KitMessage("no sound device, playing silently: %s", Mix_GetError());
      Mix_Quit();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return;
    }
    soundReady_ = true;
  }

  void Shutdown() {
    gamepads_.Stop();
    if (soundReady_) {
      StopMusic();
      Mix_CloseAudio();
      Mix_Quit();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      soundReady_ = false;
    }
    if (DisplayConnectionLost()) {
      // Releasing the GL objects, the context or the window would wait on the dead display:
      // leave them to process exit, still reachable.
      if (renderer_ != nullptr) g_abandonedRenderer = renderer_.release();
      context_ = nullptr;
      window_ = nullptr;
      videoStarted_ = false;
      return;
    }
    renderer_.reset();
    if (context_ != nullptr) SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (videoStarted_) SDL_Quit();
    videoStarted_ = false;
  }

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  std::unique_ptr<GlRenderer> renderer_;
  int drawWidth_ = 0;
  int drawHeight_ = 0;
  bool nearestFilter_ = true;
  bool videoStarted_ = false;
  bool soundReady_ = false;
  bool quit_ = false;
  Mix_Music* music_ = nullptr;
  Gamepads gamepads_;
  int volume_ = 255;
  // Millisecond sleeps end on time for as long as the device lives.
  FinestTimerResolution timerResolution_;
};

}  // namespace

std::unique_ptr<Device> CreateSdlDevice() {
  return std::make_unique<SdlDevice>();
}

namespace {

// The renderer of `device` when it is an open SDL device.
GlRenderer* RendererOf(Device& device) {
  auto* sdl = dynamic_cast<SdlDevice*>(&device);
  return sdl != nullptr ? sdl->Renderer() : nullptr;
}

}  // namespace

bool ReadDrawArea(Device& device, int x, int y, int width, int height, std::uint8_t* rgba) {
  GlRenderer* renderer = RendererOf(device);
  return renderer != nullptr && renderer->ReadDrawArea(x, y, width, height, rgba);
}

bool ForgetKeptBackBuffer(Device& device) {
  GlRenderer* renderer = RendererOf(device);
  if (renderer != nullptr) renderer->backBufferKept_ = false;
  return renderer != nullptr;
}

void ReleaseGraphics(Device& device) {
  if (auto* sdl = dynamic_cast<SdlDevice*>(&device)) sdl->DropRenderer();
}

bool RestoreGraphics(Device& device) {
  auto* sdl = dynamic_cast<SdlDevice*>(&device);
  return sdl != nullptr && sdl->MakeRenderer();
}

bool ResizeDrawArea(Device& device, int width, int height) {
  auto* sdl = dynamic_cast<SdlDevice*>(&device);
  return sdl != nullptr && sdl->ResizeDrawArea(width, height);
}

std::uint64_t RenderedFrames(Device& device) {
  GlRenderer* renderer = RendererOf(device);
  return renderer != nullptr ? renderer->renderedFrames_ : 0;
}

std::size_t LeftOutInstances(Device& device) {
  GlRenderer* renderer = RendererOf(device);
  return renderer != nullptr ? renderer->models_.LeftOut() : 0;
}

}  // namespace platform
