#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "platform/sdl_gl/sdl_keymap.h"

namespace {

// SDL scancodes are USB HID keyboard usage IDs; the expected values are DirectInput's DIK codes.
struct Key {
  const char* name;
  int usage;
  std::uint8_t dik;
};

constexpr Key kKeys[] = {
    // The keys the game reads.
    {"Z", 29, 0x2C},
    {"X", 27, 0x2D},
    {"C", 6, 0x2E},
    {"Up", 82, 0xC8},
    {"Left", 80, 0xCB},
    {"Right", 79, 0xCD},
    {"Down", 81, 0xD0},
    // A sample from every group of a 104/106-key keyboard.
    {"Escape", 41, 0x01},
    {"1", 30, 0x02},
    {"0", 39, 0x0B},
    {"Minus", 45, 0x0C},
    {"Backspace", 42, 0x0E},
    {"Tab", 43, 0x0F},
    {"Q", 20, 0x10},
    {"P", 19, 0x19},
    {"Return", 40, 0x1C},
    {"LCtrl", 224, 0x1D},
    {"A", 4, 0x1E},
    {"L", 15, 0x26},
    {"Grave", 53, 0x29},
    {"LShift", 225, 0x2A},
    {"Backslash", 49, 0x2B},
    {"M", 16, 0x32},
    {"Slash", 56, 0x35},
    {"RShift", 229, 0x36},
    {"KP *", 85, 0x37},
    {"LAlt", 226, 0x38},
    {"Space", 44, 0x39},
    {"CapsLock", 57, 0x3A},
    {"F1", 58, 0x3B},
    {"F10", 67, 0x44},
    {"NumLock", 83, 0x45},
    {"ScrollLock", 71, 0x46},
    {"KP 7", 95, 0x47},
    {"KP -", 86, 0x4A},
    {"KP +", 87, 0x4E},
    {"KP 0", 98, 0x52},
    {"KP .", 99, 0x53},
    {"F11", 68, 0x57},
    {"F12", 69, 0x58},
    {"KP Enter", 88, 0x9C},
    {"RCtrl", 228, 0x9D},
    {"KP /", 84, 0xB5},
    {"PrintScreen", 70, 0xB7},
    {"RAlt", 230, 0xB8},
    {"Pause", 72, 0xC5},
    {"Home", 74, 0xC7},
    {"PageUp", 75, 0xC9},
    {"End", 77, 0xCF},
    {"PageDown", 78, 0xD1},
    {"Insert", 73, 0xD2},
    {"Delete", 76, 0xD3},
    {"LGUI", 227, 0xDB},
    {"RGUI", 231, 0xDC},
    {"Menu", 101, 0xDD},
    // The Japanese keys of a 106-key keyboard.
    {"Ro", 135, 0x73},
    {"Katakana/Hiragana", 136, 0x70},
    {"Yen", 137, 0x7D},
    {"Henkan", 138, 0x79},
    {"Muhenkan", 139, 0x7B},
    {"Hankaku/Zenkaku", 148, 0x94},
};

TEST(Keymap, MapsKeysToTheirDirectInputCodes) {
  for (const Key& key : kKeys) {
    EXPECT_EQ(platform::DikFromSdlScancode(key.usage), key.dik) << key.name;
  }
}

TEST(Keymap, EveryKeyOfTheMainBlockHasItsOwnCode) {
  // Usages 4 (A) to 101 (Menu) cover letters, digits, punctuation, editing and function keys,
  // arrows and the keypad; only the non-US backslash key (100) has no own key on 104 keyboards
  // and the US/non-US hash keys (49, 50) share one code.
  std::set<std::uint8_t> seen;
  for (int usage = 4; usage <= 101; ++usage) {
    if (usage == 50) continue;
    const std::uint8_t dik = platform::DikFromSdlScancode(usage);
    EXPECT_NE(dik, 0) << "usage " << usage;
    EXPECT_TRUE(seen.insert(dik).second) << "usage " << usage << " repeats code " << int(dik);
  }
}

TEST(Keymap, UnknownOrOutOfRangeScancodesHaveNoCode) {
  for (int scancode : {0, 1, 2, 3, -1, 100000}) {
    EXPECT_EQ(platform::DikFromSdlScancode(scancode), 0) << scancode;
  }
}

}  // namespace
