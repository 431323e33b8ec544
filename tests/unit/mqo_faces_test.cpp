// Model files as modelling tools write them: faces of any number of corners, names in
// Shift-JIS or UTF-8, and the object attributes real files carry.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/mqo_loader.h"
#include "platform/utf8_path.h"
#include "tests/support/temp_folder.h"

namespace {

using platform::MqoModel;

struct Flat {
  double a, b;
};

// A face outline laid in a plane of the file's space: corner (a, b) sits at origin + a U + b V.
struct Plane {
  std::array<double, 3> origin, u, v;
};

// clang-format off
const Plane kFront{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
const Plane kTilted{{2, -1, 3}, {0.6, 0, 0.8}, {0, 1, 0}};  // leaning back from the viewer
// clang-format on

double SignedArea(const std::vector<Flat>& outline) {
  double twice = 0;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const Flat& p = outline[i];
    const Flat& q = outline[(i + 1) % outline.size()];
    twice += p.a * q.b - q.a * p.b;
  }
  return twice / 2;
}

// Even-odd rule; points on the outline count as inside.
bool Inside(const std::vector<Flat>& outline, Flat p) {
  bool in = false;
  for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
    const Flat& s = outline[i];
    const Flat& t = outline[j];
    if ((s.b > p.b) != (t.b > p.b) && p.a < (t.a - s.a) * (p.b - s.b) / (t.b - s.b) + s.a) {
      in = !in;
    }
  }
  return in;
}

// One object holding one face over the outline's corners (listed as `order` says, so a corner
// can repeat), every corner's UV its own (a, b) / 10, and material 1.
std::string FaceFile(const std::vector<Flat>& outline, const std::vector<int>& order,
                     const Plane& plane) {
  std::string text =
      "Metasequoia Document\nFormat Text Ver 1.1\nMaterial 2 {\n\t\"a\" col(1 1 1 1)\n"
      "\t\"b\" col(1 0 0 1)\n}\nObject \"face\" {\n\tvertex " +
      std::to_string(outline.size()) + " {\n";
  for (const Flat& p : outline) {
    for (int axis = 0; axis < 3; ++axis) {
      text += " " + std::to_string(plane.origin[axis] + p.a * plane.u[axis] + p.b * plane.v[axis]);
    }
    text += "\n";
  }
  text += "\t}\n\tface 1 {\n\t\t" + std::to_string(order.size()) + " V(";
  for (int i : order) text += " " + std::to_string(i);
  text += ") M(1) UV(";
  for (int i : order) {
    text += " " + std::to_string(outline[i].a / 10) + " " + std::to_string(outline[i].b / 10);
  }
  return text + ")\n\t}\n}\nEof\n";
}

struct FaceCase {
  const char* name;
  std::vector<Flat> outline;
  std::vector<int> order;  // empty: each corner once, in turn
  const Plane* plane;
  std::size_t triangles;
};

