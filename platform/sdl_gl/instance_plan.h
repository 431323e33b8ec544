// What the model renderer does with a frame's draw list before anything reaches OpenGL: groups
// the draws by mesh, puts each mesh's draws nearest first, leaves out those that cannot show a
// pixel (hidden_instances.h) and packs a 64-byte record per drawn instance and mesh part. The
// OpenGL side (gl_model_renderer.h) only uploads the records and draws them.
//
// A mesh's draws can be packed a chunk at a time, so that a software rasteriser fills the pixels
// of one chunk while the next is being packed. Every record a chunk keeps for part p of the
// mesh lies `stride` records after the one for part p - 1: each part is one run of records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/model_store.h"
#include "platform/sdl_gl/hidden_instances.h"

namespace platform {

// What one drawn instance contributes to one mesh part, read by the vertex shader from a uniform
// block by the vertex's copy number.
struct InstanceRecord {
  float rows[3][4];  // the model transform's top three rows
  // Material colours as RGBA bytes: diffuse; ambient with the specular power / 2 in its
  // alpha byte; specular; emissive.
  std::uint8_t colours[4][4];
};
static_assert(sizeof(InstanceRecord) == 64);

// For a part whose material the mesh does not list: plain grey.
extern const MaterialColours kNoMaterial;

void PackColours(const MaterialColours& colours, std::uint8_t out[4][4]);

class InstancePlan {
 public:
  // The store's meshes as the plan needs them (reach, shape, see-through); again whenever the
  // store's meshes change. `alignRecords`: every run of records starts at a multiple of it.
  void SetMeshes(const ModelStore& store, std::size_t alignRecords);

  // Whether each mesh's draws go nearest first (otherwise in the draw list's order), whether
  // hidden instances are left out (in frames of kLeaveOutFrom draws or more), and where in a
  // pixel its samples lie (see HiddenInstances::Begin).
  void SetChoices(bool nearestFirst, bool leaveOutHidden, const SampleArea& samples);

  // Plans a frame of a draw area `width` x `height` seen through `viewProjection`. Returns the
  // number of draws that name one of the store's meshes.
  std::size_t Begin(const DrawList& list, const glm::mat4& viewProjection, int width, int height);

  std::size_t MeshCount() const { return counts_.size(); }
  // The frame's draws of mesh `m`, before anything is left out.
  std::size_t DrawsOf(std::size_t m) const { return counts_[m]; }
  // The mesh's parts, and the stride a chunk of `draws` draws needs between them.
  std::size_t PartsOf(std::size_t m) const { return parts_[m]; }
  std::size_t StrideFor(std::size_t draws) const {
    return (draws + alignRecords_ - 1) / alignRecords_ * alignRecords_;
  }
  // The place in the draw list of the mesh's `i`th draw in drawing order.
  std::uint32_t DrawAt(std::size_t m, std::size_t i) const { return order_[firsts_[m] + i].second; }

  // Packs draws [first, first + count) of mesh `m` in drawing order into `out`, leaving out the
  // hidden ones; the record of kept draw k for part p goes to out[p * stride + k]. Returns the
  // number kept. Chunks of a mesh must be packed in order, and meshes in order.
  std::uint32_t Pack(std::size_t m, std::size_t first, std::size_t count, InstanceRecord* out,
                     std::size_t stride);

  // Draws left out as hidden since Begin.
  std::size_t LeftOut() const { return leftOut_; }

  // Fewer draws than this are all drawn: testing them costs more than the few hidden ones would
  // (with 1,000 debris pieces the test cost 0.5 ms a frame and saved nothing; from a few
  // thousand on, hidden pieces are most of a burst).
  static constexpr std::size_t kLeaveOutFrom = 2000;

 private:
  void SortNearestFirst(std::size_t first, std::size_t count);
  void GroupNeighbours(const DrawList& list);
  bool GroupHidden(std::uint32_t group);

  const DrawList* list_ = nullptr;
  const ModelStore* store_ = nullptr;
  std::size_t alignRecords_ = 1;
  bool nearestFirst_ = true;
  bool leaveOutHidden_ = false;
  bool leaveOut_ = false;  // in this frame
  SampleArea samples_;
  std::size_t leftOut_ = 0;

  // Per mesh.
  std::vector<float> radii_;       // the farthest its vertices reach from its origin
  std::vector<CullShape> shapes_;  // what the hidden-instance test projects
  std::vector<bool> seeThrough_;   // a material of it blends
  std::vector<std::size_t> parts_;
  std::vector<std::uint32_t> counts_;  // this frame's draws
  std::vector<std::size_t> firsts_;    // where they start in order_
  // The frame's draws grouped by mesh: how near each can come to the eye, and its place in the
  // draw list. Grows to the largest frame and is reused.
  std::vector<std::pair<float, std::uint32_t>> order_;
  std::vector<std::pair<float, std::uint32_t>> sorted_;  // scratch for the sort
  std::vector<std::uint32_t> steps_;                     // draws per step of distance

  // Neighbouring draws of one mesh in the draw list (a burst's pieces): the box that holds them
  // all is tested once, when the first of them comes up, and if it is hidden so are they all.
  struct Group {
    glm::vec3 low, high;
    std::int8_t hidden;  // -1: not tested yet; 0: not hidden; 1: hidden
  };
  std::vector<Group> groups_;
  std::vector<std::uint32_t> groupOf_;  // per draw in the list
  HiddenInstances hidden_;
  CullShape box_;  // a unit box's corners, placed by each group's rows
};

}  // namespace platform
