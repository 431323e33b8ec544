#include "platform/web/web_device.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <string>
#include <utility>

#include "platform/key_codes.h"
#include "platform/kit_context.h"
#include "platform/sdl_gl/sdl_device.h"
#include "platform/web/draw_area.h"

namespace platform {

namespace {

// The touch controls' bits (page.js, touchKeys) and the keys they stand for: the same key bytes
// as the keyboard and the gamepad, which they add to.
struct TouchKey {
  int bit;
  std::uint8_t key;
};
constexpr TouchKey kTouchKeys[] = {
    {1, kKeyUp}, {2, kKeyDown}, {4, kKeyLeft}, {8, kKeyRight},
    {16, kKeyC}, {32, kKeyZ},   {64, kKeyX},
};

// The keys the touch controls hold now, and those pressed and released since the last read (a
// quick tap still reaches one frame).
int ReadTouchKeys() {
  return EM_ASM_INT({ return Module['touchKeys'] ? Module['touchKeys']() : 0; });
}

// True while the page is still fetching the file at `path` (the music comes in after the game has
// started).
bool StillFetching(const std::string& path) {
  return EM_ASM_INT(
             {
               return Module['stillFetching'] && Module['stillFetching'](UTF8ToString($0)) ? 1 : 0;
             },
             path.c_str()) != 0;
}

// Twice the times the page has been hidden, plus 1 while it is hidden now (page.js).
int PageState() {
  return EM_ASM_INT({ return Module['pageState'] ? Module['pageState']() : 0; });
}

// The page's display: its viewport in device pixels (page.js), false before the page says.
bool PageDisplaySize(int* width, int* height) {
  *width = EM_ASM_INT({ return Module['displaySize'] ? Module['displaySize']()[0] : 0; });
  *height = EM_ASM_INT({ return Module['displaySize'] ? Module['displaySize']()[1] : 0; });
  return *width > 0 && *height > 0;
}

// True while the browser has taken the graphics context away.
bool GraphicsContextLost() {
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_get_current_context();
  return context != 0 && emscripten_is_webgl_context_lost(context);
}

// Everything but the waiting, the drawing while the graphics context is away and what a hidden
// page changes goes to the SDL device unchanged. SleepMs and PumpMessages are the
// only functions that hand control to the browser: the build prepares their callers for it
// (platform/web/page.cmake).
class WebDevice final : public Device {
 public:
  explicit WebDevice(std::unique_ptr<Device> sdl) : sdl_(std::move(sdl)) {
    // SDL would also hand control back at every buffer swap and in its own delays; the frame's
    // only wait is the pacing sleep, as on the desktop, so the frame period stays the desktop's.
    // The build relies on it (platform/web/asyncify_remove.json).
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
  }

  std::int64_t Counter() override { return sdl_->Counter(); }
  std::int64_t CounterFrequency() override { return sdl_->CounterFrequency(); }
  std::int64_t WallNs() override { return sdl_->WallNs(); }

  // The browser runs its own tasks (drawing the canvas, delivering keys, feeding the sound)
  // while the program sleeps.
  void SleepMs(std::int64_t ms) override {
    if (ms <= 0) return;
    emscripten_sleep(static_cast<unsigned>(ms));
    yielded_ = true;
  }

  std::int32_t Random(std::int32_t n) override { return sdl_->Random(n); }
  RandomState SaveRandom() override { return sdl_->SaveRandom(); }
  bool RestoreRandom(const RandomState& state) override { return sdl_->RestoreRandom(state); }
  // The page is the display: its viewport in device pixels, so a phone's picture uses every
  // pixel it has.
  bool QueryDisplaySize(int* width, int* height) override {
    if (!PageDisplaySize(width, height)) return sdl_->QueryDisplaySize(width, height);
    display_ = {*width, *height};
    return true;
  }
  // The draw area the game asks for, made larger at the same shape where the overlay's rows
  // would not fit whole (draw_area.h).
  bool Open(const WindowSettings& settings) override {
    WindowSettings fitted = settings;
    const Size area = FitDrawArea({settings.drawWidth, settings.drawHeight});
    fitted.drawWidth = area.width;
    fitted.drawHeight = area.height;
    heightKept_ = display_.height > 0 ? display_.height - settings.drawHeight : 0;
    if (!sdl_->Open(fitted)) return false;
    SetKitDrawArea(area);
    return true;
  }
  void Close() override { sdl_->Close(); }
  void Render(const FrameScene& scene) override {
    if (CanDraw()) sdl_->Render(scene);
  }
  void Present(const FrameScene& scene, bool rendered) override {
    if (!CanDraw()) return;
    sdl_->Present(scene, rendered);
    if (!presented_) {
      presented_ = true;
      // The page takes its loading display away once the first picture is up.
      EM_ASM({
        if (Module['onFirstFrame']) Module['onFirstFrame']();
      });
    }
  }

  // A frame that overran its budget has no pacing sleep: give the browser its turn here, once a
  // frame, so that a slow machine gets a slow game rather than a frozen page.
  bool PumpMessages() override {
    if (!yielded_) emscripten_sleep(0);
    yielded_ = false;
    FollowDisplay();
    StartWaitingMusic();
    return sdl_->PumpMessages();
  }

  void ReadKeyboard(std::uint8_t keys[kKeyCount]) override {
    FollowPage();
    sdl_->ReadKeyboard(keys);
    const int touch = ReadTouchKeys();
    for (const TouchKey& entry : kTouchKeys) {
      if ((touch & entry.bit) != 0) keys[entry.key] = 1;
    }
  }

