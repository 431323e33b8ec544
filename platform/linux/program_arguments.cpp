#include "platform/program_arguments.h"

namespace platform {

// Linux hands the program its arguments as the bytes typed: UTF-8 in any UTF-8 locale.
std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
}

}  // namespace platform
