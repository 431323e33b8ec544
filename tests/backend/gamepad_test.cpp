// Gamepads through SDL's virtual joystick: no device and no display needed.
#include "platform/sdl_gl/sdl_gamepad.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "platform/key_codes.h"
#include "tests/support/virtual_pad.h"

namespace {

using Keys = std::array<std::uint8_t, kKeyCount>;

// Any byte other than 0 counts as held, so a stray value shows up in the comparison too.
std::set<int> Held(const Keys& keys) {
  std::set<int> held;
  for (int i = 0; i < kKeyCount; ++i) {
    if (keys[i] != 0) held.insert(i);
  }
  return held;
}

// Delivers the events SDL has queued to `pads`, as the device's message pump does.
void Pump(platform::Gamepads& pads) {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) pads.HandleEvent(event);
}

// SDL's controller support with one virtual pad, whose buttons and axes are SDL's own
// controller buttons and axes in their order.
class VirtualPad : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    Attach();
  }
  // googletest runs TearDown even after a failed SetUp, so the handle and the index may still be
  // unset. The handle is closed and the pad detached while the subsystem is still up.
  void TearDown() override {
    if (pad_ != nullptr) SDL_GameControllerClose(pad_);
    Detach();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }

  void Attach() {
    index_ = AttachVirtualPad();
    // A failed ASSERT_ leaves only this function: after SetUp the test body is then skipped, but a
    // test that calls Attach itself goes on.
    ASSERT_GE(index_, 0) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(index_));
    // A device index can shift as devices come and go; the instance ID stays with this attachment,
    // so Stick() looks the pad up by it.
    id_ = SDL_JoystickGetDeviceInstanceID(index_);
  }
  void Detach() {
    if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
    // Makes a second call do nothing, as when a test detaches the pad and TearDown detaches again.
    index_ = -1;
  }
  // The pad's own handle, for setting its buttons and axes.
  SDL_Joystick* Stick() { return SDL_JoystickFromInstanceID(id_); }
  void SetButton(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(Stick(), button, down ? 1 : 0);
    // SDL applies virtual button and axis values only at the next update, so without this call a
    // read would still see the old state.
    SDL_GameControllerUpdate();
  }
  // Values must fit Sint16, -32768 to 32767. Both axes are set before the one update, so a
  // diagonal arrives as a whole.
  void SetStick(int x, int y) {
    SDL_JoystickSetVirtualAxis(Stick(), SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(x));
    SDL_JoystickSetVirtualAxis(Stick(), SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(y));
    SDL_GameControllerUpdate();
  }
  // For tests that read the pad directly; the handle is kept in pad_ for TearDown to close.
  SDL_GameController* Open() {
    pad_ = SDL_GameControllerOpen(index_);
    return pad_;
  }

  int index_ = -1;
  SDL_JoystickID id_ = -1;
  SDL_GameController* pad_ = nullptr;
};

TEST_F(VirtualPad, EachButtonPressesItsKey) {
  struct Case {
    SDL_GameControllerButton button;
    std::set<int> keys;
  };
  // clang-format off
  const Case cases[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_UP, {kKeyUp}},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, {kKeyDown}},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, {kKeyLeft}},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {kKeyRight}},
      {SDL_CONTROLLER_BUTTON_A, {kKeyC}},
      {SDL_CONTROLLER_BUTTON_START, {kKeyC, kKeyPadStart}},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, {kKeyZ, kKeyPadLeftShoulder}},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, {kKeyX, kKeyPadRightShoulder}},
      {SDL_CONTROLLER_BUTTON_B, {}},
      {SDL_CONTROLLER_BUTTON_X, {}},
      {SDL_CONTROLLER_BUTTON_Y, {}},
      {SDL_CONTROLLER_BUTTON_BACK, {}},
  };
  // clang-format on
  SDL_GameController* pad = Open();
  ASSERT_NE(pad, nullptr) << SDL_GetError();
  for (const Case& c : cases) {
    SetButton(c.button, true);
    Keys keys{};
    platform::ReadGamepadKeys(pad, keys.data());
    EXPECT_EQ(Held(keys), c.keys) << SDL_GameControllerGetStringForButton(c.button);
    SetButton(c.button, false);
    keys = {};
    platform::ReadGamepadKeys(pad, keys.data());
    EXPECT_TRUE(Held(keys).empty()) << SDL_GameControllerGetStringForButton(c.button);
  }
}