  // Music asked for while its file is still on its way starts when the file is in, at the point
  // it would have reached by then; until then the game plays silently.
  bool PlayMusic(const std::string& path) override {
    waitingMusic_.clear();
    musicPlaying_ = false;
    if (sdl_->PlayMusic(path)) {
      musicPlaying_ = true;
      musicSince_ = sdl_->Counter();
      return true;
    }
    if (!StillFetching(path)) return false;
    waitingMusic_ = path;
    waitingSince_ = sdl_->Counter();
    return false;
  }
  void StopMusic() override {
    waitingMusic_.clear();
    musicPlaying_ = false;
    sdl_->StopMusic();
  }
  void SetMusicVolume(int volume) override { sdl_->SetMusicVolume(volume); }

 private:
  // The page's display changed (a window resized, a phone turned): the draw area follows it at
  // once, as the game made it at start from the display, the height short by as much.
  void FollowDisplay() {
    Size now;
    if (display_.width <= 0 || !PageDisplaySize(&now.width, &now.height)) return;
    if (now.width == display_.width && now.height == display_.height) return;
    display_ = now;
    const Size area = FitDrawArea({now.width, now.height - heightKept_});
    const KitContext& kit = Kit();
    if (area.width == kit.window.drawWidth && area.height == kit.window.drawHeight) return;
    if (GraphicsContextLost() || graphicsBroken_) {
      SetKitDrawArea(area);  // made at that size when the context is back
      return;
    }
    if (!ResizeDrawArea(*sdl_, area.width, area.height)) {
      graphicsBroken_ = true;
      EM_ASM({
        if (Module['graphicsBack']) Module['graphicsBack'](0);
      });
    }
    SetKitDrawArea(area);
  }

  // The kit's draw area, which the frames' scenes carry; the page hears it too (for its test).
  static void SetKitDrawArea(Size area) {
    Kit().window.drawWidth = area.width;
    Kit().window.drawHeight = area.height;
    EM_ASM({ Module['drawArea'] = Array.of($0, $1); }, area.width, area.height);
  }

  void StartWaitingMusic() {
    if (waitingMusic_.empty() || StillFetching(waitingMusic_)) return;
    const std::string path = std::move(waitingMusic_);
    waitingMusic_.clear();
    if (!sdl_->PlayMusic(path)) return;  // the fetch failed: the page has said so
    musicPlaying_ = true;
    musicSince_ = waitingSince_;
    Mix_SetMusicPosition(MusicClock());
  }

  // Seconds since the music was asked to start: where it is, had it played on unheard.
  double MusicClock() {
    return static_cast<double>(sdl_->Counter() - musicSince_) /
           static_cast<double>(sdl_->CounterFrequency());
  }

  // Draws only with the graphics context there. The renderer goes when the context is taken
  // away, and is made anew when it comes back (the page is told, Module.graphicsBack); one that
  // cannot be made leaves the game running undrawn, with the page asking for a reload.
  bool CanDraw() {
    if (GraphicsContextLost()) {
      if (!graphicsAway_) {
        graphicsAway_ = true;
        ReleaseGraphics(*sdl_);
      }
      return false;
    }
    if (graphicsAway_) {
      graphicsAway_ = false;
      // At the draw area the page has now, which may have changed meanwhile.
      graphicsBroken_ = !ResizeDrawArea(*sdl_, Kit().window.drawWidth, Kit().window.drawHeight);
      EM_ASM(
          {
            if (Module['graphicsBack']) Module['graphicsBack']($0);
          },
          graphicsBroken_ ? 0 : 1);
    }
    return !graphicsBroken_;
  }

  // The page hidden: the keys held then never see their release, so they are let go (touches
  // the page lets go itself); its sound was suspended. Shown again: the music moves to where the
  // game's clock is, or stops if the track would have ended, before the sound goes on.
  void FollowPage() {
    const int state = PageState();
    const int hides = state >> 1;
    if (hides != pageHides_) {
      pageHides_ = hides;
      SDL_ResetKeyboard();
      soundHeld_ = true;
    }
    if (!soundHeld_ || (state & 1) != 0) return;
    soundHeld_ = false;
    double asked = -1.0;
    double at = -1.0;
    if (musicPlaying_ && Mix_PlayingMusic() != 0) {
      asked = MusicClock();
      const double length = Mix_MusicDuration(nullptr);
      if (length >= 0.0 && asked >= length) {
        Mix_HaltMusic();
        musicPlaying_ = false;
      } else if (Mix_SetMusicPosition(asked) == 0) {
        at = Mix_GetMusicPosition(nullptr);
      }
    }
    EM_ASM(
        {
          if (Module['resumeSound']) Module['resumeSound']($0, $1);
        },
        asked, at);
  }

  std::unique_ptr<Device> sdl_;
  bool yielded_ = false;
  bool presented_ = false;
  std::string waitingMusic_;
  std::int64_t waitingSince_ = 0;
  bool musicPlaying_ = false;    // asked to play, and not yet stopped
  std::int64_t musicSince_ = 0;  // the counter when it was asked to start
  bool graphicsAway_ = false;    // the graphics context is taken away
  bool graphicsBroken_ = false;  // it came back, and the renderer could not be made again
  int pageHides_ = 0;
  bool soundHeld_ = false;  // the page was hidden: the sound waits to be moved on
  Size display_;            // the page's display as last seen
  int heightKept_ = 0;      // how much lower than the display the game made its draw area
};

}  // namespace

std::unique_ptr<Device> CreateWebDevice() {
  return std::make_unique<WebDevice>(CreateSdlDevice());
}

}  // namespace platform
