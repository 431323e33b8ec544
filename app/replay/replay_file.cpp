#include "app/replay/replay_file.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

#include "app/daily_date.h"
#include "app/replay/bytes.h"
#include "platform/kept_folder.h"
#include "platform/utf8_path.h"

namespace replay {

namespace {

// An array of characters without a closing zero, so its sizeof is exactly the 8 bytes in the file,
// and the offsets below count on that.
constexpr char kMagic[8] = {'P', 'U', 'C', 'H', 'I', 'R', 'P', 'L'};
// The writer cuts a version to this length and the reader refuses a longer one; it has to stay
// within 255 to fit the length byte.
constexpr std::size_t kLongestVersion = 64;
constexpr std::uint32_t kLargestStartState = 16u << 20;

std::string Describe(const std::filesystem::path& file) {
  return "\"" + platform::Utf8FromPath(file) + "\"";
}

bool PrintableAscii(std::span<const std::uint8_t> text) {
  for (const std::uint8_t c : text) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

// The date of a daily game: none, or a real date as YYYY-MM-DD.
bool DecodeDailyDate(ByteReader& in, std::string* date, std::string* error) {
  const std::uint8_t length = in.U8();
  const std::span<const std::uint8_t> text = in.Bytes(length);
  date->assign(text.begin(), text.end());
  std::string why;
  if (in.Failed() || (length != 0 && !IsDailyDate(*date, &why))) {
    *error = "its date of today's game is damaged";
    return false;
  }
  return true;
}

bool DecodeBody(ByteReader& in, ReplayData* replay, std::string* error) {
  const std::uint8_t versionLength = in.U8();
  const std::span<const std::uint8_t> version = in.Bytes(versionLength);
  if (in.Failed() || versionLength > kLongestVersion || !PrintableAscii(version)) {
    *error = "its game version is damaged";
    return false;
  }
  replay->gameVersion.assign(version.begin(), version.end());
  replay->recordedAt = in.I64();
  replay->dailyDate.clear();
  if (replay->format >= 2 && !DecodeDailyDate(in, &replay->dailyDate, error)) return false;

  const std::uint32_t stateLength = in.U32();
  if (stateLength > kLargestStartState || stateLength > in.Left()) {
    *error = "its start state is damaged";
    return false;
  }
  const std::span<const std::uint8_t> state = in.Bytes(stateLength);
  replay->startState.assign(state.begin(), state.end());

  const std::uint32_t frameCount = in.U32();
  if (in.Failed() || frameCount == 0 || frameCount > kMostFrames || frameCount > in.Left()) {
    *error = "its frame count is damaged";
    return false;
  }
  const std::span<const std::uint8_t> frames = in.Bytes(frameCount);
  replay->frames.assign(frames.begin(), frames.end());
  for (const std::uint8_t frame : replay->frames) {
    if (frame >> kReplayKeys.size() != 0) {
      *error = "its frames name keys the game does not read";
      return false;
    }
  }

  // A frame takes one reading, the first frame two (the game's start): a few spare.
  const std::uint32_t readingCount = in.U32();
  if (in.Failed() || readingCount > 2 * frameCount + 2 || readingCount > in.Left()) {
    *error = "its clock readings are damaged";
    return false;
  }
  replay->readings.clear();
  replay->readings.reserve(readingCount);
  std::int64_t reading = 0;
  for (std::uint32_t i = 0; i < readingCount; ++i) {
    const std::int64_t step = in.SignedVarint();
    // Each reading stays within 0 and the limit, so no difference the rules take can overflow.
    // The step is compared with what is left to either bound, since the sum itself may not fit.
    if (in.Failed() || step < -reading || step > kLatestReplayReading - reading) {
      *error = "its clock readings are damaged";
      return false;
    }
    reading += step;
    replay->readings.push_back(reading);
  }

  const std::uint32_t checkpointCount = in.U32();
  constexpr std::size_t kCheckpointBytes = 4 + 8 * kPartCount;
  if (in.Failed() || checkpointCount == 0 || checkpointCount > frameCount ||
      checkpointCount > in.Left() / kCheckpointBytes) {
    *error = "its digests are damaged";
    return false;
  }
  replay->checkpoints.assign(checkpointCount, Checkpoint{});
  for (std::uint32_t i = 0; i < checkpointCount; ++i) {
    Checkpoint& checkpoint = replay->checkpoints[i];
    checkpoint.frame = in.U32();
    for (std::uint64_t& digest : checkpoint.digests) digest = in.U64();
    const bool ascending = i == 0 || checkpoint.frame > replay->checkpoints[i - 1].frame;
    if (!ascending || checkpoint.frame >= frameCount) {
      *error = "its digests are out of order";
      return false;
    }
  }
  if (replay->checkpoints.back().frame != frameCount - 1) {
    *error = "it has no digest of the game's end";
    return false;
  }
  replay->finalScore = in.I64();
  if (in.Failed() || in.Left() != 0) {
    *error = "its length does not match its contents";
    return false;
  }
  return true;
}

}  // namespace

// Only the value 1 counts as held; any other value leaves the bit clear. C and X held give bits 0
// and 2, the byte 5.
std::uint8_t PackKeys(const std::array<std::uint8_t, kKeyCount>& keys) {
  std::uint8_t frame = 0;
  for (std::size_t bit = 0; bit < kReplayKeys.size(); ++bit) {
    if (keys[kReplayKeys[bit]] == 1) frame |= static_cast<std::uint8_t>(1u << bit);
  }
  return frame;
}

// Clears the whole snapshot first, so keys outside the seven do not stay held from before.
void UnpackKeys(std::uint8_t frame, std::array<std::uint8_t, kKeyCount>& keys) {
  keys.fill(0);
  for (std::size_t bit = 0; bit < kReplayKeys.size(); ++bit) {
    keys[kReplayKeys[bit]] = (frame >> bit) & 1;
  }
}

std::vector<std::uint8_t> EncodeReplay(const ReplayData& replay) {
  ByteWriter out;
  out.Bytes(std::span(reinterpret_cast<const std::uint8_t*>(kMagic), sizeof kMagic));
  out.U16(kReplayFormat);
  const std::string version = replay.gameVersion.substr(0, kLongestVersion);
  out.U8(static_cast<std::uint8_t>(version.size()));
  out.Bytes(std::span(reinterpret_cast<const std::uint8_t*>(version.data()), version.size()));
  out.I64(replay.recordedAt);
  out.U8(static_cast<std::uint8_t>(replay.dailyDate.size()));  // at most 10: YYYY-MM-DD
  out.Bytes(std::span(reinterpret_cast<const std::uint8_t*>(replay.dailyDate.data()),
                      replay.dailyDate.size()));
  out.U32(static_cast<std::uint32_t>(replay.startState.size()));
  out.Bytes(replay.startState);
  out.U32(static_cast<std::uint32_t>(replay.frames.size()));
  out.Bytes(replay.frames);
  out.U32(static_cast<std::uint32_t>(replay.readings.size()));
  std::int64_t previous = 0;
  for (const std::int64_t reading : replay.readings) {
    // Taken modulo 2^64: the difference of two far-apart readings wraps rather than overflows
    // (the reader refuses readings that far apart).
    out.SignedVarint(static_cast<std::int64_t>(static_cast<std::uint64_t>(reading) -
                                               static_cast<std::uint64_t>(previous)));
    previous = reading;
  }
  out.U32(static_cast<std::uint32_t>(replay.checkpoints.size()));
  for (const Checkpoint& checkpoint : replay.checkpoints) {
    out.U32(checkpoint.frame);
    for (const std::uint64_t digest : checkpoint.digests) out.U64(digest);
  }
  out.I64(replay.finalScore);
  out.U32(Crc32(out.Data()));
  return out.Take();
}

bool DecodeReplay(std::span<const std::uint8_t> bytes, ReplayData* replay, std::string* error) {
  if (bytes.size() < sizeof kMagic + 2 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    *error = "it is not a replay file";
    return false;
  }
  ByteReader header(bytes.subspan(sizeof kMagic, 2));
  const std::uint16_t format = header.U16();
  if (format < kOldestReplayFormat || format > kReplayFormat) {
    *error = "it has replay format " + std::to_string(format) + ", and this game reads formats " +
             std::to_string(kOldestReplayFormat) + " to " + std::to_string(kReplayFormat) +
             (format > kReplayFormat ? " (it was made by a newer version)" : "");
    return false;
  }
  if (bytes.size() < sizeof kMagic + 2 + 4) {
    *error = "it is cut short";
    return false;
  }
  const std::span<const std::uint8_t> body = bytes.first(bytes.size() - 4);
  ByteReader tail(bytes.last(4));
  if (Crc32(body) != tail.U32()) {
    *error = "it is damaged or cut short (its checksum does not match)";
    return false;
  }
  ByteReader in(body.subspan(sizeof kMagic + 2));
  replay->format = format;
  return DecodeBody(in, replay, error);
}

bool LoadReplayFile(const std::filesystem::path& file, ReplayData* replay, std::string* error) {
  std::error_code code;
  if (!std::filesystem::is_regular_file(file, code)) {
    *error = Describe(file) + " is not a file that can be read";
    return false;
  }
  const std::uintmax_t size = std::filesystem::file_size(file, code);
  if (code || size > kLargestReplayFile) {
    *error = Describe(file) + " is too large to be a replay";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  // An empty file gets through here with nothing read, and DecodeReplay then refuses it as too
  // short.
  if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
    *error = Describe(file) + " cannot be read";
    return false;
  }
  std::string reason;
  if (!DecodeReplay(bytes, replay, &reason)) {
    *error = Describe(file) + " cannot be played: " + reason;
    return false;
  }
  return true;
}

bool SaveReplayFile(const std::filesystem::path& file, const ReplayData& replay,
                    std::string* error) {
  std::filesystem::path folder = file.parent_path();
  if (folder.empty()) folder = ".";
  std::string why;
  const std::unique_ptr<platform::KeptFolder> kept = platform::KeepFolder(folder, &why);
  if (kept == nullptr) {
    *error = Describe(file) + " cannot be written (" + why + ")";
    return false;
  }
  return SaveReplayFile(*kept, platform::Utf8FromPath(file.filename()), file, replay, error);
}

bool SaveReplayFile(platform::KeptFolder& folder, const std::string& name,
                    const std::filesystem::path& file, const ReplayData& replay,
                    std::string* error) {
  std::string why;
  if (!folder.Write(name, EncodeReplay(replay), &why)) {
    *error = Describe(file) + " cannot be written (" + why + ")";
    return false;
  }
  return true;
}

}  // namespace replay