// The dead zone's edge is inclusive: x = dz gives no key and dz + 1 gives right. SDL's y axis
// grows downwards, so -dz - 1 is up.
TEST_F(VirtualPad, LeftStickLeansLikeTheArrowsPastTheDeadZone) {
  constexpr int dz = platform::kStickDeadZone;
  struct Case {
    int x;
    int y;
    std::set<int> keys;
  };
  // clang-format off
  const Case cases[] = {
      {0, 0, {}},
      {-32768, 0, {kKeyLeft}},
      {32767, 0, {kKeyRight}},
      {0, -32768, {kKeyUp}},
      {0, 32767, {kKeyDown}},
      {-20000, 20000, {kKeyLeft, kKeyDown}},
      {dz, -dz, {}},
      {-dz, dz, {}},
      {dz + 1, 0, {kKeyRight}},
      {0, -dz - 1, {kKeyUp}},
  };
  // clang-format on
  SDL_GameController* pad = Open();
  ASSERT_NE(pad, nullptr) << SDL_GetError();
  for (const Case& c : cases) {
    SetStick(c.x, c.y);
    Keys keys{};
    platform::ReadGamepadKeys(pad, keys.data());
    EXPECT_EQ(Held(keys), c.keys) << "stick at " << c.x << ", " << c.y;
  }
}

TEST_F(VirtualPad, KeysAddToTheKeyboardsAndGoWhenThePadIsPulledOut) {
  platform::Gamepads pads;
  ASSERT_TRUE(pads.Start());
  Pump(pads);
  ASSERT_EQ(pads.Count(), 1);  // plugged in before the start, and announced again: kept once

  SetButton(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
  SetStick(30000, 0);
  Keys keys{};
  keys[kKeyC] = 1;  // held on the keyboard
  pads.ReadKeys(keys.data());
  EXPECT_EQ(Held(keys), (std::set<int>{kKeyC, kKeyZ, kKeyPadLeftShoulder, kKeyRight}));

  Detach();
  Pump(pads);
  EXPECT_EQ(pads.Count(), 0);
  keys = {};
  pads.ReadKeys(keys.data());
  EXPECT_TRUE(Held(keys).empty());
}

TEST_F(VirtualPad, APadPluggedInDuringPlayIsOpened) {
  Detach();
  platform::Gamepads pads;
  ASSERT_TRUE(pads.Start());
  Pump(pads);
  EXPECT_EQ(pads.Count(), 0);
  Attach();
  Pump(pads);
  EXPECT_EQ(pads.Count(), 1);
  SetButton(SDL_CONTROLLER_BUTTON_START, true);
  Keys keys{};
  pads.ReadKeys(keys.data());
  EXPECT_EQ(Held(keys), (std::set<int>{kKeyC, kKeyPadStart}));
}

TEST(Gamepads, ABrokenMappingIsIgnoredWithOneMessage) {
  const std::string good =
      "03000000de2800000112000001000000,Test pad,a:b0,b:b1,start:b7,platform:Linux";
  // Set before Start, one mapping to a line: the first is broken and the second well formed, so
  // only the first may be reported.
  SDL_SetHint(SDL_HINT_GAMECONTROLLERCONFIG, ("not a mapping\n" + good).c_str());
  platform::Gamepads pads;
  testing::internal::CaptureStderr();
  const bool started = pads.Start();
  const std::string messages = testing::internal::GetCapturedStderr();
  pads.Stop();
  // Hints are process-wide; replacing this one keeps its mappings from later tests in the same
  // process.
  SDL_SetHint(SDL_HINT_GAMECONTROLLERCONFIG, "");
  EXPECT_TRUE(started);
  EXPECT_EQ(messages.find("puchimeran: ignoring the controller mapping \"not a mapping\""), 0u)
      << messages;
  // The first newline is also the last character, so exactly one line was written: "ab\n" has size
  // 3 and its newline at 2.
  EXPECT_EQ(messages.find('\n'), messages.size() - 1) << messages;
}

}  // namespace