// clang-format off
const std::vector<Flat> kHexagon{{2, 0}, {1, 1.7}, {-1, 1.7}, {-2, 0}, {-1, -1.7}, {1, -1.7}};
// An arrow pointing along +a: a shaft of 3 x 2 and a head 4 wide. Two corners are
// notches (reflex), where a fan from the first corner would draw outside the face.
const std::vector<Flat> kArrow{{0, 1}, {3, 1}, {2.6, 2}, {5, 0}, {2.6, -2}, {3, -1}, {0, -1}};
// The same arrow listed from a notch, clockwise.
const std::vector<Flat> kArrowFromNotch{{3, 1}, {0, 1}, {0, -1}, {3, -1}, {2.6, -2}, {5, 0}, {2.6, 2}};
const std::vector<Flat> kSquare{{0, 0}, {2, 0}, {2, 2}, {0, 2}};
const std::vector<Flat> kSquareWithMidpoint{{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}};
const std::vector<Flat> kOnALine{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
// A comb with three teeth: twelve corners, four of them at the bottom of a notch.
const std::vector<Flat> kComb{{0, 0}, {7, 0}, {7, 3}, {6, 3.2}, {6, 1}, {5, 1.4}, {5, 3.5}, {2, 3.9}, {2, 1.2}, {1, 1}, {1, 4}, {0, 3.6}};

const FaceCase kFaceCases[] = {
    {"convex hexagon",            kHexagon,            {},              &kFront,  4},
    {"arrow",                     kArrow,              {},              &kFront,  5},
    {"arrow from a notch",        kArrowFromNotch,     {},              &kFront,  5},
    {"arrow in a tilted plane",   kArrow,              {},              &kTilted, 5},
    {"comb",                      kComb,               {},              &kTilted, 10},
    {"square, a corner repeated", kSquare,             {0, 1, 1, 2, 3}, &kFront,  2},
    {"square, first corner last", kSquare,             {0, 1, 2, 3, 0}, &kFront,  2},
    {"corner on a straight edge", kSquareWithMidpoint, {},              &kFront,  2},
    {"all corners on one line",   kOnALine,            {},              &kFront,  0},
};
// clang-format on

// Each case: the triangle count, the area they cover (the face's), every triangle inside the
// face and wound as the face is, and every corner with its own UV and the face's material.
TEST(MqoFaces, FacesOfAnyCornerCountCoverExactlyTheFace) {
  for (const FaceCase& c : kFaceCases) {
    SCOPED_TRACE(c.name);
    std::vector<int> order = c.order;
    if (order.empty()) {
      for (std::size_t i = 0; i < c.outline.size(); ++i) order.push_back(static_cast<int>(i));
    }
    MqoModel model;
    std::string error;
    ASSERT_TRUE(platform::ParseMqo(FaceFile(c.outline, order, *c.plane), "", &model, &error))
        << error;
    ASSERT_EQ(model.objects.size(), 1u);
    EXPECT_EQ(model.objects[0].faceCount, 1u);
    EXPECT_EQ(model.objects[0].triangleCount, c.triangles);
    const platform::Mesh& mesh = model.mesh;
    ASSERT_EQ(mesh.indices.size(), 3 * c.triangles);
    if (c.triangles == 0) continue;
    ASSERT_EQ(mesh.parts.size(), 1u);
    EXPECT_EQ(mesh.parts[0].material, 1);

    // Back into the face's own coordinates (the loader negated z).
    auto flat = [&](const platform::MeshVertex& vertex) {
      const double p[3] = {vertex.position[0] - c.plane->origin[0],
                           vertex.position[1] - c.plane->origin[1],
                           -vertex.position[2] - c.plane->origin[2]};
      Flat f{0, 0};
      for (int axis = 0; axis < 3; ++axis) {
        f.a += p[axis] * c.plane->u[axis];
        f.b += p[axis] * c.plane->v[axis];
      }
      return f;
    };
    const double faceArea = SignedArea(c.outline);
    double covered = 0;
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
      std::vector<Flat> triangle;
      for (int k = 0; k < 3; ++k) {
        const platform::MeshVertex& vertex = mesh.vertices[mesh.indices[i + k]];
        triangle.push_back(flat(vertex));
        EXPECT_NEAR(vertex.uv[0], triangle.back().a / 10, 1e-4);
        EXPECT_NEAR(vertex.uv[1], triangle.back().b / 10, 1e-4);
      }
      const double area = SignedArea(triangle);
      EXPECT_GT(area * faceArea, 0.0) << "triangle " << i / 3 << " wound against the face";
      covered += std::abs(area);
      const Flat centre{(triangle[0].a + triangle[1].a + triangle[2].a) / 3,
                        (triangle[0].b + triangle[1].b + triangle[2].b) / 3};
      EXPECT_TRUE(Inside(c.outline, centre))
          << "triangle " << i / 3 << " centred at " << centre.a << ", " << centre.b;
    }
    EXPECT_NEAR(covered, std::abs(faceArea), 1e-3);
  }
}

