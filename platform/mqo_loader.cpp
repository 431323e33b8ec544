#include "platform/mqo_loader.h"

#include "platform/face_triangulation.h"
#include "platform/text_encoding.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unordered_map>
#include <utility>

#include "platform/utf8_path.h"

namespace platform {

namespace {

// --- Lines and words -----------------------------------------------------------------------------

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Hands out the text line by line (LF or CR LF), trimmed.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}
  bool Next(std::string_view* line) {
    if (pos_ >= text_.size()) return false;
    std::size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos) end = text_.size();
    *line = Trim(text_.substr(pos_, end - pos_));
    pos_ = end + 1;
    return true;
  }
  std::size_t Remaining() const { return pos_ < text_.size() ? text_.size() - pos_ : 0; }
  // Raw access for the binary vertex block.
  std::size_t Position() const { return pos_; }
  void Seek(std::size_t pos) { pos_ = pos; }
  std::string_view Text() const { return text_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// Walks one line: words, quoted strings, numbers and parenthesised argument lists.
class Scanner {
 public:
  explicit Scanner(std::string_view s) : s_(s) {}
  bool AtEnd() {
    SkipSpace();
    return i_ >= s_.size();
  }
  char Peek() {
    SkipSpace();
    return i_ < s_.size() ? s_[i_] : '\0';
  }
  bool Consume(char c) {
    if (Peek() != c) return false;
    ++i_;
    return true;
  }
  // A run of characters up to a space, a bracket or a quote.
  std::string_view Word() {
    SkipSpace();
    const std::size_t start = i_;
    while (i_ < s_.size() && !IsSpace(s_[i_]) && std::strchr("(){}\"", s_[i_]) == nullptr) ++i_;
    return s_.substr(start, i_ - start);
  }
  bool Quoted(std::string_view* out) {
    if (!Consume('"')) return false;
    const std::size_t end = s_.find('"', i_);
    if (end == std::string_view::npos) return false;
    *out = s_.substr(i_, end - i_);
    i_ = end + 1;
    return true;
  }
  bool Float(float* out) {
    SkipSpace();
    if (i_ < s_.size() && s_[i_] == '+') ++i_;
    const char* first = s_.data() + i_;
    const auto [end, ec] = std::from_chars(first, s_.data() + s_.size(), *out);
    if (ec != std::errc() || !std::isfinite(*out)) return false;
    i_ += static_cast<std::size_t>(end - first);
    return true;
  }
  bool Int(long long* out) {
    SkipSpace();
    const char* first = s_.data() + i_;
    const auto [end, ec] = std::from_chars(first, s_.data() + s_.size(), *out);
    if (ec != std::errc()) return false;
    i_ += static_cast<std::size_t>(end - first);
    return true;
  }
  // Skips "( ... )" including quoted text inside; false if it never closes.
  bool SkipArguments() {
    if (!Consume('(')) return false;
    bool quoted = false;
    for (; i_ < s_.size(); ++i_) {
      if (s_[i_] == '"') quoted = !quoted;
      if (!quoted && s_[i_] == ')') {
        ++i_;
        return true;
      }
    }
    return false;
  }

 private:
  void SkipSpace() {
    while (i_ < s_.size() && IsSpace(s_[i_])) ++i_;
  }
  std::string_view s_;
  std::size_t i_ = 0;
};

// Chunk and field names are plain identifiers; anything else on a line of its own is damage.
bool IsName(std::string_view word) {
  if (word.empty()) return false;
  for (char c : word) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    if (!letter && !(c >= '0' && c <= '9')) return false;
  }
  return !(word[0] >= '0' && word[0] <= '9');
}

// Opening minus closing braces on a line, braces inside quotes not counted.
int BraceBalance(std::string_view line) {
  int balance = 0;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '{') ++balance;
    if (c == '}') --balance;
  }
  return balance;
}

// Skips a chunk whose first line (already read) had `balance` unclosed braces.
bool SkipChunk(LineReader& reader, int balance) {
  std::string_view line;
  while (balance > 0) {
    if (!reader.Next(&line)) return false;
    balance += BraceBalance(line);
  }
  return true;
}

