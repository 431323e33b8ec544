#include "platform/sdl_gl/gl_model_renderer.h"

#include "platform/kit_message.h"
#include "platform/sdl_gl/flat_corner_sharing.h"
#include "platform/sdl_gl/gl_shader.h"

#include <SDL.h>
#include <SDL_image.h>
#include "platform/sdl_gl/gl_api.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

namespace {

// A mesh vertex in one of the mesh's copies, and the copy's number.
struct CopyVertex {
  float position[3];
  float normal[3];
  float uv[2];
  std::uint32_t copy;
};
static_assert(sizeof(CopyVertex) == 36);

// Records one uniform block holds: as many as the driver takes, at most 1024 (64 KiB).
constexpr std::size_t kMostBlockRecords = 1024;
// How many vertices a mesh's copies may have together: a cube gets all 1024 copies.
constexpr std::size_t kCopiedVertices = 16384;

constexpr GLuint kPosition = 0, kNormal = 1, kUv = 2, kCopy = 3;
constexpr GLuint kInstanceBlock = 0;  // the uniform block's binding point

// Lighting per vertex, handed to the rasteriser flat: the meshes are flat-shaded (one normal per
// face), so ambient, diffuse and emissive light are the same at every vertex of a face. The
// specular highlight looks along the line from the eye to the instance's origin, which keeps it
// one value per face too. The fragment work, the bulk on a software rasteriser, is then one
// colour write for untextured parts, and one texture sample for textured ones. The source is
// compiled twice, with TEXTURED 0 and 1.
constexpr const char* kVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in uint aCopy;
struct Instance {
  vec4 rows[3];
  uvec4 colours;
};
layout(std140) uniform Instances {
  Instance uInstances[RECORDS];
};
uniform mat4 uViewProjection;
uniform vec3 uEye;
uniform vec3 uToLight;
uniform vec3 uAmbient;
uniform vec3 uLightDiffuse;
uniform vec3 uLightSpecular;
#if TEXTURED
flat out vec4 vLit;
flat out vec3 vAdded;
out vec2 vUv;
#else
flat out vec4 vColour;
#endif
vec4 Unpack(uint c) {
  return vec4(uvec4(c, c >> 8, c >> 16, c >> 24) & 0xFFu) * (1.0 / 255.0);
}
void main() {
  vec4 aRow0 = uInstances[aCopy].rows[0];
  vec4 aRow1 = uInstances[aCopy].rows[1];
  vec4 aRow2 = uInstances[aCopy].rows[2];
  uvec4 aColours = uInstances[aCopy].colours;
  vec4 aDiffuse = Unpack(aColours.x);
  vec4 aAmbient = Unpack(aColours.y);
  vec3 aSpecular = Unpack(aColours.z).rgb;
  vec3 aEmissive = Unpack(aColours.w).rgb;
  float aPower = aAmbient.a * 510.0;
  vec4 p = vec4(aPosition, 1.0);
  vec3 world = vec3(dot(aRow0, p), dot(aRow1, p), dot(aRow2, p));
  vec3 origin = vec3(aRow0.w, aRow1.w, aRow2.w);
  vec3 n = normalize(vec3(dot(aRow0.xyz, aNormal), dot(aRow1.xyz, aNormal),
                          dot(aRow2.xyz, aNormal)));
  float lambert = max(dot(n, uToLight), 0.0);
  vec3 halfway = normalize(uToLight + normalize(uEye - origin));
  float shine = lambert > 0.0 ? pow(max(dot(n, halfway), 0.0), max(aPower, 1.0)) : 0.0;
  vec4 lit = vec4(uAmbient * aAmbient.rgb + uLightDiffuse * aDiffuse.rgb * lambert, aDiffuse.a);
  vec3 added = uLightSpecular * aSpecular * shine + aEmissive;
#if TEXTURED
  vLit = lit;
  vAdded = added;
  vUv = aUv;
#else
  vColour = vec4(min(lit.rgb + added, vec3(1.0)), lit.a);
#endif
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

constexpr const char* kFragmentShader = R"(
#if TEXTURED
flat in vec4 vLit;
flat in vec3 vAdded;
in vec2 vUv;
uniform sampler2D uTexture;
#else
flat in vec4 vColour;
#endif
out vec4 fragColour;
void main() {
#if TEXTURED
  vec4 base = vLit * texture(uTexture, vUv);
  fragColour = vec4(min(base.rgb + vAdded, vec3(1.0)), base.a);
#else
  fragColour = vColour;
#endif
}
)";

// 0 with the reason in `error` when a stage does not compile or the program does not link.
GLuint LinkProgram(bool textured, std::size_t records, std::string* error) {
  const std::string header = std::string(PUCHIMERAN_GLSL_VERSION) + "#define TEXTURED " +
                             (textured ? "1" : "0") + "\n#define RECORDS " +
                             std::to_string(records) + "\n";
  return LinkShaderProgram(header.c_str(), kVertexShader, kFragmentShader, "the model", error);
}

// Decodes an image file into a texture; 0 when it is missing or unreadable, and the material is
// then drawn untextured.
GLuint LoadTexture(const std::string& path) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (loaded == nullptr) {
    KitMessage("texture %s not loaded: %s", path.c_str(), IMG_GetError());
    return 0;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (rgba == nullptr) return 0;
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
  // Rows go in top first, so texture coordinate v = 0 is the image's top, as the model's UVs
  // expect.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               rgba->pixels);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  SDL_FreeSurface(rgba);
  return texture;
}

// A software OpenGL driver allocates and frees large working buffers every frame. By default
// the C library hands such blocks back to the system at once, and every frame then pays a page
// fault for each page it touches anew, which cost more than half the frame with 16,000 debris
// pieces. Keeping them in the heap makes that memory reusable instead.
void KeepLargeBlocksInTheHeap() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
}

}  // namespace

