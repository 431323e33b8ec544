// A Device does what only a machine can do: the window and the finished picture, the keyboard,
// music, the clock and the sleep, and the random numbers. The kit (kit_*.cpp) holds all other
// state and logic and is the same whichever device runs, so tests exercise the real kit code.
#pragma once

#include <cstdint>
#include <string>

#include "platform/kit_types.h"
#include "platform/model_store.h"
#include "platform/random.h"

namespace platform {

struct WindowSettings {
  std::string titleUtf8;
  int drawWidth = 640;  // the draw area (back buffer) in pixels
  int drawHeight = 480;
  int clientWidth = 640;  // the window's client area at creation
  int clientHeight = 480;
  bool userResizable = false;
  bool scaleToWindow = false;  // scale the finished picture to the client area
  bool nearestFilter = false;  // sample the scaled picture nearest-neighbour
  bool vsync = false;
  std::uint8_t clearColour[4] = {0, 0, 0, 0};
};

struct CameraState {
  Vector position{0.0f, 0.0f, 0.0f};
  float tilt = 0.0f;  // about x, positive looks down
  float turn = 0.0f;  // about y
  float roll = 0.0f;  // about z
  float nearDistance = 1.0f;
  float farDistance = 1000.0f;
  float verticalFov = 1.04719755f;  // 60 degrees
};

struct LightState {
  ColourF globalAmbient{0.0f, 0.0f, 0.0f, 1.0f};
  Vector direction{0.0f, -1.0f, 0.0f};  // normalised
  ColourF diffuse{1.0f, 1.0f, 1.0f, 1.0f};
  ColourF specular{0.5f, 0.5f, 0.5f, 1.0f};
  // The light's own ambient part, added to the global ambient: with the light straight down,
  // it keeps the sides of the blocks readable.
  ColourF ambient{0.2f, 0.2f, 0.2f, 1.0f};
};

// Everything a device needs to render one finished frame.
struct FrameScene {
  const ModelStore* store = nullptr;
  const DrawList* drawList = nullptr;
  CameraState camera;
  LightState light;
  std::uint8_t clearColour[4] = {0, 0, 0, 0};
  int drawWidth = 0;
  int drawHeight = 0;
  int fontPixelSize = 16;
  int fontStyle = 0;
};

class Device {
 public:
  virtual ~Device() = default;

  // Time. The counter is monotonic; the wall clock may jump. SleepMs blocks the thread.
  virtual std::int64_t Counter() = 0;
  virtual std::int64_t CounterFrequency() = 0;
  virtual std::int64_t WallNs() = 0;
  virtual void SleepMs(std::int64_t ms) = 0;

  // Uniform over 0..n inclusive (n >= 0).
  virtual std::int32_t Random(std::int32_t n) = 0;
  // The generator's whole state, so that a replay can draw the same numbers again.
  virtual RandomState SaveRandom() = 0;
  // False (and the state kept) for a state no generator can be in.
  virtual bool RestoreRandom(const RandomState& state) = 0;

  // The primary display's size; false when there is no display.
  virtual bool QueryDisplaySize(int* width, int* height) = 0;
  // Creates and shows the window; false (with the reason on standard error) when no display or
  // no suitable graphics context can be had. A missing sound device is not a failure.
  virtual bool Open(const WindowSettings& settings) = 0;
  virtual void Close() = 0;
  // Renders the finished frame ahead of Present, so the work is done while the frame pacing
  // would otherwise idle. Present then only shows it. A device with nothing to render early
  // leaves this empty.
  virtual void Render(const FrameScene& scene) { (void)scene; }
  // Shows the frame: renders it first unless Render already did, then shows it.
  virtual void Present(const FrameScene& scene, bool rendered) = 0;
  // False once the window has been closed or the process was asked to end.
  virtual bool PumpMessages() = 0;
  virtual void ReadKeyboard(std::uint8_t keys[kKeyCount]) = 0;

  // Music: one track at a time, played once in the background.
  virtual bool PlayMusic(const std::string& path) = 0;
  virtual void StopMusic() = 0;
  virtual void SetMusicVolume(int volume) = 0;  // 0 to 255
};

}  // namespace platform
