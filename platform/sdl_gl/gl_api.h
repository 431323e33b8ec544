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

// WebGL2 maps a buffer by copying what is written into the mapped range when it is unmapped, and
// takes no access but writing with the buffer let go (it lets go of nothing but that range); nor
// does it tell where a pixel's samples lie.
inline unsigned GlMapAccess(bool /*firstThisFrame*/) {
  return GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT;
}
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

// The frame's first mapping lets go of what the buffer held (a graphics card may still be reading
// the last frame's); later ones write where nothing of this frame has been drawn from yet, so they
// need not wait for the drawing handed over before them.
inline unsigned GlMapAccess(bool firstThisFrame) {
  return GL_MAP_WRITE_BIT |
         (firstThisFrame ? GL_MAP_INVALIDATE_BUFFER_BIT
                         : GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
}
// Where in a pixel sample `index` of the bound framebuffer lies, 0 to 1 across and up.
inline bool GlSamplePosition(unsigned index, float* at) {
  glGetMultisamplefv(GL_SAMPLE_POSITION, index, at);
  return true;
}
#endif