// "name N {": the count, checked against what the rest of the text could hold at
// `minBytes` per entry, so that nothing is reserved for a count the file cannot back.
bool ChunkCount(Scanner& scan, const LineReader& reader, std::size_t minBytes, std::size_t* count) {
  long long value = 0;
  if (!scan.Int(&value) || value < 0) return false;
  if (static_cast<unsigned long long>(value) > reader.Remaining() / minBytes) return false;
  if (!scan.Consume('{') || !scan.AtEnd()) return false;
  *count = static_cast<std::size_t>(value);
  return true;
}

bool ExpectClose(LineReader& reader) {
  std::string_view line;
  return reader.Next(&line) && line == "}";
}

// --- Materials -----------------------------------------------------------------------------------

struct Position {
  float x, y, z;
};

struct FaceCorner {
  std::uint32_t vertex;
  float u, v;
};

struct Triangle {
  std::int32_t material;  // -1: the default grey
  FaceCorner corners[3];
};

class Parser {
 public:
  Parser(std::string_view text, std::string_view folder, MqoModel* model, std::string* error)
      : reader_(text), folder_(folder), model_(model), error_(error) {}

  bool Run();

 private:
  bool Fail(const char* reason) {
    if (error_ != nullptr && error_->empty()) *error_ = reason;
    return false;
  }
  bool ParseHeader();
  bool ParseMaterials(Scanner& scan);
  bool ParseMaterial(std::string_view line, MaterialDef* material);
  bool ParseObject(Scanner& scan);
  bool ParseVertices(Scanner& scan, std::vector<Position>* vertices);
  bool ParseBinaryVertices(Scanner& scan, std::vector<Position>* vertices);
  bool ParseFaces(Scanner& scan, const std::vector<Position>& vertices,
                  std::vector<Triangle>* triangles, std::size_t* faceCount);
  bool ParseFace(std::string_view line, const std::vector<Position>& vertices,
                 std::vector<Triangle>* triangles);
  bool Emit(const std::vector<Position>& vertices, const std::vector<Triangle>& triangles,
            int mirrorAxes);
  void NoteAttribute(std::string_view key, Scanner& values, MqoObjectInfo* info);
  std::string Text(std::string_view raw) const;
  void Finish();

  LineReader reader_;
  std::string_view folder_;
  MqoModel* model_;
  std::string* error_;
  // Finished vertices per material; the last list is the default grey's.
  std::vector<std::vector<MeshVertex>> byMaterial_;
  std::size_t triangleCount_ = 0;
  bool materialsSeen_ = false;
  bool utf8_ = false;  // "CodePage utf8"; Shift-JIS names otherwise
  // One face at a time: its corners, their places, and the triangles cut from it.
  std::vector<FaceCorner> corners_;
  std::vector<FaceTriangulator::Corner> places_;
  std::vector<FaceTriangulator::Triangle> cuts_;
  FaceTriangulator triangulator_;
};

bool Parser::ParseHeader() {
  std::string_view line;
  if (!reader_.Next(&line) || line != "Metasequoia Document") {
    return Fail("not a Metasequoia document");
  }
  if (!reader_.Next(&line) || (line != "Format Text Ver 1.0" && line != "Format Text Ver 1.1")) {
    return Fail("not a Metasequoia text file of version 1.0 or 1.1");
  }
  return true;
}

