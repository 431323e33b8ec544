#include "platform/sdl_gl/gl_overlay.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include "platform/sdl_gl/gl_api.h"

#include <glm/gtc/type_ptr.hpp>

#include "platform/kit_message.h"
#include "platform/sdl_gl/camera_math.h"
#include "platform/sdl_gl/font_finder.h"
#include "platform/sdl_gl/gl_shader.h"

namespace platform {

namespace {

constexpr const char* kLineVertexShader = PUCHIMERAN_GLSL_VERSION R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 colour;
uniform mat4 transform;
out vec3 lineColour;
void main() {
  lineColour = colour;
  gl_Position = transform * vec4(position, 1.0);
})";

constexpr const char* kLineFragmentShader = PUCHIMERAN_GLSL_VERSION R"(
in vec3 lineColour;
out vec4 fragment;
void main() { fragment = vec4(lineColour, 1.0); })";

// A quad over `rect` (x, y, width, height in pixels, y down) of a draw area of `area` pixels.
constexpr const char* kTextVertexShader = PUCHIMERAN_GLSL_VERSION R"(
uniform vec4 rect;
uniform vec2 area;
out vec2 uv;
void main() {
  vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
  uv = corner;
  vec2 pixel = rect.xy + corner * rect.zw;
  gl_Position = vec4(pixel.x / area.x * 2.0 - 1.0, 1.0 - pixel.y / area.y * 2.0, 0.0, 1.0);
})";

// The glyph texture already carries the text and edge colours, so it is passed through untinted.
constexpr const char* kTextFragmentShader = PUCHIMERAN_GLSL_VERSION R"(
in vec2 uv;
uniform sampler2D glyphs;
out vec4 fragment;
void main() { fragment = texture(glyphs, uv); })";

constexpr std::size_t kTextBytesReserved = 1024;

// Takes 0xRRGGBB: 0x123456 gives red 0x12, green 0x34, blue 0x56. Each cast keeps the low eight
// bits, so anything above bit 23 is dropped and the result is opaque.
SDL_Color SdlColour(Colour colour) {
  return SDL_Color{static_cast<Uint8>(colour >> 16), static_cast<Uint8>(colour >> 8),
                   static_cast<Uint8>(colour), 255};
}

// The kit's font styles: bit 0 draws an edge, bit 1 anti-aliases.
bool StyleHasEdge(int style) {
  return (style & 1) != 0;
}
bool StyleIsSmooth(int style) {
  return (style & 2) != 0;
}

}  // namespace

GlOverlay::~GlOverlay() {
  Destroy();
}

bool GlOverlay::Create(std::string* error) {
  lineProgram_ = LinkShaderProgram("", kLineVertexShader, kLineFragmentShader, "a line", error);
  textProgram_ = LinkShaderProgram("", kTextVertexShader, kTextFragmentShader, "a text", error);
  // Either program failing undoes the other, so a non-zero lineProgram_ later stands for both.
  if (lineProgram_ == 0 || textProgram_ == 0) {
    Destroy();
    return false;
  }
  lineTransform_ = glGetUniformLocation(lineProgram_, "transform");
  textRect_ = glGetUniformLocation(textProgram_, "rect");
  textArea_ = glGetUniformLocation(textProgram_, "area");
  // glUniform1i acts on the program in use, so it must be bound first. Unit 0 matches the
  // GL_TEXTURE0 that DrawTexts selects.
  glUseProgram(textProgram_);
  glUniform1i(glGetUniformLocation(textProgram_, "glyphs"), 0);
  glUseProgram(0);

  glGenVertexArrays(1, &lineArray_);
  glGenBuffers(1, &lineBuffer_);
  glBindVertexArray(lineArray_);
  glBindBuffer(GL_ARRAY_BUFFER, lineBuffer_);
  // Six floats per vertex, position then colour, in the order DrawLines pushes them. The vertex
  // array remembers lineBuffer_ from this call, so the buffer must be bound by now.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                        reinterpret_cast<const void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glGenVertexArrays(1, &textArray_);  // the text quad needs no attributes
  glBindVertexArray(0);
  lineVertices_.reserve(64 * 12);
  textBuffer_.reserve(kTextBytesReserved);

  if (TTF_Init() == 0) {
    ttfStarted_ = true;
  } else {
    // Not a failure of Create: lines still draw, and fontMissing_ makes DrawTexts return early.
    KitMessage("text rendering is not available, no text is shown: %s", TTF_GetError());
    fontMissing_ = true;
  }
  return true;
}

