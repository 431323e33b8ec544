// The replay verifier for Node.js: the game's rules compiled by emscripten exactly as the page
// compiles them, reading replay files from the machine it runs on.
//   node puchimeran-verify.js --verify-replay [--json] FILE
#include <iostream>

#include "app/options.h"
#include "app/replay/verify.h"
#include "platform/program_arguments.h"
#include "platform/utf8_path.h"

int main(int argc, char** argv) {
  const ProgramOptions options = ParseOptions(platform::ProgramArguments(argc, argv));
  if (options.mode != ProgramOptions::Mode::kVerify) {
    std::cerr << "usage: node puchimeran-verify.js --verify-replay [--json] FILE\n";
    return replay::kUnreadable;
  }
  return replay::VerifyReplay(
      platform::PathFromUtf8(options.path), std::cout, std::cerr,
      options.json ? replay::VerifyReport::kJson : replay::VerifyReport::kPlain);
}
