#include "platform/sdl_gl/instance_plan.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/sdl_gl/camera_math.h"

namespace platform {

const MaterialColours kNoMaterial{{0.8f, 0.8f, 0.8f, 1.0f}, {0.6f, 0.6f, 0.6f, 1.0f}, {}, {}, 1.0f};

namespace {

// Neighbours form a group while their box stays within this many units on every axis (a fresh
// burst spans about 2), up to a burst's 125 pieces; groups of fewer than kGroupFrom are not worth
// a test of their own.
constexpr float kGroupReach = 6.0f;
constexpr std::uint32_t kGroupMost = 125;
constexpr std::uint32_t kGroupFrom = 8;
constexpr std::uint32_t kNoGroup = 0xFFFFFFFFu;

std::uint8_t Byte(float value) {
  if (!(value > 0.0f)) return 0;
  if (value >= 1.0f) return 255;
  return static_cast<std::uint8_t>(std::lround(value * 255.0f));
}

void PackColour(const ColourF& colour, std::uint8_t out[4]) {
  out[0] = Byte(colour.r);
  out[1] = Byte(colour.g);
  out[2] = Byte(colour.b);
  out[3] = Byte(colour.a);
}

float Reach(const ModelDraw& draw, float radius) {
  return radius *
         std::max({std::abs(draw.scale.x), std::abs(draw.scale.y), std::abs(draw.scale.z)});
}

}  // namespace

void PackColours(const MaterialColours& colours, std::uint8_t out[4][4]) {
  PackColour(colours.diffuse, out[0]);
  PackColour(colours.ambient, out[1]);
  PackColour(colours.specular, out[2]);
  PackColour(colours.emissive, out[3]);
  // Powers up to 510 in steps of 2; a modeller's 0 to 100 gives 0 to 400.
  out[1][3] = Byte(colours.power / 510.0f);
}

void InstancePlan::SetMeshes(const ModelStore& store, std::size_t alignRecords) {
  store_ = &store;
  alignRecords_ = std::max<std::size_t>(alignRecords, 1);
  const std::size_t meshes = store.MeshCount();
  radii_.assign(meshes, 0.0f);
  seeThrough_.assign(meshes, false);
  parts_.assign(meshes, 0);
  shapes_.clear();
  for (std::size_t m = 0; m < meshes; ++m) {
    const Mesh& mesh = store.MeshAt(static_cast<std::int32_t>(m));
    shapes_.push_back(ShapeForCulling(mesh));
    parts_[m] = mesh.parts.size();
    for (const MaterialDef& material : mesh.materials) {
      if (material.colours.diffuse.a < 1.0f) seeThrough_[m] = true;
    }
    for (const MeshVertex& v : mesh.vertices) {
      const float r = std::sqrt(v.position[0] * v.position[0] + v.position[1] * v.position[1] +
                                v.position[2] * v.position[2]);
      radii_[m] = std::max(radii_[m], r);
    }
  }
  counts_.assign(meshes, 0);
  firsts_.assign(meshes, 0);
  order_.reserve(store.InstanceCount());
  sorted_.reserve(store.InstanceCount());
  groups_.reserve(store.InstanceCount());
  groupOf_.reserve(store.InstanceCount());
  box_.points.clear();
  for (int i = 0; i < 8; ++i) {
    box_.points.emplace_back((i & 1) ? 1.0f : 0.0f, (i & 2) ? 1.0f : 0.0f, (i & 4) ? 1.0f : 0.0f);
  }
}

void InstancePlan::SetChoices(bool nearestFirst, bool leaveOutHidden, const SampleArea& samples) {
  nearestFirst_ = nearestFirst;
  leaveOutHidden_ = leaveOutHidden;
  samples_ = samples;
}

std::size_t InstancePlan::Begin(const DrawList& list, const glm::mat4& viewProjection, int width,
                                int height) {
  list_ = &list;
  leftOut_ = 0;
  std::fill(counts_.begin(), counts_.end(), 0u);
  for (const ModelDraw& draw : list.models) {
    if (draw.mesh >= 0 && static_cast<std::size_t>(draw.mesh) < counts_.size())
      ++counts_[draw.mesh];
  }
  std::size_t draws = 0;
  for (std::size_t m = 0; m < counts_.size(); ++m) {
    firsts_[m] = draws;
    draws += counts_[m];
  }
  if (draws == 0) return 0;

  // Each draw's distance along the view (the clip w) less the most its scaled mesh reaches
  // toward the eye: a large block ahead of the debris it hides comes before them.
  const glm::mat4& vp = viewProjection;
  order_.resize(draws);
  std::vector<std::size_t>& cursors = firsts_;  // moved on while filling, set back below
  for (std::uint32_t i = 0; i < list.models.size(); ++i) {
    const ModelDraw& draw = list.models[i];
    if (draw.mesh < 0 || static_cast<std::size_t>(draw.mesh) >= counts_.size()) continue;
    const Vector& p = draw.position;
    const float ahead = vp[0][3] * p.x + vp[1][3] * p.y + vp[2][3] * p.z + vp[3][3];
    order_[cursors[draw.mesh]++] = {ahead - Reach(draw, radii_[draw.mesh]), i};
  }
  for (std::size_t m = 0; m < counts_.size(); ++m) firsts_[m] -= counts_[m];
  if (nearestFirst_) {
    for (std::size_t m = 0; m < counts_.size(); ++m) {
      // A mesh with a see-through part keeps the game's order: blending wants far first.
      if (!seeThrough_[m]) SortNearestFirst(firsts_[m], counts_[m]);
    }
  }
  leaveOut_ = leaveOutHidden_ && draws >= kLeaveOutFrom;
  if (leaveOut_) {
    hidden_.Begin(width, height, vp, samples_);
    GroupNeighbours(list);
  }
  return draws;
}

// Near enough to first is enough for the depth test: the draws go into 1024 steps of distance
// between the nearest and the farthest, in one counting pass (a tenth of a full sort's time for
// 16,000 pieces). Draws in one step keep the game's order.
void InstancePlan::SortNearestFirst(std::size_t first, std::size_t count) {
  if (count < 2) return;
  const auto begin = order_.begin() + static_cast<std::ptrdiff_t>(first);
  const auto end = begin + static_cast<std::ptrdiff_t>(count);
  float nearest = begin->first, farthest = begin->first;
  for (auto it = begin; it != end; ++it) {
    nearest = std::min(nearest, it->first);
    farthest = std::max(farthest, it->first);
  }
  if (!(farthest > nearest) || !std::isfinite(farthest - nearest)) return;
  constexpr std::size_t kSteps = 1024;
  const float perUnit = static_cast<float>(kSteps - 1) / (farthest - nearest);
  auto step = [&](float distance) {
    const float at = (distance - nearest) * perUnit;
    return at >= 0.0f && at < static_cast<float>(kSteps) ? static_cast<std::size_t>(at) : 0;
  };
  steps_.assign(kSteps + 1, 0);
  for (auto it = begin; it != end; ++it) ++steps_[step(it->first) + 1];
  for (std::size_t i = 1; i <= kSteps; ++i) steps_[i] += steps_[i - 1];
  sorted_.resize(count);
  for (auto it = begin; it != end; ++it) sorted_[steps_[step(it->first)]++] = *it;
  std::copy(sorted_.begin(), sorted_.end(), begin);
}

// Runs of draws of one mesh next to each other in the draw list and near each other in the
// world, each with the box that holds every point its draws can reach.
void InstancePlan::GroupNeighbours(const DrawList& list) {
  groups_.clear();
  groupOf_.assign(list.models.size(), kNoGroup);
  std::size_t start = 0;
  auto close = [&](std::size_t end) {
    if (end - start >= kGroupFrom) {
      for (std::size_t i = start; i < end; ++i)
        groupOf_[i] = static_cast<std::uint32_t>(groups_.size() - 1);
    } else if (end > start) {
      groups_.pop_back();
    }
    start = end;
  };
  for (std::size_t i = 0; i < list.models.size(); ++i) {
    const ModelDraw& draw = list.models[i];
    const bool known = draw.mesh >= 0 && static_cast<std::size_t>(draw.mesh) < counts_.size();
    const float reach = known ? Reach(draw, radii_[draw.mesh]) : 0.0f;
    const glm::vec3 at(draw.position.x, draw.position.y, draw.position.z);
    const glm::vec3 low = at - reach, high = at + reach;
    if (i > start) {
      const Group& g = groups_.back();
      const glm::vec3 spread = glm::max(g.high, high) - glm::min(g.low, low);
      const bool joins = known && draw.mesh == list.models[start].mesh && i - start < kGroupMost &&
                         spread.x <= kGroupReach && spread.y <= kGroupReach &&
                         spread.z <= kGroupReach && std::isfinite(reach);
      if (joins) {
        groups_.back().low = glm::min(g.low, low);
        groups_.back().high = glm::max(g.high, high);
        continue;
      }
      close(i);
    }
    if (!known || !std::isfinite(reach)) {
      start = i + 1;  // in no group
      continue;
    }
    groups_.push_back(Group{low, high, -1});
  }
  close(list.models.size());
}

// A group's box is tested when its first draw comes up: that is about its nearest, and what is
// covered only grows, so a box hidden then hides each draw of the group whenever it comes.
bool InstancePlan::GroupHidden(std::uint32_t group) {
  Group& g = groups_[group];
  if (g.hidden < 0) {
    const glm::vec3 size = g.high - g.low;
    const float rows[3][4] = {{size.x, 0.0f, 0.0f, g.low.x},
                              {0.0f, size.y, 0.0f, g.low.y},
                              {0.0f, 0.0f, size.z, g.low.z}};
    g.hidden = hidden_.Hidden(box_, rows, false) ? 1 : 0;
  }
  return g.hidden == 1;
}

std::uint32_t InstancePlan::Pack(std::size_t m, std::size_t first, std::size_t count,
                                 InstanceRecord* out, std::size_t stride) {
  const DrawList& list = *list_;
  const Mesh& mesh = store_->MeshAt(static_cast<std::int32_t>(m));
  count = std::min(count, counts_[m] > first ? counts_[m] - first : 0);
  // Most draws share their colours with the draw before (a burst's pieces, a field's blocks):
  // those are packed once.
  MaterialColours packedFrom = kNoMaterial;
  std::uint8_t packed[4][4];
  PackColours(packedFrom, packed);
  const bool mayHide = !seeThrough_[m];
  std::uint32_t kept = 0;
  for (std::size_t j = 0; j < count; ++j) {
    const std::uint32_t index = order_[firsts_[m] + first + j].second;
    const ModelDraw& draw = list.models[index];
    if (leaveOut_ && groupOf_[index] != kNoGroup && GroupHidden(groupOf_[index])) {
      ++leftOut_;
      continue;
    }
    InstanceRecord record;
    ModelRows(draw.position, draw.rotation, draw.scale, record.rows);
    if (leaveOut_ && hidden_.Hidden(shapes_[m], record.rows, mayHide)) {
      ++leftOut_;
      continue;
    }
    const std::size_t slot = kept++;
    for (std::size_t p = 0; p < mesh.parts.size(); ++p) {
      const auto material = static_cast<std::uint32_t>(mesh.parts[p].material);
      const MaterialColours& colours =
          material < draw.materialCount      ? list.colours[draw.firstColour + material]
          : material < mesh.materials.size() ? mesh.materials[material].colours
                                             : kNoMaterial;
      if (std::memcmp(&colours, &packedFrom, sizeof colours) != 0) {
        packedFrom = colours;
        PackColours(colours, packed);
      }
      std::memcpy(record.colours, packed, sizeof packed);
      out[slot + p * stride] = record;
    }
  }
  return kept;
}

}  // namespace platform
