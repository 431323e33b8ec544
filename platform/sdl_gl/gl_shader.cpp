/*
 * Compiles the vertex and then the fragment stage through one helper and links them, each failure
 * deleting the GL objects made so far and returning 0, which is never a valid shader or program
 * name.
 */
#include "platform/sdl_gl/gl_shader.h"

#include "platform/sdl_gl/gl_api.h"

namespace platform {

namespace {

GLuint CompileShader(GLenum kind, const char* header, const char* source, const char* what,
                     std::string* error) {
  const GLuint shader = glCreateShader(kind);
  const char* parts[2] = {header, source};
  // With null lengths both parts are read up to their NUL and joined with nothing between, so a
  // header ending in a directive needs its own newline.
  glShaderSource(shader, 2, parts, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  // A longer log is cut to 1023 characters plus the NUL.
  char log[1024] = {};
  glGetShaderInfoLog(shader, sizeof log, nullptr, log);
  if (error != nullptr) *error = std::string(what) + " shader does not compile: " + log;
  glDeleteShader(shader);
  return 0;
}

}  // namespace

unsigned LinkShaderProgram(const char* header, const char* vertexSource, const char* fragmentSource,
                           const char* what, std::string* error) {
  const GLuint vertex = CompileShader(GL_VERTEX_SHADER, header, vertexSource, what, error);
  if (vertex == 0) return 0;
  const GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, header, fragmentSource, what, error);
  if (fragment == 0) {
    glDeleteShader(vertex);
    return 0;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  // Still attached, the shaders are only marked for deletion here and go when the program does.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok == GL_TRUE) return program;
  if (error != nullptr) *error = std::string(what) + " shader program does not link";
  glDeleteProgram(program);
  return 0;
}

}  // namespace platform