// Can run more than once, as after a failed Create and again from the destructor, because each
// handle is cleared once released. Fonts are closed before TTF_Quit, which must come last for
// them.
void GlOverlay::Destroy() {
  cache_.Clear([](Texture& texture) { glDeleteTextures(1, &texture.id); });
  if (font_ != nullptr) TTF_CloseFont(font_);
  if (edgeFont_ != nullptr) TTF_CloseFont(edgeFont_);
  font_ = edgeFont_ = nullptr;
  if (ttfStarted_) TTF_Quit();
  ttfStarted_ = false;
  if (lineBuffer_ != 0) glDeleteBuffers(1, &lineBuffer_);
  if (lineArray_ != 0) glDeleteVertexArrays(1, &lineArray_);
  if (textArray_ != 0) glDeleteVertexArrays(1, &textArray_);
  if (lineProgram_ != 0) glDeleteProgram(lineProgram_);
  if (textProgram_ != 0) glDeleteProgram(textProgram_);
  lineBuffer_ = lineArray_ = textArray_ = lineProgram_ = textProgram_ = 0;
}

void GlOverlay::Draw(const FrameScene& scene, int drawWidth, int drawHeight) {
  if (scene.drawList == nullptr || lineProgram_ == 0) return;
  glViewport(0, 0, drawWidth, drawHeight);
  DrawLines(scene, drawWidth, drawHeight);
  DrawTexts(scene, drawWidth, drawHeight);
  glBindVertexArray(0);
  glUseProgram(0);
}

void GlOverlay::DrawLines(const FrameScene& scene, int drawWidth, int drawHeight) {
  const std::vector<LineDraw>& lines = scene.drawList->lines;
  if (lines.empty()) return;
  lineVertices_.clear();
  for (const LineDraw& line : lines) {
    const float r = ((line.colour >> 16) & 0xFF) / 255.0f;
    const float g = ((line.colour >> 8) & 0xFF) / 255.0f;
    const float b = (line.colour & 0xFF) / 255.0f;
    for (const Vector& end : {line.start, line.end}) {
      // Twelve floats per line: two ends of x, y, z, r, g, b.
      for (float value : {end.x, end.y, end.z, r, g, b}) lineVertices_.push_back(value);
    }
  }
  const glm::mat4 transform = MatricesFor(scene.camera, drawWidth, drawHeight).viewProjection;
  glUseProgram(lineProgram_);
  glUniformMatrix4fv(lineTransform_, 1, GL_FALSE, glm::value_ptr(transform));
  glBindVertexArray(lineArray_);
  // The vertex array does not restore the GL_ARRAY_BUFFER binding, which glBufferData writes
  // through.
  glBindBuffer(GL_ARRAY_BUFFER, lineBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lineVertices_.size() * sizeof(float)),
               lineVertices_.data(), GL_STREAM_DRAW);
  // Lines belong to the 3D scene: hidden behind models in front of them.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines.size() * 2));
}

void GlOverlay::DrawTexts(const FrameScene& scene, int drawWidth, int drawHeight) {
  const DrawList& list = *scene.drawList;
  if (list.texts.empty() || fontMissing_ || !OpenFont(scene.fontPixelSize)) return;
  glDisable(GL_DEPTH_TEST);  // text is drawn over the finished scene
  glEnable(GL_BLEND);
  // Colour is blended by the glyph's alpha. Alpha has its own factors so that an opaque target
  // stays opaque: a + 1 * (1 - a) = 1.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(textProgram_);
  glUniform2f(textArea_, static_cast<float>(drawWidth), static_cast<float>(drawHeight));
  glBindVertexArray(textArray_);
  glActiveTexture(GL_TEXTURE0);
  for (const TextDraw& text : list.texts) {
    const TextKey key{list.TextOf(text), text.colour, text.edgeColour, scene.fontPixelSize,
                      scene.fontStyle};
    const Texture* texture = TextTexture(key);
    if (texture == nullptr) continue;
    glBindTexture(GL_TEXTURE_2D, texture->id);
    // The quad has the texture's own size, so one texel covers one pixel. In an 800 x 600 area, a
    // text at (200, 150) has its top left corner at (-0.5, 0.5) in clip space.
    glUniform4f(textRect_, static_cast<float>(text.x), static_cast<float>(text.y),
                static_cast<float>(texture->width), static_cast<float>(texture->height));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  }
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}

