// Window, screen and camera settings, KitInit and KitEnd, and the per-frame clear, keyboard,
// present and message pump.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/kit.h"
#include "platform/kit_context.h"

using platform::Kit;
using platform::TraceCall;

namespace {

std::uint8_t ClampByte(int value) {
  return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

}  // namespace

// The renderer draws from one thread; the flag only matters to a multi-threaded graphics driver
// setup, which this build never uses.
int KitSetThreadSafeDevice(int flag) {
  TraceCall("KitSetThreadSafeDevice", {double(flag)});
  return 0;
}

int KitSetPresentVsync(int flag) {
  TraceCall("KitSetPresentVsync", {double(flag)});
  Kit().window.vsync = flag != 0;
  return 0;
}

// Nothing here stops a second copy from running, so there is nothing to allow.
int KitAllowSecondInstance(int flag) {
  TraceCall("KitAllowSecondInstance", {double(flag)});
  return 0;
}

int KitSetClearColour(int r, int g, int b, int a) {
  TraceCall("KitSetClearColour", {double(r), double(g), double(b), double(a)});
  std::uint8_t* colour = Kit().window.clearColour;
  colour[0] = ClampByte(r);
  colour[1] = ClampByte(g);
  colour[2] = ClampByte(b);
  colour[3] = ClampByte(a);
  return 0;
}

int KitSetWindowTitle(std::string_view titleUtf8) {
  TraceCall("KitSetWindowTitle", titleUtf8);
  Kit().window.titleUtf8.assign(titleUtf8);
  return 0;
}

// The game always starts in a window, whatever the flag; the player switches to full screen and
// back with F11 or Alt+Enter, which the device handles.
int KitSetWindowed(int flag) {
  TraceCall("KitSetWindowed", {double(flag)});
  return 0;
}

// The window device always creates a captioned window with minimise and maximise boxes, the
// one style the game asks for; the style number has no effect.
int KitSetWindowFrameStyle(int style) {
  TraceCall("KitSetWindowFrameStyle", {double(style)});
  return 0;
}

int KitGetDisplaySize(int* width, int* height) {
  TraceCall("KitGetDisplaySize");
  int w = 0;
  int h = 0;
  const bool found = Kit().device->QueryDisplaySize(&w, &h);
  if (width != nullptr) *width = w;
  if (height != nullptr) *height = h;
  return found ? 0 : -1;
}

// A window takes the display's colour depth and refresh rate, so those two have no effect.
int KitSetScreenMode(int width, int height, int colourBits, int refreshRate) {
  TraceCall("KitSetScreenMode",
            {double(width), double(height), double(colourBits), double(refreshRate)});
  platform::KitContext& kit = Kit();
  kit.window.drawWidth = width;
  kit.window.drawHeight = height;
  return 0;
}

int KitSetUserResizable(int userMayResize, int scaleToWindow) {
  TraceCall("KitSetUserResizable", {double(userMayResize), double(scaleToWindow)});
  Kit().window.userResizable = userMayResize != 0;
  Kit().window.scaleToWindow = scaleToWindow != 0;
  return 0;
}

int KitSetWindowClientSize(int width, int height) {
  TraceCall("KitSetWindowClientSize", {double(width), double(height)});
  Kit().window.clientWidth = width;
  Kit().window.clientHeight = height;
  return 0;
}

int KitSetStretchFilter(int nearest, int unused) {
  TraceCall("KitSetStretchFilter", {double(nearest), double(unused)});
  Kit().window.nearestFilter = nearest != 0;
  return 0;
}

// A default for creating images. The game loads no image itself and textures are decoded
// straight into the renderer, so the flag has no effect.
int KitSetImageNegateFlag(int flag) {
  TraceCall("KitSetImageNegateFlag", {double(flag)});
  return 0;
}

int KitInit() {
  TraceCall("KitInit");
  platform::KitContext& kit = Kit();
  if (kit.initialised) return 0;
  if (kit.window.drawWidth <= 0 || kit.window.drawHeight <= 0) {
    // No display was found, or the size it gave leaves no draw area.
    return -1;
  }
  if (!kit.device->Open(kit.window)) return -1;
  kit.initialised = true;
  return 0;
}

int KitEnd() {
  TraceCall("KitEnd");
  platform::KitContext& kit = Kit();
  if (!kit.initialised) return -1;
  kit.device->StopMusic();
  kit.drawList.Clear();
  kit.models.Clear();
  kit.device->Close();
  kit.initialised = false;
  return 0;
}

int KitSetFontStyle(int style) {
  TraceCall("KitSetFontStyle", {double(style)});
  Kit().settings.fontStyle = style;
  return 0;
}

int KitSetFontPixelSize(int pixels) {
  TraceCall("KitSetFontPixelSize", {double(pixels)});
  Kit().settings.fontPixelSize = pixels;
  return 0;
}

// The window takes no text input, so an input method has nothing to do; the flag has no effect.
int KitEnableInputMethod(int flag) {
  TraceCall("KitEnableInputMethod", {double(flag)});
  return 0;
}

// Everything is drawn into the back buffer, whatever the target; choosing one resets the camera.
int KitSetDrawTarget(int target) {
  TraceCall("KitSetDrawTarget", {double(target)});
  Kit().camera = platform::CameraState{};
  return 0;
}

// Frames are paced by the game loop and the message pump never waits, so the program runs on
// while inactive whatever the flag says; the flag has no effect.
int KitSetRunWhenInactive(int flag) {
  TraceCall("KitSetRunWhenInactive", {double(flag)});
  return 0;
}

int KitSetCameraDepthRange(float nearDistance, float farDistance) {
  TraceCall("KitSetCameraDepthRange", {nearDistance, farDistance});
  if (!(nearDistance > 0.0f) || !(farDistance > nearDistance)) return -1;
  Kit().camera.nearDistance = nearDistance;
  Kit().camera.farDistance = farDistance;
  return 0;
}

int KitPlaceCamera(Vector position, float tilt, float turn, float roll) {
  TraceCall("KitPlaceCamera", {position.x, position.y, position.z, tilt, turn, roll});
  platform::CameraState& camera = Kit().camera;
  camera.position = position;
  camera.tilt = tilt;
  camera.turn = turn;
  camera.roll = roll;
  return 0;
}

int KitSetAmbientLight(ColourF colour) {
  TraceCall("KitSetAmbientLight", {colour.r, colour.g, colour.b, colour.a});
  Kit().light.globalAmbient = colour;
  return 0;
}

int KitSetLightDirection(Vector direction) {
  TraceCall("KitSetLightDirection", {direction.x, direction.y, direction.z});
  const float length =
      std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
  if (!(length > 0.0f)) return -1;
  Kit().light.direction = {direction.x / length, direction.y / length, direction.z / length};
  return 0;
}

int KitClearScreen() {
  TraceCall("KitClearScreen");
  platform::KitContext& kit = Kit();
  kit.drawList.Clear();
  kit.drawList.Reserve(kit.models.InstanceCount(), kit.models.ColourCount());
  kit.renderedDraws = platform::KitContext::kNotRendered;
  return 0;
}

int KitReadKeyboard(std::uint8_t keys[kKeyCount]) {
  TraceCall("KitReadKeyboard");
  platform::KitContext& kit = Kit();
  if (!kit.initialised) {
    std::memset(keys, 0, kKeyCount);
    return -1;
  }
  kit.device->ReadKeyboard(keys);
  return 0;
}

int KitPresent() {
  TraceCall("KitPresent");
  platform::KitContext& kit = Kit();
  if (!kit.initialised) return -1;
  kit.device->Present(platform::CurrentScene(kit), kit.renderedDraws == kit.drawList.Count());
  kit.renderedDraws = platform::KitContext::kNotRendered;
  return 0;
}

namespace platform {

FrameScene CurrentScene(const KitContext& kit) {
  FrameScene scene;
  scene.store = &kit.models;
  scene.drawList = &kit.drawList;
  scene.camera = kit.camera;
  scene.light = kit.light;
  std::memcpy(scene.clearColour, kit.window.clearColour, sizeof scene.clearColour);
  scene.drawWidth = kit.window.drawWidth;
  scene.drawHeight = kit.window.drawHeight;
  scene.fontPixelSize = kit.settings.fontPixelSize;
  scene.fontStyle = kit.settings.fontStyle;
  return scene;
}

void RenderFrameOnce() {
  KitContext& kit = Kit();
  if (!kit.initialised || kit.renderedDraws == kit.drawList.Count()) return;
  kit.device->Render(CurrentScene(kit));
  kit.renderedDraws = kit.drawList.Count();
}

}  // namespace platform

int KitPumpMessages() {
  TraceCall("KitPumpMessages");
  platform::KitContext& kit = Kit();
  if (!kit.initialised) return -1;
  return kit.device->PumpMessages() ? 0 : -1;
}