bool Parser::ParseMaterial(std::string_view line, MaterialDef* material) {
  Scanner scan(line);
  std::string_view name;
  if (!scan.Quoted(&name)) return false;
  material->name.assign(name);
  float col[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float dif = 0.8f, amb = 0.6f, emi = 0.0f, spc = 0.0f, power = 5.0f;
  struct Scalar {
    const char* key;
    float* value;
  };
  const Scalar scalars[] = {
      {"dif", &dif}, {"amb", &amb}, {"emi", &emi}, {"spc", &spc}, {"power", &power}};
  while (!scan.AtEnd()) {
    const std::string_view key = scan.Word();
    if (key.empty() || scan.Peek() != '(') return false;
    if (key == "col") {
      if (!scan.Consume('(')) return false;
      for (float& c : col) {
        if (!scan.Float(&c)) return false;
      }
      if (!scan.Consume(')')) return false;
      continue;
    }
    if (key == "tex") {
      std::string_view texture;
      if (!scan.Consume('(') || !scan.Quoted(&texture) || !scan.Consume(')')) return false;
      material->texturePath.assign(texture);
      continue;
    }
    float* target = nullptr;
    for (const Scalar& scalar : scalars) {
      if (key == scalar.key) target = scalar.value;
    }
    if (target == nullptr) {
      if (!scan.SkipArguments()) return false;  // shader, vcol, dbls, amb_col, ...
      continue;
    }
    if (!scan.Consume('(') || !scan.Float(target) || !scan.Consume(')')) return false;
  }
  MaterialColours& c = material->colours;
  c.diffuse = {dif * col[0], dif * col[1], dif * col[2], col[3]};
  c.ambient = {amb, amb, amb, 1.0f};
  c.emissive = {emi * col[0], emi * col[1], emi * col[2], 1.0f};
  c.specular = {spc, spc, spc, 1.0f};
  c.power = 4.0f * power;
  return true;  // names and the texture path are turned into UTF-8 once the file is read
}

bool Parser::ParseMaterials(Scanner& scan) {
  if (materialsSeen_) return Fail("more than one material list");
  materialsSeen_ = true;
  std::size_t count = 0;
  if (!ChunkCount(scan, reader_, 4, &count)) return Fail("bad material count");
  std::vector<MaterialDef>& materials = model_->mesh.materials;
  materials.reserve(count);
  std::string_view line;
  while (reader_.Next(&line) && line != "}") {
    if (materials.size() == count) return Fail("more materials than announced");
    MaterialDef material;
    if (!ParseMaterial(line, &material)) return Fail("unreadable material");
    materials.push_back(std::move(material));
  }
  if (line != "}") return Fail("material list not closed");
  if (materials.size() != count) return Fail("fewer materials than announced");
  return true;
}

bool Parser::ParseVertices(Scanner& scan, std::vector<Position>* vertices) {
  std::size_t count = 0;
  if (!ChunkCount(scan, reader_, 6, &count)) return Fail("bad vertex count");
  vertices->reserve(count);
  std::string_view line;
  for (std::size_t i = 0; i < count; ++i) {
    Position p{};
    if (!reader_.Next(&line)) return Fail("vertex list cut short");
    Scanner values(line);
    if (!values.Float(&p.x) || !values.Float(&p.y) || !values.Float(&p.z) || !values.AtEnd()) {
      return Fail("unreadable vertex");
    }
    vertices->push_back(p);
  }
  if (!ExpectClose(reader_)) return Fail("vertex list not closed");
  return true;
}

// "BVertex N {", then "Vector N [B]", B bytes of little-endian floats, and "}".
bool Parser::ParseBinaryVertices(Scanner& scan, std::vector<Position>* vertices) {
  std::size_t count = 0;
  if (!ChunkCount(scan, reader_, 12, &count)) return Fail("bad binary vertex count");
  std::string_view line;
  if (!reader_.Next(&line)) return Fail("binary vertices cut short");
  Scanner header(line);
  long long declared = 0;
  long long bytes = 0;
  if (header.Word() != "Vector" || !header.Int(&declared) || !header.Consume('[') ||
      !header.Int(&bytes) || !header.Consume(']') || declared < 0 ||
      static_cast<unsigned long long>(declared) != count ||
      static_cast<unsigned long long>(bytes) != count * 12 ||
      static_cast<std::size_t>(bytes) > reader_.Remaining()) {
    return Fail("bad binary vertex block");
  }
  const std::string_view data = reader_.Text().substr(reader_.Position(), count * 12);
  vertices->reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    float xyz[3];
    for (int axis = 0; axis < 3; ++axis) {
      std::uint32_t bits = 0;
      for (int b = 3; b >= 0; --b) {
        bits = (bits << 8) | static_cast<unsigned char>(data[i * 12 + axis * 4 + b]);
      }
      xyz[axis] = std::bit_cast<float>(bits);
      if (!std::isfinite(xyz[axis])) return Fail("unreadable binary vertex");
    }
    vertices->push_back({xyz[0], xyz[1], xyz[2]});
  }
  reader_.Seek(reader_.Position() + count * 12);
  // The rest of the data's line, then the closing brace.
  if (!reader_.Next(&line) || (!line.empty() && line != "}")) return Fail("bad binary vertices");
  if (line.empty() && !ExpectClose(reader_)) return Fail("binary vertices not closed");
  return true;
}