bool GlOverlay::OpenFont(int pixelSize) {
  if (font_ != nullptr && pixelSize == fontPixelSize_) return true;
  if (font_ != nullptr) TTF_CloseFont(font_);
  if (edgeFont_ != nullptr) TTF_CloseFont(edgeFont_);
  font_ = edgeFont_ = nullptr;
  const FontFace face = FindJapaneseGothicFace();
  if (!face.file.empty()) {
    font_ = TTF_OpenFontIndex(face.file.c_str(), pixelSize, face.index);
    // The outline is a setting of the font handle, so edge and glyphs each need a handle of the
    // same face.
    edgeFont_ = TTF_OpenFontIndex(face.file.c_str(), pixelSize, face.index);
  }
  if (font_ == nullptr || edgeFont_ == nullptr) {
    KitMessage("no Japanese Gothic font was found (%s); the screen text is not shown",
               kMissingFontAdvice);
    // Stops DrawTexts from searching again and repeating the message every frame.
    fontMissing_ = true;
    return false;
  }
  TTF_SetFontOutline(edgeFont_, 1);
  fontPixelSize_ = pixelSize;
  return true;
}

const GlOverlay::Texture* GlOverlay::TextTexture(const TextKey& key) {
  if (key.text.empty()) return nullptr;
  // An entry with id 0 is a text that failed to rasterise before.
  if (Texture* cached = cache_.Find(key)) return cached->id != 0 ? cached : nullptr;
  bool evicted = false;
  Texture& texture = cache_.Insert(key, &evicted);
  if (!Rasterise(key, texture)) return nullptr;  // remembered as undrawable: no retry per frame
  return &texture;
}

bool GlOverlay::Rasterise(const TextKey& key, Texture& texture) {
  textBuffer_.assign(key.text);  // SDL_ttf wants a NUL-terminated string
  const bool smooth = StyleIsSmooth(key.style);
  // Returns a 32-bit surface that the caller frees, or null. Converting gives the solid and the
  // blended renderings one format.
  auto render = [&](TTF_Font* font, Colour colour) {
    SDL_Surface* rendered =
        smooth ? TTF_RenderUTF8_Blended(font, textBuffer_.c_str(), SdlColour(colour))
               : TTF_RenderUTF8_Solid(font, textBuffer_.c_str(), SdlColour(colour));
    // Returns the typed null pointer, since a bare nullptr would clash with the lambda's deduced
    // return type.
    if (rendered == nullptr) return rendered;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    return converted;
  };
  SDL_Surface* picture = nullptr;
  if (StyleHasEdge(key.style)) {
    // The outline pass underneath, the glyphs on top, one pixel in from its corner.
    picture = render(edgeFont_, key.edgeColour);
    SDL_Surface* glyphs = render(font_, key.colour);
    if (picture != nullptr && glyphs != nullptr) {
      // Blending keeps the edge visible through the transparent parts of the glyph surface.
      SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_BLEND);
      SDL_Rect at{1, 1, glyphs->w, glyphs->h};
      SDL_BlitSurface(glyphs, nullptr, picture, &at);
    }
    if (glyphs != nullptr) SDL_FreeSurface(glyphs);
  } else {
    picture = render(font_, key.colour);
  }
  if (picture == nullptr) {
    if (texture.id != 0) glDeleteTextures(1, &texture.id);
    texture = Texture{};
    return false;
  }
  // ARGB8888 is B, G, R, A in memory on a little-endian machine.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(picture);
  if (rgba == nullptr) {
    if (texture.id != 0) glDeleteTextures(1, &texture.id);
    texture = Texture{};
    return false;
  }
  // An entry that already holds a texture is uploaded into again.
  if (texture.id == 0) glGenTextures(1, &texture.id);
  glBindTexture(GL_TEXTURE_2D, texture.id);
  // There is only one mipmap level, and the default minifying filter would need the others.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Row length counts pixels, while pitch counts bytes: a pitch of 48 is 12 pixels, even if the
  // picture is 10 wide.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               rgba->pixels);
  // This is context-wide state and would skew later uploads if left set.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  texture.width = rgba->w;
  texture.height = rgba->h;
  SDL_FreeSurface(rgba);
  return true;
}

}  // namespace platform
