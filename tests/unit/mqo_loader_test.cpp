#include "platform/mqo_loader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/kit_context.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_support.h"

namespace {

using platform::MeshVertex;
using platform::MqoModel;
using platform::ParseMqo;

// The broken file in the KitLoadModel test starts with this header too. It has to stay acceptable
// to the parser, or that file would fail for another reason than the one expected.
constexpr const char* kHeader = "Metasequoia Document\nFormat Text Ver 1.0\n\n";

// A quad (two triangles) facing the viewer of the modeller's front view (+z in the file),
// wound clockwise as a modeller writes it, plus a triangle and a line.
constexpr const char* kTwoObjects = R"(Scene {
	pos 0.0000 0.0000 1500.0000
	amb 0.250 0.250 0.250
	dirlights 1 {
		light {
			dir 0.408 0.408 0.816
		}
	}
}
Material 2 {
	"red" shader(3) col(1.000 0.500 0.250 0.750) dif(0.800) amb(0.600) emi(0.200) spc(0.300) power(5.00) tex("skin.png") reflect(0.0) vcol(1)
	"plain" col(0.100 0.200 0.300 1.000) dif(1.000) amb(0.500) emi(0.000) spc(0.000) power(10.00)
}
Object "panel" {
	depth 0
	visible 15
	color 0.898 0.498 0.698
	vertex 4 {
		-1.0000 1.0000 2.0000
		1.0000 1.0000 2.0000
		1.0000 -1.0000 2.0000
		-1.0000 -1.0000 2.0000
	}
	face 2 {
		4 V(0 1 2 3) M(0) UV(0.00000 0.00000 1.00000 0.00000 1.00000 1.00000 0.00000 1.00000)
		2 V(0 2) M(1)
	}
}
Object "tri" {
	vertex 3 {
		0 0 0
		1 0 0
		0 1 0
	}
	face 1 {
		3 V(0 1 2) M(1)
	}
}
Eof
)";

// The header ends in a blank line, so the body starts directly with its first chunk and must bring
// its own Eof where the text is meant to be complete.
std::string Document(const std::string& body) {
  return kHeader + body;
}

// Uses EXPECT_TRUE because the ASSERT macros need a function returning void. After a failed parse
// the caller therefore goes on with whatever the model holds, so check sizes with ASSERT before
// indexing into the result. With the default empty folder a texture path is the bare name,
// "skin.png" and not "models/skin.png".
MqoModel MustParse(const std::string& text, std::string_view folder = "") {
  MqoModel model;
  std::string error;
  EXPECT_TRUE(ParseMqo(text, folder, &model, &error)) << error;
  return model;
}

// The triangles of a mesh as corner positions, in index order.
std::vector<std::array<std::array<float, 3>, 3>> Triangles(const platform::Mesh& mesh) {
  // Looking the indices up here makes two meshes comparable by shape, even if they share or order
  // their vertices differently. Normals and UVs are left out of the comparison.
  std::vector<std::array<std::array<float, 3>, 3>> result;
  // The bound is written as i + 2 < size because size - 2 would wrap round to a huge unsigned
  // number for an empty index list.
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    std::array<std::array<float, 3>, 3> triangle{};
    for (int c = 0; c < 3; ++c) {
      const MeshVertex& v = mesh.vertices[mesh.indices[i + c]];
      triangle[c] = {v.position[0], v.position[1], v.position[2]};
    }
    result.push_back(triangle);
  }
  return result;
}