bool Parser::ParseFace(std::string_view line, const std::vector<Position>& vertices,
                       std::vector<Triangle>* triangles) {
  Scanner scan(line);
  long long n = 0;
  // Every corner takes at least two characters of the line ("0 "), which bounds what a count
  // can make the loader hold.
  if (!scan.Int(&n) || n < 2 || static_cast<unsigned long long>(n) > line.size() / 2) return false;
  // A face of n corners is at most n - 2 triangles.
  if (static_cast<std::size_t>(n) - 2 > kMqoMaxTriangles - triangles->size()) {
    return Fail("too many triangles");
  }
  corners_.assign(static_cast<std::size_t>(n), FaceCorner{0, 0.0f, 0.0f});
  long long material = -1;
  bool haveIndexes = false;
  while (!scan.AtEnd()) {
    const std::string_view key = scan.Word();
    if (key.empty() || scan.Peek() != '(') return false;
    if (key == "V") {
      if (!scan.Consume('(')) return false;
      for (FaceCorner& corner : corners_) {
        long long v = 0;
        if (!scan.Int(&v) || v < 0 || static_cast<unsigned long long>(v) >= vertices.size()) {
          return false;
        }
        corner.vertex = static_cast<std::uint32_t>(v);
      }
      if (!scan.Consume(')')) return false;
      haveIndexes = true;
    } else if (key == "M") {
      if (!scan.Consume('(') || !scan.Int(&material) || !scan.Consume(')')) return false;
      if (material < -1 || material >= static_cast<long long>(model_->mesh.materials.size())) {
        return false;
      }
    } else if (key == "UV") {
      if (!scan.Consume('(')) return false;
      for (FaceCorner& corner : corners_) {
        if (!scan.Float(&corner.u) || !scan.Float(&corner.v)) return false;
      }
      if (!scan.Consume(')')) return false;
    } else if (!scan.SkipArguments()) {  // COL, CRS and whatever else a writer adds
      return false;
    }
  }
  if (!haveIndexes) return false;
  if (n == 2) return true;  // a line: nothing to fill
  places_.clear();
  for (const FaceCorner& corner : corners_) {
    const Position& p = vertices[corner.vertex];
    places_.push_back({p.x, p.y, p.z});
  }
  cuts_.clear();
  triangulator_.Triangulate(places_, &cuts_);
  const auto m = static_cast<std::int32_t>(material);
  for (const FaceTriangulator::Triangle& cut : cuts_) {
    triangles->push_back({m, {corners_[cut[0]], corners_[cut[1]], corners_[cut[2]]}});
  }
  return true;
}

bool Parser::ParseFaces(Scanner& scan, const std::vector<Position>& vertices,
                        std::vector<Triangle>* triangles, std::size_t* faceCount) {
  std::size_t count = 0;
  if (!ChunkCount(scan, reader_, 8, &count)) return Fail("bad face count");
  // Reserved no further than the output could ever hold, however large the count.
  triangles->reserve(std::min(triangles->size() + count, kMqoMaxTriangles));
  std::string_view line;
  for (std::size_t i = 0; i < count; ++i) {
    if (!reader_.Next(&line)) return Fail("face list cut short");
    if (!ParseFace(line, vertices, triangles)) {
      return Fail("unreadable face, or a vertex or material index out of range");
    }
    if (triangles->size() > kMqoMaxTriangles) return Fail("too many triangles");
  }
  if (!ExpectClose(reader_)) return Fail("face list not closed");
  *faceCount += count;
  return true;
}

