// How the model renderer plans a frame before OpenGL sees it: the draws batched by mesh, each
// mesh's draws nearest first, the hidden ones left out, and the records packed part by part.
#include "platform/sdl_gl/instance_plan.h"
#include "platform/sdl_gl/camera_math.h"
#include "platform/sdl_gl/renderer_settings.h"
#include "tests/support/cube_mesh.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

namespace {

using platform::DrawList;
using platform::InstancePlan;
using platform::InstanceRecord;
using platform::ModelDraw;

constexpr int kWidth = 400, kHeight = 300;

// A camera at the origin looking along +z.
glm::mat4 ViewProjection() {
  const glm::mat4 projection = glm::perspective(glm::radians(60.0f), 4.0f / 3.0f, 1.0f, 1000.0f);
  return projection *
         glm::lookAt(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
}

class PlanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store_.AddMesh(test_support::MakeCubeMesh(1.0f, {0.5f, 0.5f, 0.5f, 1.0f}));  // mesh 0
    platform::Mesh twoParts = test_support::MakeCubeMesh(1.0f, {1.0f, 0.0f, 0.0f, 1.0f});
    twoParts.parts = {{0, 0, 18}, {1, 18, 18}};  // three faces red, three green
    twoParts.materials.push_back(twoParts.materials[0]);
    twoParts.materials[1].colours.diffuse = {0.0f, 1.0f, 0.0f, 1.0f};
    store_.AddMesh(twoParts);  // mesh 1
    platform::Mesh glass = test_support::MakeCubeMesh(1.0f, {0.0f, 0.0f, 1.0f, 0.5f});
    store_.AddMesh(glass);  // mesh 2, see-through
  }

  void Add(std::int32_t mesh, Vector at, float scale = 1.0f) {
    ModelDraw draw;
    draw.mesh = mesh;
    draw.position = at;
    draw.scale = Vector{scale, scale, scale};
    list_.models.push_back(draw);
  }

  // Plans the list and packs mesh `m` in chunks of `chunk` draws; the places in the draw list of
  // what was kept, in drawing order, and the records.
  std::vector<std::uint32_t> Kept(std::size_t m, std::size_t chunk = 100000,
                                  std::vector<InstanceRecord>* records = nullptr) {
    std::vector<std::uint32_t> kept;
    for (std::size_t first = 0; first < plan_.DrawsOf(m); first += chunk) {
      const std::size_t count = std::min(chunk, plan_.DrawsOf(m) - first);
      const std::size_t stride = plan_.StrideFor(count);
      std::vector<InstanceRecord> out(stride * plan_.PartsOf(m));
      const std::uint32_t n = plan_.Pack(m, first, count, out.data(), stride);
      // What was kept, told apart by position: the record's translation column.
      for (std::uint32_t k = 0; k < n; ++k) {
        for (std::uint32_t i = 0; i < list_.models.size(); ++i) {
          const Vector& p = list_.models[i].position;
          if (list_.models[i].mesh == static_cast<std::int32_t>(m) && out[k].rows[0][3] == p.x &&
              out[k].rows[1][3] == p.y && out[k].rows[2][3] == p.z) {
            kept.push_back(i);
            break;
          }
        }
      }
      if (records != nullptr) records->insert(records->end(), out.begin(), out.end());
    }
    return kept;
  }

  void Begin(bool nearestFirst, bool leaveOut) {
    plan_.SetMeshes(store_, 4);
    plan_.SetChoices(nearestFirst, leaveOut, platform::SampleArea{});
    plan_.Begin(list_, ViewProjection(), kWidth, kHeight);
  }

  platform::ModelStore store_;
  DrawList list_;
  InstancePlan plan_;
};

// Draws are batched by mesh; each batch goes nearest first, unless the draw list's order is
// asked for or the mesh blends (far first is the game's business there).
TEST_F(PlanTest, EachMeshsDrawsAreOneBatchNearestFirst) {
  Add(0, {0, 0, 30});  // 0
  Add(1, {1, 0, 10});  // 1
  Add(0, {0, 0, 10});  // 2
  Add(2, {0, 0, 40});  // 3
  Add(0, {0, 0, 20});  // 4
  Add(2, {0, 0, 5});   // 5
  Add(-1, {0, 0, 5});  // names no mesh: not drawn
  Add(7, {0, 0, 5});   // nor this
  struct Case {
    std::string name;
    bool nearestFirst;
    std::vector<std::uint32_t> cubes, twoParts, glass;
  };
  const Case cases[] = {
      {"nearest first", true, {2, 4, 0}, {1}, {3, 5}},
      {"the draw list's order", false, {0, 2, 4}, {1}, {3, 5}},
  };
  for (const Case& c : cases) {
    Begin(c.nearestFirst, false);
    EXPECT_EQ(plan_.DrawsOf(0), 3u) << c.name;
    EXPECT_EQ(Kept(0), c.cubes) << c.name;
    EXPECT_EQ(Kept(1), c.twoParts) << c.name;
    EXPECT_EQ(Kept(2), c.glass) << c.name;
  }
}