void GlModelRenderer::Configure(bool software, const RendererSettings& settings,
                                const SampleArea& samples) {
  flushEvery_ = software ? kFlushInstances : 0;
  bool leaveOut = software;
  if (settings.hidden == RendererSettings::Hidden::kDraw) leaveOut = false;
  if (settings.hidden == RendererSettings::Hidden::kLeaveOut) leaveOut = true;
  plan_.SetChoices(settings.nearestFirst, leaveOut, samples);
}

GlModelRenderer::~GlModelRenderer() {
  Destroy();
}

bool GlModelRenderer::Create(std::string* error) {
  KeepLargeBlocksInTheHeap();
  // A block of records as large as the driver allows, up to 1024, and the records the start of
  // a bound range must be a multiple of.
  GLint blockBytes = 0, alignment = 0;
  glGetIntegerv(GL_MAX_UNIFORM_BLOCK_SIZE, &blockBytes);
  glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &alignment);
  alignRecords_ = std::max<std::size_t>(
      1, (static_cast<std::size_t>(std::max(alignment, 1)) + sizeof(InstanceRecord) - 1) /
             sizeof(InstanceRecord));
  blockRecords_ = std::min(kMostBlockRecords, static_cast<std::size_t>(std::max(blockBytes, 0)) /
                                                  sizeof(InstanceRecord));
  blockRecords_ -= blockRecords_ % alignRecords_;
  if (blockRecords_ == 0) {
    if (error != nullptr) *error = "the driver's uniform blocks are too small";
    return false;
  }
  for (int textured = 0; textured < 2; ++textured) {
    Program& program = programs_[textured];
    program.id = LinkProgram(textured != 0, blockRecords_, error);
    if (program.id == 0) {
      Destroy();
      return false;
    }
    const GLuint block = glGetUniformBlockIndex(program.id, "Instances");
    if (block != GL_INVALID_INDEX) glUniformBlockBinding(program.id, block, kInstanceBlock);
    program.viewProjection = glGetUniformLocation(program.id, "uViewProjection");
    program.eye = glGetUniformLocation(program.id, "uEye");
    program.toLight = glGetUniformLocation(program.id, "uToLight");
    program.ambient = glGetUniformLocation(program.id, "uAmbient");
    program.lightDiffuse = glGetUniformLocation(program.id, "uLightDiffuse");
    program.lightSpecular = glGetUniformLocation(program.id, "uLightSpecular");
  }
  glUseProgram(programs_[1].id);
  glUniform1i(glGetUniformLocation(programs_[1].id, "uTexture"), 0);
  glUseProgram(0);
  glGenBuffers(1, &instanceBuffer_);
  return true;
}