// The "red" line gives every factor a different value, so a mixed-up channel or factor shows.
// Diffuse, for instance, is dif 0.8 times col (1, 0.5, 0.25), which is (0.8, 0.4, 0.2), with alpha
// 0.75 taken over unscaled.
TEST(MqoLoader, MaterialColoursFollowTheModellersValues) {
  const MqoModel model = MustParse(Document(kTwoObjects), "models");
  ASSERT_EQ(model.mesh.materials.size(), 2u);
  const platform::MaterialDef& red = model.mesh.materials[0];
  EXPECT_EQ(red.name, "red");
  // diffuse = dif x col with col's alpha; ambient = amb; emissive = emi x col; specular = spc.
  EXPECT_EQ(red.colours.diffuse, (ColourF{0.8f * 1.0f, 0.8f * 0.5f, 0.8f * 0.25f, 0.75f}));
  // Ambient is not tinted by col: amb(0.6) fills all three channels, and the alpha is 1 rather
  // than col's 0.75. Specular follows the same pattern.
  EXPECT_EQ(red.colours.ambient, (ColourF{0.6f, 0.6f, 0.6f, 1.0f}));
  EXPECT_EQ(red.colours.emissive, (ColourF{0.2f * 1.0f, 0.2f * 0.5f, 0.2f * 0.25f, 1.0f}));
  EXPECT_EQ(red.colours.specular, (ColourF{0.3f, 0.3f, 0.3f, 1.0f}));
  // The file's power is multiplied by four: power(5) gives 20 here, and power(10) of the second
  // material gives 40.
  EXPECT_FLOAT_EQ(red.colours.power, 20.0f);
  EXPECT_EQ(red.texturePath, "models/skin.png");
  EXPECT_EQ(model.mesh.materials[1].texturePath, "");
  EXPECT_FLOAT_EQ(model.mesh.materials[1].colours.power, 40.0f);
}

// Both objects end up in one mesh that is grouped by material, not by object, while the object
// list keeps the names and counts from the file.
TEST(MqoLoader, ObjectsBecomeTrianglesPerMaterialWithZTowardTheCameraNegated) {
  const MqoModel model = MustParse(Document(kTwoObjects));
  ASSERT_EQ(model.objects.size(), 2u);
  EXPECT_EQ(model.objects[0].name, "panel");
  EXPECT_EQ(model.objects[0].vertexCount, 4u);
  // Counts the faces as the file lists them, so the two-corner line is included although it adds
  // no triangle.
  EXPECT_EQ(model.objects[0].faceCount, 2u);
  EXPECT_TRUE(model.objects[0].drawn);
  // The quad splits in two, the line draws nothing, the triangle is one: three triangles in
  // two parts, material 0 first.
  const platform::Mesh& mesh = model.mesh;
  ASSERT_EQ(mesh.parts.size(), 2u);
  EXPECT_EQ(mesh.parts[0].material, 0);
  // A quad with corners 0 1 2 3 becomes two triangles of three indices each.
  EXPECT_EQ(mesh.parts[0].indexCount, 6u);
  EXPECT_EQ(mesh.parts[1].material, 1);
  // The line face also names material 1. If it were drawn, this part would hold more than the
  // three indices of "tri".
  EXPECT_EQ(mesh.parts[1].indexCount, 3u);
  // The panel at file z = 2 faced the modeller's viewer; in the world it is at z = -2 facing
  // the game's camera, which looks along +z: its normal is -z.
  for (std::uint32_t i = 0; i < 6; ++i) {
    // Indices 0 to 5 are read as the panel's, which relies on the part of material 0 standing
    // first in the index list.
    const MeshVertex& v = mesh.vertices[mesh.indices[i]];
    EXPECT_FLOAT_EQ(v.position[2], -2.0f);
    EXPECT_FLOAT_EQ(v.normal[2], -1.0f);
  }
  // UVs travel with their corners: the first corner is the file's first, (0, 0) at (-1, 1).
  const MeshVertex& first = mesh.vertices[mesh.indices[0]];
  // Fixes the start corner as well: the quad has to be split so that its first triangle begins at
  // the face's first corner.
  EXPECT_FLOAT_EQ(first.position[0], -1.0f);
  EXPECT_FLOAT_EQ(first.position[1], 1.0f);
  EXPECT_FLOAT_EQ(first.uv[0], 0.0f);
  EXPECT_FLOAT_EQ(first.uv[1], 0.0f);
}