// Part p of every kept draw lies `stride` records after part p - 1, with that part's material;
// strides are whole multiples of the alignment.
TEST_F(PlanTest, RecordsGoPartByPartEachPartInOneRun) {
  for (int i = 0; i < 5; ++i) Add(1, {static_cast<float>(i), 0, 10});
  Begin(true, false);
  ASSERT_EQ(plan_.StrideFor(5), 8u);
  std::vector<InstanceRecord> records;
  ASSERT_EQ(Kept(1, 100000, &records).size(), 5u);
  ASSERT_EQ(records.size(), 16u);
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(records[k].colours[0][0], 255) << "red diffuse, part 0";
    EXPECT_EQ(records[8 + k].colours[0][1], 255) << "green diffuse, part 1";
    EXPECT_EQ(records[8 + k].rows[0][3], records[k].rows[0][3]);
  }
}

// A wall near the eye and bursts of pieces: one right behind it, one beside it,
// and loose pieces behind it. Packed whole or in chunks, the same pieces are kept in the same
// order; only frames of kLeaveOutFrom draws or more leave anything out, and only when asked to.
TEST_F(PlanTest, HiddenDrawsAreLeftOutInFramesLargeEnough) {
  auto scene = [this](int loose) {
    list_.models.clear();
    Add(0, {0, 0, 10}, 8.0f);  // the wall
    for (int i = 0; i < 125; ++i) Add(0, {0.1f * (i % 5), 0.1f * (i / 25), 30.0f + i % 3}, 0.2f);
    for (int i = 0; i < 125; ++i) Add(0, {21.5f + 0.1f * (i % 5), 0.0f, 30.0f}, 0.2f);
    for (int i = 0; i < loose; ++i) Add(0, {0.0f, 0.0f, 40.0f + 7.0f * i}, 0.3f);
  };
  struct Case {
    std::string name;
    int loose;
    bool leaveOut;
    std::size_t kept;
  };
  const Case cases[] = {
      {"a large frame", 2000, true, 126},
      {"a large frame, leaving out not asked for", 2000, false, 2251},
      {"a small frame", 100, true, 351},
  };
  for (const Case& c : cases) {
    scene(c.loose);
    Begin(true, c.leaveOut);
    const std::vector<std::uint32_t> whole = Kept(0);
    EXPECT_EQ(whole.size(), c.kept) << c.name;
    EXPECT_EQ(plan_.LeftOut(), list_.models.size() - c.kept) << c.name;
    ASSERT_FALSE(whole.empty()) << c.name;
    EXPECT_EQ(whole.front(), 0u) << c.name << ": the wall first";
    Begin(true, c.leaveOut);
    EXPECT_EQ(Kept(0, 300), whole) << c.name << ", in chunks";
  }
}

TEST(RendererSettings, ReadFromTheThreeVariables) {
  using platform::RendererSettings;
  using Hidden = RendererSettings::Hidden;
  struct Case {
    const char* multisample;
    const char* hidden;
    const char* order;
    int samples;
    Hidden leaveOut;
    bool nearestFirst;
  };
  constexpr int kDrivers = RendererSettings::kDriversChoice;
  const Case cases[] = {
      {nullptr, nullptr, nullptr, kDrivers, Hidden::kDriversChoice, true},
      {"4", "leave-out", "list", 4, Hidden::kLeaveOut, false},
      {"0", "draw", "nearest", 0, Hidden::kDraw, true},
      {"four", "some", "", kDrivers, Hidden::kDriversChoice, true},
      {"-2", "", nullptr, kDrivers, Hidden::kDriversChoice, true},
      {"4x", nullptr, nullptr, kDrivers, Hidden::kDriversChoice, true},
  };
  for (const Case& c : cases) {
    const RendererSettings s = platform::ParseRendererSettings(c.multisample, c.hidden, c.order);
    const std::string name = std::string(c.multisample ? c.multisample : "-") + " " +
                             (c.hidden ? c.hidden : "-") + " " + (c.order ? c.order : "-");
    EXPECT_EQ(s.samples, c.samples) << name;
    EXPECT_EQ(s.hidden, c.leaveOut) << name;
    EXPECT_EQ(s.nearestFirst, c.nearestFirst) << name;
  }
}

}  // namespace