void GlModelRenderer::Destroy() {
  ReleaseMeshes();
  if (instanceBuffer_ != 0) glDeleteBuffers(1, &instanceBuffer_);
  for (Program& program : programs_) {
    if (program.id != 0) glDeleteProgram(program.id);
    program = Program{};
  }
  instanceBuffer_ = 0;
  capacityRecords_ = 0;
}

void GlModelRenderer::ReleaseMeshes() {
  for (GpuMesh& mesh : meshes_) {
    glDeleteVertexArrays(1, &mesh.vertexArray);
    glDeleteBuffers(1, &mesh.vertexBuffer);
    glDeleteBuffers(1, &mesh.indexBuffer);
  }
  if (!textures_.empty())
    glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
  textures_.clear();
  meshes_.clear();
  uploadedStore_ = nullptr;
}

// Meshes are added at start-up only, so a change of generation means: upload everything anew.
void GlModelRenderer::Upload(const ModelStore& store) {
  ReleaseMeshes();
  std::map<std::string, GLuint> loaded;  // a texture shared by materials is decoded once
  meshes_.resize(store.MeshCount());
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<CopyVertex> copied;
  std::vector<std::uint32_t> copiedIndices;
  for (std::size_t m = 0; m < store.MeshCount(); ++m) {
    const Mesh& mesh = store.MeshAt(static_cast<std::int32_t>(m));
    GpuMesh& gpu = meshes_[m];
    glGenVertexArrays(1, &gpu.vertexArray);
    glBindVertexArray(gpu.vertexArray);
    glGenBuffers(1, &gpu.vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    ShareCornersForFlatShading(mesh, &vertices, &indices);
    // As many copies of the mesh as one draw can take, each vertex numbered with its copy: one
    // draw call draws that many instances without instancing, which a software renderer runs
    // instance by instance through its whole vertex pipeline.
    const std::size_t vertexCount = std::max<std::size_t>(vertices.size(), 1);
    std::size_t copies =
        std::min(blockRecords_, std::max<std::size_t>(kCopiedVertices / vertexCount, 1));
    copies = std::max(copies - copies % alignRecords_, alignRecords_);
    gpu.copies = static_cast<std::uint32_t>(copies);
    copied.clear();
    copied.reserve(copies * vertices.size());
    for (std::size_t c = 0; c < copies; ++c) {
      for (const MeshVertex& v : vertices) {
        copied.push_back(CopyVertex{{v.position[0], v.position[1], v.position[2]},
                                    {v.normal[0], v.normal[1], v.normal[2]},
                                    {v.uv[0], v.uv[1]},
                                    static_cast<std::uint32_t>(c)});
      }
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(copied.size() * sizeof(CopyVertex)),
                 copied.data(), GL_STATIC_DRAW);
    constexpr GLsizei kStride = sizeof(CopyVertex);
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<void*>(offsetof(CopyVertex, position)));
    glEnableVertexAttribArray(kNormal);
    glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<void*>(offsetof(CopyVertex, normal)));
    glEnableVertexAttribArray(kUv);
    glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<void*>(offsetof(CopyVertex, uv)));
    glEnableVertexAttribArray(kCopy);
    glVertexAttribIPointer(kCopy, 1, GL_UNSIGNED_INT, kStride,
                           reinterpret_cast<void*>(offsetof(CopyVertex, copy)));
    // Part by part, the part's triangles in every copy one after the other: the first n copies
    // of a part are one run of indices.
    copiedIndices.clear();
    copiedIndices.reserve(copies * indices.size());
    for (const MeshPart& part : mesh.parts) {
      for (std::size_t c = 0; c < copies; ++c) {
        const auto base = static_cast<std::uint32_t>(c * vertices.size());
        for (std::uint32_t i = 0; i < part.indexCount; ++i)
          copiedIndices.push_back(base + indices[part.firstIndex + i]);
      }
    }
    glGenBuffers(1, &gpu.indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(copiedIndices.size() * sizeof(std::uint32_t)),
                 copiedIndices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    gpu.textures.assign(mesh.materials.size(), 0);
    for (std::size_t i = 0; i < mesh.materials.size(); ++i) {
      const std::string& path = mesh.materials[i].texturePath;
      if (path.empty()) continue;
      auto found = loaded.find(path);
      if (found == loaded.end()) found = loaded.emplace(path, LoadTexture(path)).first;
      gpu.textures[i] = found->second;
    }
  }
  for (const auto& [path, texture] : loaded) {
    if (texture != 0) textures_.push_back(texture);
  }
  plan_.SetMeshes(store, alignRecords_);
  EnsureCapacity(std::max<std::size_t>(store.ColourCount(), 1024));
  uploadedStore_ = &store;
  uploadedGeneration_ = store.Generation();
}

