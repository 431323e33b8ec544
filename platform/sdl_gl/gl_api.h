// The OpenGL functions and the shading-language version line for the build's target: OpenGL 3.3
// core through libepoxy on the desktop, OpenGL ES 3.0 (WebGL2) in the browser.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>

// The context the renderer asks for, its name in messages, and the version it got (major * 10 +
// minor): the browser only ever hands out WebGL2 when asked for it.
#define PUCHIMERAN_GL_NAME "OpenGL ES 3.0 (WebGL2)"
#define PUCHIMERAN_GL_CONTEXT_NAME PUCHIMERAN_GL_NAME
inline constexpr int kGlContextVersion = 30;
inline constexpr bool kGlContextIsEs = true;
inline int GlContextVersion() {
  return 30;
}

// Put before every shader source.
#define PUCHIMERAN_GLSL_VERSION "#version 300 es\nprecision highp float;\nprecision highp int;\n"

// OpenGL ES clears depth with a float.
inline void glClearDepth(double depth) {
  glClearDepthf(static_cast<float>(depth));
}

// WebGL2 maps a buffer by copying what is written into it when it is unmapped, and refuses a
// mapping that does not wait; nor does it tell where a pixel's samples lie.
inline constexpr unsigned kGlMapUnsynchronized = 0;
inline bool GlSamplePosition(unsigned /*index*/, float* /*at*/) {
  return false;
}
#else
#include <epoxy/gl.h>

#define PUCHIMERAN_GL_NAME "OpenGL 3.3"
#define PUCHIMERAN_GL_CONTEXT_NAME "OpenGL 3.3 core"
inline constexpr int kGlContextVersion = 33;
inline constexpr bool kGlContextIsEs = false;
inline int GlContextVersion() {
  return epoxy_gl_version();
}

// Put before every shader source.
#define PUCHIMERAN_GLSL_VERSION "#version 330 core\n"

// A mapping that does not wait for the drawing handed over before it.
inline constexpr unsigned kGlMapUnsynchronized = GL_MAP_UNSYNCHRONIZED_BIT;
// Where in a pixel sample `index` of the bound framebuffer lies, 0 to 1 across and up.
inline bool GlSamplePosition(unsigned index, float* at) {
  glGetMultisamplefv(GL_SAMPLE_POSITION, index, at);
  return true;
}
#endif