TEST(MqoLoader, CrLfAndLfReadTheSame) {
  std::string crlf;
  for (char c : Document(kTwoObjects)) {
    // Puts the carriage return in front of each newline, so the second document differs from the
    // first in its line ends alone.
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  const MqoModel a = MustParse(Document(kTwoObjects));
  const MqoModel b = MustParse(crlf);
  // Compares positions through the index list. A stray carriage return read into a number or a
  // count would change the triangles or make the parse fail.
  EXPECT_EQ(Triangles(a.mesh), Triangles(b.mesh));
  EXPECT_EQ(b.mesh.materials[0].texturePath, "skin.png");
}

// A texture is looked up beside its model: a name that would reach anywhere else is not used
// and the material is drawn untextured. The names are the file's bytes (Shift-JIS).
TEST(MqoLoader, TextureNamesStayInsideTheModelsFolder) {
  struct Case {
    const char* name;     // in the file
    const char* path;     // the path used; nullptr when refused
    const char* refusal;  // part of the reason when refused
  };
  // clang-format off
  const Case cases[] = {
      {"skin.png",                   "models/skin.png",          nullptr},
      {R"(tex\skin.png)",            "models/tex/skin.png",      nullptr},
      {"./tex/skin.png",             "models/./tex/skin.png",    nullptr},
      {"a..b.png",                   "models/a..b.png",          nullptr},
      {"..skin.png",                 "models/..skin.png",        nullptr},
      {"\x95\x5c.png",               "models/表.png",            nullptr},  // ends in 0x5C
      {R"(..\..\..\secret.png)",     nullptr, "leaves the model's folder"},
      {"../secret.png",              nullptr, "leaves the model's folder"},
      {"tex/../../secret.png",       nullptr, "leaves the model's folder"},
      {R"(tex\..)",                  nullptr, "leaves the model's folder"},
      {"/abs/path.png",              nullptr, "absolute or network path"},
      {R"(\secret.png)",             nullptr, "absolute or network path"},
      {R"(\\host\share\x.png)",      nullptr, "absolute or network path"},
      {"//host/share/x.png",         nullptr, "absolute or network path"},
      {R"(C:\secret.png)",           nullptr, "names a drive"},
      {"c:secret.png",               nullptr, "names a drive"},
      {"CON",                        nullptr, "Windows device"},
      {"nul.png",                    nullptr, "Windows device"},
      {R"(tex\COM1.bmp)",            nullptr, "Windows device"},
      {"lpt9",                       nullptr, "Windows device"},
      {"CONIN$",                     nullptr, "Windows device"},
      {"conout$.png",                nullptr, "Windows device"},
      {"aux .png",                   nullptr, "Windows device"},
      {"prn/skin.png",               nullptr, "Windows device"},
      {"skin.png:hidden",            nullptr, "alternate data stream"},
      {"tex/a:b.png",                nullptr, "alternate data stream"},
      {"skin.png.",                  nullptr, "ends in a dot or a space"},
      {"skin.png ",                  nullptr, "ends in a dot or a space"},
      {"tex./skin.png",              nullptr, "ends in a dot or a space"},
      {R"(tex \skin.png)",           nullptr, "ends in a dot or a space"},
      {"console.png",                "models/console.png",       nullptr},
      {"COM10.png",                  "models/COM10.png",         nullptr},
      {"nullify.png",                "models/nullify.png",       nullptr},
      {"tex/con_skin.png",           "models/tex/con_skin.png",  nullptr},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MqoModel model = MustParse(Document(std::string("Material 2 {\n\t\"plain\" col(1 1 1 1)\n"
                                                          "\t\"skin\" col(1 1 1 1) tex(\"") +
                                              c.name + "\")\n}\nEof\n"),
                                     "models");
    ASSERT_EQ(model.mesh.materials.size(), 2u);
    const platform::MaterialDef& skin = model.mesh.materials[1];
    if (c.path != nullptr) {
      EXPECT_EQ(skin.texturePath, c.path);
      EXPECT_TRUE(model.refusedTextures.empty());
      continue;
    }
    EXPECT_EQ(skin.texturePath, "");  // drawn untextured
    ASSERT_EQ(model.refusedTextures.size(), 1u);
    const platform::MqoRefusedTexture& refused = model.refusedTextures[0];
    EXPECT_EQ(refused.material, 1u);
    EXPECT_EQ(refused.name, c.name);  // as the file gives it
    EXPECT_NE(refused.reason.find(c.refusal), std::string::npos) << refused.reason;
  }
}

// The object differs from a drawn one in "visible 0". Leaving the line out means shown: "tri" in
// kTwoObjects has none and still gives triangles.
TEST(MqoLoader, HiddenObjectsAreListedButNotDrawn) {
  const MqoModel model = MustParse(Document(R"(Material 1 {
	"m" col(1 1 1 1)
}
Object "hidden" {
	visible 0
	vertex 3 {
		0 0 0
		1 0 0
		0 1 0
	}
	face 1 {
		3 V(0 1 2) M(0)
	}
}
Eof
)"));
  ASSERT_EQ(model.objects.size(), 1u);
  EXPECT_FALSE(model.objects[0].drawn);
  // The hidden object's face is well formed, so the empty index list comes from the visibility
  // alone.
  EXPECT_TRUE(model.mesh.indices.empty());
}

// Covers both ways of having no material: M(-1), and a face with no M entry at all.
TEST(MqoLoader, FacesWithoutAMaterialGetTheDefaultGrey) {
  const MqoModel model = MustParse(Document(R"(Material 1 {
	"m" col(1 0 0 1)
}
Object "o" {
	vertex 3 {
		0 0 0
		1 0 0
		0 1 0
	}
	face 2 {
		3 V(0 1 2) M(-1)
		3 V(0 2 1)
	}
}
Eof
)"));
  // The grey is appended behind the file's one material, so the indices written in the file keep
  // their meaning.
  ASSERT_EQ(model.mesh.materials.size(), 2u);
  EXPECT_EQ(model.mesh.materials[0].name, "m");
  const platform::MaterialColours& grey = model.mesh.materials[1].colours;
  // Compares the channels with one another and leaves the shade itself open.
  EXPECT_EQ(grey.diffuse.r, grey.diffuse.g);
  EXPECT_EQ(grey.diffuse.g, grey.diffuse.b);
  // Both faces share a single default material. One added per face would give two parts of three
  // indices instead of one part of six.
  ASSERT_EQ(model.mesh.parts.size(), 1u);
  EXPECT_EQ(model.mesh.parts[0].material, 1);
  EXPECT_EQ(model.mesh.parts[0].indexCount, 6u);
}

// One triangle at x 1..2, y 1..2, file z 1 (world z -1), mirrored as the object says.
std::string MirrorDocument(const std::string& mirrorLines) {
  // The mirror lines go in before the vertex list and must each end in a newline. An empty string
  // leaves the object unmirrored. No face names a material, so the default one is used.
  return Document("Object \"half\" {\n" + mirrorLines + R"(	vertex 3 {
		1 1 1
		2 1 1
		1 2 1
	}
	face 1 {
		3 V(0 1 2)
	}
}
Eof
)");
}

