// ぷちめらん！: the program starts here on the player's device.
#include "app/command_line.h"
#include "app/options.h"
#include "platform/program_arguments.h"
#include "platform/sdl_gl/sdl_device.h"

int main(int argc, char** argv) {
  return RunCommandLine(ParseOptions(platform::ProgramArguments(argc, argv)),
                        [] { return platform::CreateSdlDevice(); });
}
