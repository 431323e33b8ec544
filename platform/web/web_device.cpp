#include "platform/web/web_device.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <emscripten.h>

#include <string>
#include <utility>

#include "platform/key_codes.h"
#include "platform/sdl_gl/sdl_device.h"

namespace platform {

namespace {

// The touch controls' bits (page.js, touchKeys) and the keys they stand for: the same key bytes
// as the keyboard and the gamepad, which they add to.
struct TouchKey {
  int bit;
  std::uint8_t key;
};
constexpr TouchKey kTouchKeys[] = {
    {1, kKeyUp}, {2, kKeyDown}, {4, kKeyLeft}, {8, kKeyRight}, {16, kKeyC}, {32, kKeyZ}, {64, kKeyX},
};

// The keys the touch controls hold now, and those pressed and released since the last read (a
// quick tap still reaches one frame).
int ReadTouchKeys() {
  return EM_ASM_INT({ return Module['touchKeys'] ? Module['touchKeys']() : 0; });
}

// True while the page is still fetching the file at `path` (the music comes in after the game has
// started).
bool StillFetching(const std::string& path) {
  return EM_ASM_INT({ return Module['stillFetching'] && Module['stillFetching'](UTF8ToString($0)) ? 1 : 0; },
                    path.c_str()) != 0;
}

// Everything but the waiting goes to the SDL device unchanged. SleepMs and PumpMessages are the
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
  bool QueryDisplaySize(int* width, int* height) override {
    return sdl_->QueryDisplaySize(width, height);
  }
  bool Open(const WindowSettings& settings) override { return sdl_->Open(settings); }
  void Close() override { sdl_->Close(); }
  void Render(const FrameScene& scene) override { sdl_->Render(scene); }
  void Present(const FrameScene& scene, bool rendered) override {
    sdl_->Present(scene, rendered);
    if (!presented_) {
      presented_ = true;
      // The page takes its loading display away once the first picture is up.
      EM_ASM({ if (Module['onFirstFrame']) Module['onFirstFrame'](); });
    }
  }

  // A frame that overran its budget has no pacing sleep: give the browser its turn here, once a
  // frame, so that a slow machine gets a slow game rather than a frozen page.
  bool PumpMessages() override {
    if (!yielded_) emscripten_sleep(0);
    yielded_ = false;
    StartWaitingMusic();
    return sdl_->PumpMessages();
  }

  void ReadKeyboard(std::uint8_t keys[kKeyCount]) override {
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
    if (sdl_->PlayMusic(path)) return true;
    if (!StillFetching(path)) return false;
    waitingMusic_ = path;
    waitingSince_ = sdl_->Counter();
    return false;
  }
  void StopMusic() override {
    waitingMusic_.clear();
    sdl_->StopMusic();
  }
  void SetMusicVolume(int volume) override { sdl_->SetMusicVolume(volume); }

 private:
  void StartWaitingMusic() {
    if (waitingMusic_.empty() || StillFetching(waitingMusic_)) return;
    const std::string path = std::move(waitingMusic_);
    waitingMusic_.clear();
    if (!sdl_->PlayMusic(path)) return;  // the fetch failed: the page has said so
    const double seconds = static_cast<double>(sdl_->Counter() - waitingSince_) /
                           static_cast<double>(sdl_->CounterFrequency());
    Mix_SetMusicPosition(seconds);
  }

  std::unique_ptr<Device> sdl_;
  bool yielded_ = false;
  bool presented_ = false;
  std::string waitingMusic_;
  std::int64_t waitingSince_ = 0;
};

}  // namespace

std::unique_ptr<Device> CreateWebDevice() {
  return std::make_unique<WebDevice>(CreateSdlDevice());
}

}  // namespace platform
