// Draws the frame's model snapshots with OpenGL 3.3: batched by mesh, one draw call per mesh part
// and up to 1024 instances, with every instance's transform and material colours in one buffer
// that is sized for the whole model store once and reused every frame; the vertex shader reads
// them from it as a uniform block.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/sdl_gl/camera_math.h"
#include "platform/sdl_gl/instance_plan.h"
#include "platform/sdl_gl/renderer_settings.h"

namespace platform {

class GlModelRenderer {
 public:
  GlModelRenderer() = default;
  GlModelRenderer(const GlModelRenderer&) = delete;
  GlModelRenderer& operator=(const GlModelRenderer&) = delete;
  ~GlModelRenderer();

  // Needs a current OpenGL 3.3 core context.
  bool Create(std::string* error);
  void Destroy();

  // Draws into the bound framebuffer, `width` x `height` pixels, with depth test and back-face
  // culling on, the instances as instance_plan.h plans them: within each mesh nearest first (by
  // the nearest point they can reach), so that the depth test rejects what they hide before it
  // is shaded, unless the settings ask for the draw list's order.
  void Draw(const FrameScene& scene, const SceneMatrices& matrices, int width, int height);

  // On a software rasteriser:
  // - hands the clear to the rasteriser's threads before the frame is planned, then the
  //   instances a chunk of a few thousand at a time: the threads fill pixels while this thread
  //   plans and sets up the next chunk, where otherwise they would start only when the frame is
  //   presented;
  // - in frames of a few thousand instances or more, leaves out those that cannot show a pixel
  //   (hidden_instances.h), with the scene's samples where `samples` says they lie.
  // Neither changes the picture, and both are off on graphics hardware, which rejects hidden
  // pieces for next to nothing. The settings' `hidden` overrides the second either way, for
  // comparing the two.
  void Configure(bool software, const RendererSettings& settings, const SampleArea& samples);

  // Instances left out of the last frame as hidden.
  std::size_t LeftOut() const { return plan_.LeftOut(); }

 private:
  // Instances between two hand-overs to a software rasteriser: measured best of 1,024, 2,048 and
  // 4,096 with 7,000 and 16,000 debris pieces (each hand-over costs the rasteriser a pass over
  // the picture's tiles).
  static constexpr std::uint32_t kFlushInstances = 2048;

  // A linked model program and its uniforms' locations.
  struct Program {
    unsigned id = 0;
    int viewProjection = -1;
    int eye = -1;
    int toLight = -1;
    int ambient = -1;
    int lightDiffuse = -1;
    int lightSpecular = -1;
  };

  struct GpuMesh {
    unsigned vertexArray = 0;
    unsigned vertexBuffer = 0;
    unsigned indexBuffer = 0;
    std::vector<unsigned> textures;  // per material; 0: untextured; owned by textures_
    // The mesh is held this many times over, each copy's vertices numbered with the copy, and
    // its indices part by part, every copy's after the other (flat_corner_sharing.h's vertices
    // and triangles).
    std::uint32_t copies = 1;
  };

  void Upload(const ModelStore& store);
  void ReleaseMeshes();
  void EnsureCapacity(std::size_t records);
  std::size_t RecordsNeeded() const;
  InstanceRecord* MapRecords(std::size_t first, std::size_t count);
  void DrawRuns(std::size_t meshIndex, const Mesh& mesh, std::size_t first, std::size_t stride,
                std::uint32_t count);
  void SetFrameUniforms(const Program& program, const LightState& light,
                        const SceneMatrices& matrices);
  void UseProgram(bool textured);

  Program programs_[2];  // untextured parts, textured parts
  int current_ = -1;     // the program in use while drawing, -1 for none yet
  unsigned instanceBuffer_ = 0;
  std::size_t capacityRecords_ = 0;
  std::size_t blockRecords_ = 0;  // records in one uniform block, as the shaders declare it
  std::size_t alignRecords_ = 1;  // a block's first record is a multiple of this

  std::vector<GpuMesh> meshes_;
  std::vector<unsigned> textures_;  // every texture decoded, each once
  const ModelStore* uploadedStore_ = nullptr;
  std::uint32_t uploadedGeneration_ = 0;
  InstancePlan plan_;
  bool mappedThisFrame_ = false;  // the instance buffer was mapped since the frame began
  std::uint32_t flushEvery_ = 0;  // instances; 0: never
  std::uint32_t sinceFlush_ = 0;  // instances drawn since the last hand-over
};

}  // namespace platform