// The one instance buffer. It holds a record per material of every instance in the store, so in
// play it never has to grow; it only grows between frames if a frame draws more than that. A
// whole block's worth more stays behind the records, as every draw binds a whole block.
void GlModelRenderer::EnsureCapacity(std::size_t records) {
  if (records <= capacityRecords_) return;
  capacityRecords_ = records;
  glBindBuffer(GL_UNIFORM_BUFFER, instanceBuffer_);
  glBufferData(GL_UNIFORM_BUFFER,
               static_cast<GLsizeiptr>((records + blockRecords_) * sizeof(InstanceRecord)), nullptr,
               GL_STREAM_DRAW);
}

// The records a frame's chunks take at most: each chunk's runs start where a uniform block may.
std::size_t GlModelRenderer::RecordsNeeded() const {
  std::size_t total = 0;
  for (std::size_t m = 0; m < plan_.MeshCount(); ++m) {
    const std::size_t draws = plan_.DrawsOf(m);
    const std::size_t chunks = (draws + kFlushInstances - 1) / kFlushInstances;
    total += plan_.PartsOf(m) * (draws + chunks * alignRecords_);
  }
  return total;
}

// Records [first, first + count) of the instance buffer to write (see GlMapAccess).
InstanceRecord* GlModelRenderer::MapRecords(std::size_t first, std::size_t count) {
  const GLbitfield flags = GlMapAccess(!mappedThisFrame_);
  mappedThisFrame_ = true;
  return static_cast<InstanceRecord*>(
      glMapBufferRange(GL_UNIFORM_BUFFER, static_cast<GLintptr>(first * sizeof(InstanceRecord)),
                       static_cast<GLsizeiptr>(count * sizeof(InstanceRecord)), flags));
}

// Draws `count` instances of the mesh whose records start at `first`, part p's `stride` records
// after part p - 1's.
void GlModelRenderer::DrawRuns(std::size_t meshIndex, const Mesh& mesh, std::size_t first,
                               std::size_t stride, std::uint32_t count) {
  const GpuMesh& gpu = meshes_[meshIndex];
  glBindVertexArray(gpu.vertexArray);
  for (std::size_t p = 0; p < mesh.parts.size(); ++p) {
    const MeshPart& part = mesh.parts[p];
    const auto material = static_cast<std::size_t>(part.material);
    const GLuint texture = material < gpu.textures.size() ? gpu.textures[material] : 0;
    UseProgram(texture != 0);
    if (texture != 0) glBindTexture(GL_TEXTURE_2D, texture);
    // Translucent materials blend; everything else is drawn opaque, which is cheaper.
    const bool translucent =
        material < mesh.materials.size() && mesh.materials[material].colours.diffuse.a < 1.0f;
    if (translucent) glEnable(GL_BLEND);
    // The part's run of records, a block at a time: copy c of the part draws the block's
    // record c.
    const void* indexOffset = reinterpret_cast<void*>(static_cast<std::size_t>(part.firstIndex) *
                                                      gpu.copies * sizeof(std::uint32_t));
    const std::size_t run = first + p * stride;
    for (std::uint32_t done = 0; done < count; done += gpu.copies) {
      const std::uint32_t now = std::min(count - done, gpu.copies);
      glBindBufferRange(GL_UNIFORM_BUFFER, kInstanceBlock, instanceBuffer_,
                        static_cast<GLintptr>((run + done) * sizeof(InstanceRecord)),
                        static_cast<GLsizeiptr>(blockRecords_ * sizeof(InstanceRecord)));
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(part.indexCount * now), GL_UNSIGNED_INT,
                     indexOffset);
    }
    if (translucent) glDisable(GL_BLEND);
  }
  sinceFlush_ += count;
}

