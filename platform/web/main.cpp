// ぷちめらん！: the program starts here in the browser, on the web device.
#include "app/entry_point.h"
#include "platform/kit_context.h"
#include "platform/web/web_device.h"

int main() {
  platform::InstallDevice(platform::CreateWebDevice());
  return RunProgram();
}
