// The kit's state: one object that owns the device, the recorded settings, every model and
// instance, and the frame's draw list. Tests install a fresh context with a headless device.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/model_store.h"

namespace platform {

class HeadlessDevice;

// The font the screen text is drawn with, as set after KitInit.
struct KitSettings {
  int fontStyle = 0;
  int fontPixelSize = 16;
};

struct KitContext {
  std::unique_ptr<Device> device;
  WindowSettings window;
  KitSettings settings;
  bool initialised = false;
  // How many draws the frame's draw list held when the device rendered it ahead of Present (see
  // RenderFrameOnce); kNotRendered when it has not. A draw after that makes the early render
  // stale, so Present renders again and never shows a half-built frame.
  static constexpr std::size_t kNotRendered = static_cast<std::size_t>(-1);
  std::size_t renderedDraws = kNotRendered;
  ModelStore models;
  DrawList drawList;
  // For a device that never shows a frame (verifying a replay): KitDrawModel checks and counts
  // as ever but leaves the draw list as it is.
  bool discardModelDraws = false;
  CameraState camera;
  LightState light;

  // Every kit call counts here; with tracing on, each is also written out by name.
  std::uint64_t callCount = 0;
  bool tracing = false;
  std::vector<std::string> trace;
};

// A fresh context on the system device: the real clock, sleep and random numbers, no window.
KitContext MakeSystemContext();

namespace detail {
// The context once it is made; nullptr before.
inline KitContext* madeKit = nullptr;
// Makes the context (once) and sets madeKit.
KitContext& MakeKit();
}  // namespace detail

// The current context. Before any device is installed it runs on the system device. It is made
// on first use, which is the log's start-time reading during static initialisation, so it
// outlives every other global. After that a call is one load and one test.
inline KitContext& Kit() {
  if (detail::madeKit != nullptr) [[likely]]
    return *detail::madeKit;
  return detail::MakeKit();
}

// Replaces the whole context (models, settings, draw list) with a fresh one on `device`.
void InstallDevice(std::unique_ptr<Device> device);
// Installs a fresh context on a new headless device and returns the device. With kDiscarded,
// model draws are not recorded (see KitContext::discardModelDraws).
enum class HeadlessDraws { kRecorded, kDiscarded };
HeadlessDevice& InstallHeadlessDevice(HeadlessDraws draws = HeadlessDraws::kRecorded);

void RecordCall(const char* name, std::initializer_list<double> args);
void RecordCall(const char* name, std::string_view text, std::initializer_list<double> args);

// The frame as drawn so far, for the device.
FrameScene CurrentScene(const KitContext& kit);
// Has the device render the frame's draw list now, unless it already rendered the list as it
// stands.
void RenderFrameOnce();

// Counts the call and, when tracing, records "Name(arg, arg, ...)". Inline, since every kit
// operation starts here and some run 16,000 times a frame.
inline void TraceCall(const char* name, std::initializer_list<double> args = {}) {
  KitContext& kit = Kit();
  ++kit.callCount;
  if (kit.tracing) [[unlikely]]
    RecordCall(name, args);
}
inline void TraceCall(const char* name, std::string_view text,
                      std::initializer_list<double> args = {}) {
  KitContext& kit = Kit();
  ++kit.callCount;
  if (kit.tracing) [[unlikely]]
    RecordCall(name, text, args);
}

}  // namespace platform