bool Parser::ParseObject(Scanner& scan) {
  MqoObjectInfo info;
  std::string_view name;
  if (!scan.Quoted(&name) || !scan.Consume('{') || !scan.AtEnd()) return Fail("bad object line");
  info.name.assign(name);
  std::vector<Position> vertices;
  std::vector<Triangle> triangles;
  long long mirror = 0;
  long long mirrorAxis = 1;
  std::string_view line;
  while (true) {
    if (!reader_.Next(&line)) return Fail("object not closed");
    if (line == "}") break;
    Scanner body(line);
    const std::string_view key = body.Word();
    bool ok = true;
    if (key == "vertex") {
      if (!vertices.empty()) return Fail("two vertex lists in one object");
      ok = ParseVertices(body, &vertices);
    } else if (key == "BVertex") {
      if (!vertices.empty()) return Fail("two vertex lists in one object");
      ok = ParseBinaryVertices(body, &vertices);
    } else if (key == "face") {
      ok = ParseFaces(body, vertices, &triangles, &info.faceCount);
    } else if (key == "visible") {
      long long visible = 0;
      ok = body.Int(&visible) || Fail("bad visible line");
      info.drawn = visible != 0;
    } else if (key == "mirror") {
      ok = body.Int(&mirror) || Fail("bad mirror line");
    } else if (key == "mirror_axis") {
      ok = body.Int(&mirrorAxis) || Fail("bad mirror axis line");
    } else if (!IsName(key)) {
      return Fail("unreadable line in an object");
    } else {
      // depth, scale, color, vertexattr { ... } and anything newer: noted where it would
      // change the picture, then skipped.
      NoteAttribute(key, body, &info);
      ok = SkipChunk(reader_, BraceBalance(line)) || Fail("object chunk not closed");
    }
    if (!ok) return Fail("bad object");
  }
  info.vertexCount = vertices.size();
  if (mirror != 0) info.mirrorAxes = (mirrorAxis & 7) != 0 ? static_cast<int>(mirrorAxis & 7) : 1;
  if (mirror == 2) info.notApplied.emplace_back("faces joining the mirrored halves");
  const std::size_t before = triangleCount_;
  if (info.drawn && !Emit(vertices, triangles, info.mirrorAxes)) return false;
  info.triangleCount = triangleCount_ - before;
  model_->objects.push_back(std::move(info));
  return true;
}

// What an object line may say beyond its shape. Most of it is for the modeller's own display
// and changes nothing drawn: depth and folding (the object list), color and color_type (the
// wireframe colour), locking. scale, rotation and translation describe the object's local axes;
// its vertices are already written where they are drawn. What would change the picture and is
// not done here is listed in the object's notes.
void Parser::NoteAttribute(std::string_view key, Scanner& values, MqoObjectInfo* info) {
  long long value = 0;
  const bool set = values.Int(&value) && value != 0;
  auto note = [info](const char* text) {
    if (std::find(info->notApplied.begin(), info->notApplied.end(), text) ==
        info->notApplied.end()) {
      info->notApplied.emplace_back(text);
    }
  };
  if (key == "shading" && set) note("smooth shading (drawn flat)");
  if (key == "patch" && set) note("curved surface (drawn as its control mesh)");
  if (key == "lathe" && set) note("lathe (the outline is not turned into a body)");
}

// Appends an object's triangles, and its mirrored copies, to the per-material lists.
bool Parser::Emit(const std::vector<Position>& vertices, const std::vector<Triangle>& triangles,
                  int mirrorAxes) {
  const std::size_t copies = std::size_t{1} << std::popcount(static_cast<unsigned>(mirrorAxes));
  if (triangles.size() * copies > kMqoMaxTriangles - triangleCount_) {
    return Fail("too many triangles");
  }
  triangleCount_ += triangles.size() * copies;
  byMaterial_.resize(model_->mesh.materials.size() + 1);
  // Every subset of the mirror axes, the empty one being the object as modelled.
  for (int flip = 0; flip < 8; ++flip) {
    if ((flip & ~mirrorAxes) != 0) continue;
    const float sx = (flip & 1) ? -1.0f : 1.0f;
    const float sy = (flip & 2) ? -1.0f : 1.0f;
    const float sz = (flip & 4) ? 1.0f : -1.0f;  // z is negated on the way into the world
    const bool reverse = std::popcount(static_cast<unsigned>(flip)) % 2 == 1;
    for (const Triangle& triangle : triangles) {
      MeshVertex out[3];
      for (int i = 0; i < 3; ++i) {
        const FaceCorner& c = triangle.corners[reverse && i > 0 ? 3 - i : i];
        const Position& p = vertices[c.vertex];
        out[i] = MeshVertex{{p.x * sx, p.y * sy, p.z * sz}, {0, 0, 0}, {c.u, c.v}};
      }
      const float e1[3] = {out[1].position[0] - out[0].position[0],
                           out[1].position[1] - out[0].position[1],
                           out[1].position[2] - out[0].position[2]};
      const float e2[3] = {out[2].position[0] - out[0].position[0],
                           out[2].position[1] - out[0].position[1],
                           out[2].position[2] - out[0].position[2]};
      float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                    e1[0] * e2[1] - e1[1] * e2[0]};
      const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      if (length > 0.0f && std::isfinite(length)) {
        for (float& component : n) component /= length;
      } else {
        n[0] = 0.0f, n[1] = 1.0f, n[2] = 0.0f;  // a degenerate face: any normal will do
      }
      const std::size_t list = triangle.material < 0 ? byMaterial_.size() - 1
                                                     : static_cast<std::size_t>(triangle.material);
      for (MeshVertex& vertex : out) {
        std::memcpy(vertex.normal, n, sizeof n);
        byMaterial_[list].push_back(vertex);
      }
    }
  }
  return true;
}

