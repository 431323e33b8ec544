// A gamepad through the player's device in a real window (run under Xvfb): SDL's virtual
// joystick, plugged in while the window is open, presses keys in the kit's key snapshot just
// as the keyboard would, and pulling it out releases them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "platform/key_codes.h"
#include "platform/kit.h"
#include "platform/kit_context.h"
#include "platform/sdl_gl/sdl_device.h"
#include "tests/support/virtual_pad.h"

namespace {

std::set<int> Snapshot() {
  std::array<std::uint8_t, kKeyCount> keys{};
  KitReadKeyboard(keys.data());
  std::set<int> held;
  for (int i = 0; i < kKeyCount; ++i) {
    if (keys[i] != 0) held.insert(i);
  }
  return held;
}

TEST(GamepadDevice, PadKeysReachTheKeySnapshotUntilThePadIsPulledOut) {
  // The window under Xvfb has no window manager to give it the focus, and SDL ignores pads
  // while none of its windows has it.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  platform::InstallDevice(platform::CreateSdlDevice());
  KitSetScreenMode(320, 240, 32, 60);
  KitSetWindowClientSize(320, 240);
  ASSERT_EQ(KitInit(), 0) << "no OpenGL window (is DISPLAY set?)";

  const int index = AttachVirtualPad();
  ASSERT_GE(index, 0) << SDL_GetError();
  KitPumpMessages();  // the device opens the pad that was plugged in
  EXPECT_TRUE(Snapshot().empty());

  SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
  ASSERT_NE(stick, nullptr) << "the device did not open the pad";
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 30000);
  KitPumpMessages();
  EXPECT_EQ(Snapshot(), (std::set<int>{kKeyC, kKeyRight}));

  SDL_JoystickDetachVirtual(index);
  KitPumpMessages();
  EXPECT_TRUE(Snapshot().empty()) << "keys of a pulled-out pad stay held";
  KitEnd();
}

}  // namespace
