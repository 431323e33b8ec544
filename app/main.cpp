// ぷちめらん！: the program starts here on the player's device.
#include "app/entry_point.h"
#include "platform/kit_context.h"
#include "platform/sdl_gl/sdl_device.h"

int main() {
  platform::InstallDevice(platform::CreateSdlDevice());
  return RunProgram();
}