// A name from the file in UTF-8.
std::string Parser::Text(std::string_view raw) const {
  return utf8_ ? std::string(raw) : FromShiftJis(raw);
}

// Lays the per-material lists out as one vertex array with one part per used material, and
// turns the names into UTF-8 (texture paths too, so that a picture named in Japanese is found).
void Parser::Finish() {
  Mesh& mesh = model_->mesh;
  for (MaterialDef& material : mesh.materials) {
    material.name = Text(material.name);
    if (material.texturePath.empty()) continue;
    // After the conversion: a Shift-JIS character may end in the byte of a backslash.
    material.texturePath = Text(material.texturePath);
    const std::string given = material.texturePath;
    for (char& ch : material.texturePath) {
      if (ch == '\\') ch = '/';
    }
    if (const char* reason = TextureNameRefusal(material.texturePath)) {
      const auto index = static_cast<std::size_t>(&material - mesh.materials.data());
      model_->refusedTextures.push_back({index, given, reason});
      material.texturePath.clear();
      continue;
    }
    if (!folder_.empty()) material.texturePath.insert(0, std::string(folder_) + "/");
  }
  for (MqoObjectInfo& object : model_->objects) object.name = Text(object.name);
  byMaterial_.resize(mesh.materials.size() + 1);
  if (!byMaterial_.back().empty()) {
    MaterialDef grey;
    grey.name = "default";
    grey.colours.diffuse = {0.8f, 0.8f, 0.8f, 1.0f};
    grey.colours.ambient = {0.6f, 0.6f, 0.6f, 1.0f};
    grey.colours.specular = {0.0f, 0.0f, 0.0f, 1.0f};
    grey.colours.emissive = {0.0f, 0.0f, 0.0f, 1.0f};
    grey.colours.power = 20.0f;
    mesh.materials.push_back(std::move(grey));
  }
  mesh.vertices.reserve(triangleCount_ * 3);
  mesh.indices.reserve(triangleCount_ * 3);
  for (std::size_t m = 0; m < byMaterial_.size(); ++m) {
    const std::vector<MeshVertex>& list = byMaterial_[m];
    if (list.empty()) continue;
    MeshPart part;
    part.material = static_cast<std::int32_t>(m);
    part.firstIndex = static_cast<std::uint32_t>(mesh.indices.size());
    part.indexCount = static_cast<std::uint32_t>(list.size());
    // Corners a face shares (same place, normal and UV) become one vertex, so a quad is four
    // vertices, not six: fewer vertices for the renderer to transform and light.
    std::unordered_map<std::string_view, std::uint32_t> known;
    known.reserve(list.size());
    for (const MeshVertex& vertex : list) {
      const std::string_view key(reinterpret_cast<const char*>(&vertex), sizeof vertex);
      const auto [found, added] =
          known.emplace(key, static_cast<std::uint32_t>(mesh.vertices.size()));
      if (added) mesh.vertices.push_back(vertex);
      mesh.indices.push_back(found->second);
    }
    mesh.parts.push_back(part);
  }
  byMaterial_.clear();
}