// The axis number is a set of bits: 1 for x, 2 for y, 4 for z. Axis 3 mirrors across x and then
// both halves across y, which gives 1 x 2 x 2 = 4 triangles, while one bit gives two.
TEST(MqoLoader, MirroredObjectsDrawTheirMirroredHalf) {
  struct Case {
    const char* lines;
    std::size_t triangles;
    // Needs one entry per expected triangle, in the order the copies are made: the drawn half
    // first, then its images.
    std::vector<std::array<float, 3>> signs;  // per copy: sign of x, y, world z
  };
  const Case cases[] = {
      {"", 1, {{1, 1, -1}}},
      {"\tmirror 1\n", 2, {{1, 1, -1}, {-1, 1, -1}}},  // x by default
      {"\tmirror 1\n\tmirror_axis 1\n", 2, {{1, 1, -1}, {-1, 1, -1}}},
      {"\tmirror 2\n\tmirror_axis 2\n", 2, {{1, 1, -1}, {1, -1, -1}}},
      {"\tmirror 1\n\tmirror_axis 4\n", 2, {{1, 1, -1}, {1, 1, 1}}},
      {"\tmirror 1\n\tmirror_axis 3\n", 4, {{1, 1, -1}, {-1, 1, -1}, {1, -1, -1}, {-1, -1, -1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    const MqoModel model = MustParse(MirrorDocument(c.lines));
    const auto triangles = Triangles(model.mesh);
    ASSERT_EQ(triangles.size(), c.triangles);
    for (std::size_t t = 0; t < triangles.size(); ++t) {
      for (int axis = 0; axis < 3; ++axis) {
        // Every coordinate of the triangle lies at least one unit from zero, so the sign of its
        // first corner settles which copy it is. For the x image, -1 times the sign -1 gives 1,
        // which passes.
        EXPECT_GT(triangles[t][0][axis] * c.signs[t][axis], 0.0f) << "copy " << t;
      }
      // A mirror image is wound the other way round, so its normal is the mirror of the
      // original's (+z for the original, -z once mirrored across z).
      const MeshVertex& v = model.mesh.vertices[model.mesh.indices[t * 3]];
      // An image across x keeps its z sign of -1 and so must keep the normal at +1. That holds
      // only if its winding was turned round; otherwise the normal would flip to -1.
      EXPECT_FLOAT_EQ(v.normal[2], -c.signs[t][2]);
    }
  }
}

// IncludeXml has no block, so skipping it must end with its line, whereas the others end at the
// brace that matches their first. The vertexattr block sits between the vertices and the faces, so
// a miscounted brace there would lose the face list.
TEST(MqoLoader, SkipsEveryOtherChunkNestedBracesIncluded) {
  // What newer writers add: BackImage, IncludeXml, MaterialEx2, vertexattr with nested chunks,
  // braces inside quoted names, and a chunk nobody knows yet.
  const std::string text =
      "Metasequoia Document\nFormat Text Ver 1.1\n"
      R"(
Thumbnail 128 128 24 rgb raw {
	FFFFFF000000
}
BackImage {
	pers "back{}.png" 0.0 0.0 100.0 100.0
}
IncludeXml "model.mqx"
Material 1 {
	"stone" col(0.5 0.5 0.5 1.000) dif(1.000) amb(0.500) emi(0.000) spc(0.000) power(5.00) amb_col(0.1 0.2 0.3) emi_col(0.0 0.0 0.0)
}
MaterialEx2 {
	material 0 {
		shadertype "hlsl" {
			param "x" { value 1 }
		}
	}
}
FutureChunk {
	{ { } }
}
Object "o{1}" {
	depth 0
	patch 3
	vertex 3 {
		0 0 0
		1 0 0
		0 1 0
	}
	vertexattr {
		uid {
			1
			2
			3
		}
		weit {
			0 1.0
		}
	}
	face 1 {
		3 V(0 1 2) M(0) UV(0 0 1 0 0 1) COL(4294967295 4294967295 4294967295) CRS(0 0 0)
	}
}
Eof
)";
  // The text carries its own header with version 1.1, which is why Document is not used here.
  const MqoModel model = MustParse(text);
  ASSERT_EQ(model.objects.size(), 1u);
  EXPECT_EQ(model.objects[0].name, "o{1}");
  EXPECT_EQ(model.mesh.indices.size(), 3u);
  // The "material 0" block nested in MaterialEx2 must not be counted as a second material.
  EXPECT_EQ(model.mesh.materials.size(), 1u);
}

TEST(MqoLoader, ReadsBinaryVertexBlocks) {
  // The 36 in brackets is the byte length: 3 vertices x 3 floats x 4 bytes. It has to agree with
  // the array below.
  std::string text = Document("Object \"b\" {\n\tBVertex 3 {\n\t\tVector 3 [36]\n");
  const float coordinates[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0.5f};
  // The length is passed explicitly because the block is full of zero bytes, which would end a C
  // string. The floats are copied as the host stores them, so the test expects a little-endian
  // machine.
  text.append(reinterpret_cast<const char*>(coordinates), sizeof coordinates);  // little-endian
  // Text resumes straight after the 36 bytes. A reader that took one byte more or less would
  // misread the closing brace or the face list.
  text += "\n\t}\n\tface 1 {\n\t\t3 V(0 1 2)\n\t}\n}\nEof\n";
  const MqoModel model = MustParse(text);
  ASSERT_EQ(model.objects[0].vertexCount, 3u);
  const auto triangles = Triangles(model.mesh);
  ASSERT_EQ(triangles.size(), 1u);
  EXPECT_FLOAT_EQ(triangles[0][2][1], 1.0f);
  // The third vertex has z 0.5 in the file, so binary coordinates get the same negation as text
  // ones.
  EXPECT_FLOAT_EQ(triangles[0][2][2], -0.5f);
}

TEST(MqoLoader, RejectsBrokenText) {
  // Most cases change one spot of this document. It must parse by itself, which the material and
  // triangle tests check.
  const std::string valid = Document(kTwoObjects);
  struct Case {
    const char* what;
    std::string text;
  };
  // Replaces the first match. If the searched text no longer occurs, find returns npos and replace
  // throws std::out_of_range, so an outdated case fails loudly instead of testing the valid
  // document.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = valid;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  // Counts are tried from both sides: "vertex 5" meets a closing brace where the fifth vertex
  // should be, and "face 1" meets a second face where the brace should be. The material count of
  // twenty nines does not fit in 64 bits. The binary case passes its length of 7 because the bytes
  // begin with a zero.
  const Case cases[] = {
      {"empty", ""},
      {"header only", "Metasequoia Document\n"},
      {"another format", "Metasequoia Document\nFormat Compress Ver 1.0\nEof\n"},
      {"not a model", "hello\nworld\n"},
      {"truncated in a face list", valid.substr(0, valid.find("2 V(0 2)"))},
      {"truncated before Eof", valid.substr(0, valid.find("Eof"))},
      {"truncated in the scene", valid.substr(0, valid.find("amb 0.250"))},
      {"object not closed", replaced("\t}\n}\nObject \"tri\"", "\t}\nObject \"tri\"")},
      {"scene not closed", replaced("\t}\n}\nMaterial", "\t}\nMaterial")},
      {"absurd vertex count", replaced("vertex 4 {", "vertex 4000000000 {")},
      {"negative face count", replaced("face 2 {", "face -2 {")},
      {"absurd material count", replaced("Material 2 {", "Material 99999999999999999999 {")},
      {"fewer vertices than announced", replaced("vertex 4 {", "vertex 5 {")},
      {"more faces than announced", replaced("face 2 {", "face 1 {")},
      {"vertex index out of range", replaced("V(0 1 2 3)", "V(0 1 2 4)")},
      {"negative vertex index", replaced("V(0 1 2 3)", "V(0 -1 2 3)")},
      {"material index out of range", replaced("M(0) UV", "M(2) UV")},
      {"five corners", replaced("4 V(0 1 2 3)", "5 V(0 1 2 3 0)")},
      {"too few indexes", replaced("4 V(0 1 2 3)", "4 V(0 1 2)")},
      {"face without indexes", replaced("3 V(0 1 2) M(1)", "3 M(1)")},
      {"unreadable number", replaced("1.0000 -1.0000 2.0000", "1.0000 -x.0000 2.0000")},
      {"not a finite number", replaced("1.0000 -1.0000 2.0000", "1.0000 nan 2.0000")},
      {"material line cut", replaced("power(10.00)", "power(10.00")},
      {"binary bytes", std::string(kHeader) + std::string("\0\xff\x01{\x7f\x80}", 7) + "\nEof\n"},
  };
  for (const Case& c : cases) {
    MqoModel model;
    std::string error;
    EXPECT_FALSE(ParseMqo(c.text, "", &model, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    // Holds for late failures too. With the text cut just before Eof both objects have been read,
    // yet none of their vertices may be left in the caller's model.
    EXPECT_TRUE(model.mesh.vertices.empty()) << c.what;
  }
}

// The folder comes from a macro set by the build, so the tests find the data files whatever
// directory they are started in.
std::string SourcePath(const std::string& relative) {
  return std::string(PUCHIMERAN_SOURCE_DIR) + "/" + relative;
}

// Each failure also tells the player, on standard error, which file failed and the loader's
// reason.
TEST(KitLoadModel, MissingOrBrokenFilesGiveMinusOneSayWhyAndLeaveTheStoreAlone) {
  platform::InstallHeadlessDevice();
  const test_support::TempFolder temp("mqo-loader");
  const std::filesystem::path& folder = temp.Path();
  const std::string broken = (folder / "broken.mqo").string();
  // The stream is a temporary: it is closed, and the file complete on disk, at the end of this
  // statement, before the loader opens it. Three vertices are announced and none follow, which
  // gives the "bad vertex count" below.
  std::ofstream(broken, std::ios::binary) << kHeader << "Object \"x\" {\n\tvertex 3 {\n";
  struct Case {
    std::string path;
    std::string reason;
  };
  // clang-format off
  const Case cases[] = {
      {(folder / "missing.mqo").string(), "no such file"},
      {broken, "bad vertex count"},
      {folder.string(), "no such file"},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Capturing starts anew for each case, because GetCapturedStderr ends it. The comparison
    // covers the whole output, so a second message would fail as well.
    testing::internal::CaptureStderr();
    EXPECT_EQ(KitLoadModel(c.path), kNoModel) << c.path;
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "puchimeran: model " + c.path + " not loaded: " + c.reason + "\n");
  }
  // Checked after all three failures, so anything one of them left behind in the store would show.
  EXPECT_EQ(platform::Kit().models.MeshCount(), 0u);
  EXPECT_EQ(platform::Kit().models.InstanceCount(), 0u);
}

TEST(KitLoadModel, TakesUtf8Paths) {
  platform::InstallHeadlessDevice();
  const test_support::TempFolder temp("mqo-loader");
  // The u8 literals are converted from UTF-8 by the path class, whatever narrow encoding the
  // system uses, so the file on disk surely has the intended name.
  const std::filesystem::path folder = temp / std::filesystem::path(u8"模型テスト");
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / std::filesystem::path(u8"ブロック.mqo");
  std::filesystem::copy_file(SourcePath("data/model/block.mqo"), file);
  // Joining with an empty name adds the trailing separator. The rest is an ordinary literal, so
  // the source has to be compiled with UTF-8 strings for this path to match the file made above.
  const std::string utf8 = (temp.Path() / "").string() + "模型テスト/ブロック.mqo";
  EXPECT_NE(KitLoadModel(utf8), kNoModel);
}

TEST(KitLoadModel, LoadsTheGameModelsAsDrawableInstances) {
  platform::InstallHeadlessDevice();
  const ModelHandle block = KitLoadModel(SourcePath("data/model/block.mqo"));
  const ModelHandle player = KitLoadModel(SourcePath("data/model/player.mqo"));
  ASSERT_NE(block, kNoModel);
  ASSERT_NE(player, kNoModel);
  EXPECT_NE(block, player);
  EXPECT_EQ(KitDrawModel(block), 0);
  // Two models are loaded but one is drawn, so loading alone must not put anything in the draw
  // list.
  EXPECT_EQ(platform::Kit().drawList.models.size(), 1u);
}

// Extent of a mesh along each axis: min and max.
std::array<std::array<float, 2>, 3> Bounds(const platform::Mesh& mesh) {
  // Starts with the minimum above the maximum, so the first vertex replaces both. A mesh without
  // vertices would keep 1e9 and -1e9.
  std::array<std::array<float, 2>, 3> b{{{1e9f, -1e9f}, {1e9f, -1e9f}, {1e9f, -1e9f}}};
  for (const MeshVertex& v : mesh.vertices) {
    for (int axis = 0; axis < 3; ++axis) {
      b[axis][0] = std::min(b[axis][0], v.position[axis]);
      b[axis][1] = std::max(b[axis][1], v.position[axis]);
    }
  }
  return b;
}

TEST(GameModels, BlockIsACubeOfEdgeOneTenthWithItsSurfaceAsMaterialZero) {
  MqoModel model;
  std::string error;
  ASSERT_TRUE(platform::LoadMqoFile(SourcePath("data/model/block.mqo"), &model, &error)) << error;
  // Six square faces x 2 triangles x 3 corners.
  EXPECT_EQ(model.mesh.indices.size(), 36u);
  for (const auto& axis : Bounds(model.mesh)) {
    EXPECT_FLOAT_EQ(axis[0], -0.05f);
    EXPECT_FLOAT_EQ(axis[1], 0.05f);
  }
  ASSERT_EQ(model.mesh.parts.size(), 1u);
  EXPECT_EQ(model.mesh.parts[0].material, 0);
  // Every face is wound so that its normal points away from the centre.
  for (const MeshVertex& v : model.mesh.vertices) {
    // Works because the cube is centred on the origin. On the face at x = 0.05 with normal (1, 0,
    // 0) the product is 0.05; a face wound the wrong way gives -0.05.
    const float outward =
        v.position[0] * v.normal[0] + v.position[1] * v.normal[1] + v.position[2] * v.normal[2];
    EXPECT_GT(outward, 0.0f);
  }
}

TEST(GameModels, ShipIsAboutOneUnitAcrossPointingForwardWithAGlowingEngine) {
  MqoModel model;
  std::string error;
  ASSERT_TRUE(platform::LoadMqoFile(SourcePath("data/model/player.mqo"), &model, &error)) << error;
  const auto bounds = Bounds(model.mesh);
  EXPECT_NEAR(bounds[0][1] - bounds[0][0], 1.0f, 0.25f);
  EXPECT_NEAR(bounds[0][0], -bounds[0][1], 1e-4f);  // the mirrored wing makes it symmetric
  // With z from -0.4 to 0.6, for example, 0.6 > 0.4 holds; a ship facing backwards would fail.
  EXPECT_GT(bounds[2][1], -bounds[2][0]);           // the nose reaches further toward +z
  EXPECT_GE(model.mesh.materials.size(), 3u);
  bool glows = false;
  for (const platform::MaterialDef& material : model.mesh.materials) {
    // One material with red emission above 0.5 is enough, and which one it is does not matter.
    glows = glows || material.colours.emissive.r > 0.5f;
  }
  EXPECT_TRUE(glows);
}

}  // namespace
