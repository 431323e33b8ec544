// Building an OpenGL shader program from vertex and fragment source.
#pragma once

#include <string>

namespace platform {

// Compiles both stages with `header` put before each source (the version line and any switches;
// may be empty) and links them. Returns the program, or 0 with the reason, naming `what`, in
// `error`.
unsigned LinkShaderProgram(const char* header, const char* vertexSource, const char* fragmentSource,
                           const char* what, std::string* error);

}  // namespace platform