bool Parser::Run() {
  if (!ParseHeader()) return false;
  std::string_view line;
  while (reader_.Next(&line)) {
    if (line.empty()) continue;
    if (line == "Eof") {
      Finish();
      return true;
    }
    Scanner scan(line);
    const std::string_view key = scan.Word();
    if (key == "CodePage") {
      utf8_ = scan.Word() == "utf8";
    } else if (key == "Material") {
      if (!ParseMaterials(scan)) return false;
    } else if (key == "Object") {
      if (!ParseObject(scan)) return false;
    } else if (!IsName(key)) {
      return Fail("unreadable line");
    } else if (!SkipChunk(reader_, BraceBalance(line))) {
      // Scene, BackImage, Thumbnail, IncludeXml, MaterialEx2 and any other chunk.
      return Fail("chunk not closed");
    }
  }
  return Fail("the file ends before its end mark (Eof)");
}

}  // namespace

namespace {

// Whether Windows takes a file name for a device: CON, PRN, AUX, NUL, COM0-9, LPT0-9 (also with a
// superscript 1, 2 or 3), CONIN$ and CONOUT$, in any case, whatever follows a dot and with spaces
// before it. Opening one there reaches the device (a console, a serial port) instead of a file,
// and can wait for it for ever.
bool IsWindowsDeviceName(std::string_view part) {
  std::string_view stem = part.substr(0, part.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  std::string upper(stem);
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
    if (upper == device) return true;
  }
  if (upper.size() < 4 || (upper.compare(0, 3, "COM") != 0 && upper.compare(0, 3, "LPT") != 0)) {
    return false;
  }
  const std::string_view number = std::string_view(upper).substr(3);
  return (number.size() == 1 && number[0] >= '0' && number[0] <= '9') || number == "\xC2\xB9" ||
         number == "\xC2\xB2" || number == "\xC2\xB3";  // ¹ ² ³
}

}  // namespace

const char* TextureNameRefusal(std::string_view name) {
  if (name.empty()) return nullptr;  // no texture
  if (name.find('\0') != std::string_view::npos) return "it holds a zero byte";
  if (name.front() == '/') return "it is an absolute or network path";
  if (name.size() >= 2 && name[1] == ':' &&
      std::isalpha(static_cast<unsigned char>(name[0])) != 0) {
    return "it names a drive";
  }
  if (name.find(':') != std::string_view::npos) {
    return "it names an alternate data stream (a ':')";
  }
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view part = name.substr(start, end - start);
    if (part == "..") return "it leaves the model's folder";
    if (part != "." && !part.empty() && (part.back() == '.' || part.back() == ' ')) {
      return "a part of it ends in a dot or a space";
    }
    if (IsWindowsDeviceName(part)) return "it names a Windows device";
    start = end + 1;
  }
  return nullptr;
}

bool ParseMqo(std::string_view text, std::string_view folder, MqoModel* model, std::string* error) {
  if (error != nullptr) error->clear();
  *model = MqoModel{};
  if (text.size() > kMqoMaxFileBytes) {
    if (error != nullptr) *error = "larger than any model this game reads";
    return false;
  }
  Parser parser(text, folder, model, error);
  if (parser.Run()) return true;
  *model = MqoModel{};
  return false;
}

bool LoadMqoFile(const std::string& path, MqoModel* model, std::string* error) {
  namespace fs = std::filesystem;
  if (error != nullptr) error->clear();
  std::error_code code;
  const fs::path file = PathFromUtf8(path);
  if (!fs::is_regular_file(file, code)) {
    if (error != nullptr) *error = "no such file";
    return false;
  }
  const std::uintmax_t size = fs::file_size(file, code);
  if (code || size > kMqoMaxFileBytes) {
    if (error != nullptr)
      *error = code ? "unreadable file" : "larger than any model this game reads";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  std::string text(static_cast<std::size_t>(size), '\0');
  if (!in || !in.read(text.data(), static_cast<std::streamsize>(size))) {
    if (error != nullptr) *error = "unreadable file";
    return false;
  }
  return ParseMqo(text, Utf8FromPath(file.parent_path()), model, error);
}

}  // namespace platform
