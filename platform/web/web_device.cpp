#include "platform/web/web_device.h"

#include <SDL.h>
#include <emscripten.h>

#include <utility>

#include "platform/sdl_gl/sdl_device.h"

namespace platform {

namespace {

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
  void Present(const FrameScene& scene, bool rendered) override { sdl_->Present(scene, rendered); }

  // A frame that overran its budget has no pacing sleep: give the browser its turn here, once a
  // frame, so that a slow machine gets a slow game rather than a frozen page.
  bool PumpMessages() override {
    if (!yielded_) emscripten_sleep(0);
    yielded_ = false;
    return sdl_->PumpMessages();
  }

  void ReadKeyboard(std::uint8_t keys[kKeyCount]) override { sdl_->ReadKeyboard(keys); }
  bool PlayMusic(const std::string& path) override { return sdl_->PlayMusic(path); }
  void StopMusic() override { sdl_->StopMusic(); }
  void SetMusicVolume(int volume) override { sdl_->SetMusicVolume(volume); }

 private:
  std::unique_ptr<Device> sdl_;
  bool yielded_ = false;
};

}  // namespace

std::unique_ptr<Device> CreateWebDevice() {
  return std::make_unique<WebDevice>(CreateSdlDevice());
}

}  // namespace platform