// A face that crosses itself loads (a bow tie's halves cancel: it has no area to draw), and a
// concave face of hundreds of corners is cut into as many triangles as any simple face.
TEST(MqoFaces, SelfCrossingAndLargeFacesLoad) {
  const std::vector<Flat> bowTie{{0, 0}, {2, 2}, {2, 0}, {0, 2}};
  std::vector<Flat> star;
  for (int i = 0; i < 400; ++i) {
    const double angle = 6.283185307179586 * i / 400;
    const double radius = i % 2 == 0 ? 10.0 : 4.0;
    star.push_back({radius * std::cos(angle), radius * std::sin(angle)});
  }
  const std::pair<const std::vector<Flat>*, std::size_t> cases[] = {{&bowTie, 0}, {&star, 398}};
  for (const auto& [shape, triangles] : cases) {
    const std::vector<Flat>& outline = *shape;
    std::vector<int> order;
    for (std::size_t i = 0; i < outline.size(); ++i) order.push_back(static_cast<int>(i));
    MqoModel model;
    std::string error;
    ASSERT_TRUE(platform::ParseMqo(FaceFile(outline, order, kFront), "", &model, &error)) << error;
    EXPECT_EQ(model.objects[0].triangleCount, triangles);
  }
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Names come out in UTF-8 whichever encoding the file declares, and a texture named in
// Japanese beside the model is found. "表" in Shift-JIS ends in the byte of a backslash.
TEST(MqoFaces, NamesAreShiftJisUnlessTheFileSaysUtf8) {
  struct EncodingCase {
    const char* name;
    const char* codePage;                   // the line after the format line
    std::string material, object, texture;  // as the file's bytes
  };
  // clang-format off
  const EncodingCase cases[] = {
      {"Shift-JIS, undeclared", "",                "\x90\xd4", "\x95\xa8\x91\xcc", "\x95\x5c.bmp"},
      {"UTF-8, declared",       "CodePage utf8\n", "赤",       "物体",             "表.bmp"},
      {"ASCII, undeclared",     "",                "red",      "body",             "plain.bmp"},
  };
  // clang-format on
  const std::string expected[][3] = {
      {"赤", "物体", "表.bmp"}, {"赤", "物体", "表.bmp"}, {"red", "body", "plain.bmp"}};
  const test_support::TempFolder folder("mqo-faces");
  std::filesystem::copy_file(
      std::string(PUCHIMERAN_SOURCE_DIR) + "/tests/data/models/red_green.bmp",
      folder / std::filesystem::path(u8"表.bmp"));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const EncodingCase& c = cases[i];
    SCOPED_TRACE(c.name);
    const std::filesystem::path file = folder / "named.mqo";
    WriteFile(file, std::string("Metasequoia Document\nFormat Text Ver 1.1\n") + c.codePage +
                        "Material 1 {\n\t\"" + c.material + "\" col(1 1 1 1) tex(\"" + c.texture +
                        "\")\n}\nObject \"" + c.object +
                        "\" {\n\tvertex 3 {\n\t\t0 0 0\n\t\t1 0 0\n\t\t0 1 0\n\t}\n"
                        "\tface 1 {\n\t\t3 V(0 1 2) M(0)\n\t}\n}\nEof\n");
    MqoModel model;
    std::string error;
    ASSERT_TRUE(platform::LoadMqoFile(platform::Utf8FromPath(file), &model, &error)) << error;
    EXPECT_EQ(model.mesh.materials[0].name, expected[i][0]);
    EXPECT_EQ(model.objects[0].name, expected[i][1]);
    // The path is UTF-8 text on every system (Windows separators may differ in form only).
    const std::string texture = model.mesh.materials[0].texturePath;
    const std::filesystem::path found = platform::PathFromUtf8(texture);
    EXPECT_EQ(found, folder / platform::PathFromUtf8(expected[i][2])) << texture;
    if (i < 2) {
      EXPECT_TRUE(std::filesystem::exists(found)) << texture;
    }
  }
}

// The attributes a modelling tool writes never stop a model loading; those that would change
// the picture and are not done are named.
TEST(MqoFaces, ObjectAttributesLoadAndTheUnappliedOnesAreNamed) {
  MqoModel model;
  std::string error;
  ASSERT_TRUE(platform::LoadMqoFile(
      std::string(PUCHIMERAN_SOURCE_DIR) + "/tests/data/models/attributes_ngons.mqo", &model,
      &error))
      << error;
  ASSERT_EQ(model.objects.size(), 3u);
  EXPECT_EQ(model.mesh.materials[0].name, "赤");  // the fixture is Shift-JIS
  const platform::MqoObjectInfo& dial = model.objects[0];
  EXPECT_EQ(dial.faceCount, 2u);       // a twelve-cornered face and a concave hexagon
  EXPECT_EQ(dial.triangleCount, 14u);  // 10 + 4
  EXPECT_EQ(dial.notApplied, (std::vector<std::string>{"curved surface (drawn as its control mesh)",
                                                       "smooth shading (drawn flat)"}));
  const platform::MqoObjectInfo& turned = model.objects[1];
  EXPECT_EQ(turned.notApplied,
            (std::vector<std::string>{"lathe (the outline is not turned into a body)"}));
  const platform::MqoObjectInfo& joined = model.objects[2];
  EXPECT_EQ(joined.mirrorAxes, 1);
  EXPECT_EQ(joined.notApplied, (std::vector<std::string>{"smooth shading (drawn flat)",
                                                         "faces joining the mirrored halves"}));
}

}  // namespace
