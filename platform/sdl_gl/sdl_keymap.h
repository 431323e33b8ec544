// SDL scancodes to DirectInput keyboard scan codes (DIK_*), the index of the key snapshot.
#pragma once

#include <cstdint>

namespace platform {

// The DIK code for an SDL scancode, or 0 when the key has none.
std::uint8_t DikFromSdlScancode(int scancode);

}  // namespace platform