void GlModelRenderer::SetFrameUniforms(const Program& program, const LightState& light,
                                       const SceneMatrices& matrices) {
  glUseProgram(program.id);
  glUniformMatrix4fv(program.viewProjection, 1, GL_FALSE, &matrices.viewProjection[0][0]);
  glUniform3f(program.eye, matrices.eye.x, matrices.eye.y, matrices.eye.z);
  glUniform3f(program.toLight, -light.direction.x, -light.direction.y, -light.direction.z);
  glUniform3f(program.ambient, light.globalAmbient.r + light.ambient.r,
              light.globalAmbient.g + light.ambient.g, light.globalAmbient.b + light.ambient.b);
  glUniform3f(program.lightDiffuse, light.diffuse.r, light.diffuse.g, light.diffuse.b);
  glUniform3f(program.lightSpecular, light.specular.r, light.specular.g, light.specular.b);
}

void GlModelRenderer::UseProgram(bool textured) {
  const int wanted = textured ? 1 : 0;
  if (current_ == wanted) return;
  glUseProgram(programs_[wanted].id);
  current_ = wanted;
}

void GlModelRenderer::Draw(const FrameScene& scene, const SceneMatrices& matrices, int width,
                           int height) {
  if (programs_[0].id == 0 || scene.store == nullptr || scene.drawList == nullptr) return;
  if (uploadedStore_ != scene.store || uploadedGeneration_ != scene.store->Generation()) {
    Upload(*scene.store);
  }
  // The clear goes to the rasteriser's threads while this one plans the frame.
  // In a frame large enough to take a while to plan, the clear goes to the rasteriser's threads
  // first: they clear while this one plans. In smaller ones the hand-over costs more than it
  // gains.
  const bool large = scene.drawList->models.size() >= InstancePlan::kLeaveOutFrom;
  if (flushEvery_ != 0 && large) glFlush();
  if (plan_.Begin(*scene.drawList, matrices.viewProjection, width, height) == 0) return;
  EnsureCapacity(RecordsNeeded());

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // models are wound clockwise seen from outside
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  for (const Program& program : programs_) SetFrameUniforms(program, scene.light, matrices);
  current_ = -1;
  sinceFlush_ = 0;
  mappedThisFrame_ = false;
  glActiveTexture(GL_TEXTURE0);
  glBindBuffer(GL_UNIFORM_BUFFER, instanceBuffer_);
  std::size_t next = 0;  // the next free record
  for (std::size_t m = 0; m < plan_.MeshCount(); ++m) {
    const std::size_t draws = plan_.DrawsOf(m);
    const std::size_t parts = plan_.PartsOf(m);
    if (draws == 0 || parts == 0) continue;
    const Mesh& mesh = scene.store->MeshAt(static_cast<std::int32_t>(m));
    // A mesh of several parts goes in one chunk, every instance's first part before any
    // instance's second, as the picture has always been drawn.
    const std::size_t chunk = flushEvery_ != 0 && parts == 1 ? kFlushInstances : draws;
    for (std::size_t first = 0; first < draws; first += chunk) {
      const std::size_t count = std::min(chunk, draws - first);
      const std::size_t stride = plan_.StrideFor(count);
      InstanceRecord* records = MapRecords(next, parts * stride);
      if (records == nullptr) break;
      const std::uint32_t kept = plan_.Pack(m, first, count, records, stride);
      glUnmapBuffer(GL_UNIFORM_BUFFER);
      if (kept != 0) DrawRuns(m, mesh, next, stride, kept);
      next += parts * stride;
      // Handed over once there is enough to be worth a pass over the picture's tiles; the last
      // chunk goes with the present.
      const bool more = first + count < draws || m + 1 < plan_.MeshCount();
      if (flushEvery_ != 0 && more && sinceFlush_ >= flushEvery_ / 2) {
        glFlush();
        sinceFlush_ = 0;
      }
    }
  }
  glBindVertexArray(0);
  glUseProgram(0);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
}

}  // namespace platform
