// Replay files: everything one game read from outside (its start state and random generator, the
// keys it sampled each frame, the clock readings its rules took) and a digest of its whole state
// every second and at its end. A small versioned binary format, little-endian:
//
//   "PUCHIRPL"           magic, 8 bytes
//   u16                  format version (2; files of format 1, written by 1.1.0, are read too)
//   u8 + bytes           the game's version that recorded it, ASCII
//   i64                  when it was recorded, seconds since 1970 UTC
//   u8 + bytes           from format 2: the date of today's game it is ("2027-01-05", ASCII),
//                        empty for a game that is not one (format 1 has no such field)
//   u32 + bytes          the start state (replay/world_state.h), generator included
//   u32 + bytes          the frames: one byte each, the keys held (kReplayKeys, bit 0 first)
//   u32 + varints        the clock readings in nanoseconds, each as the signed difference
//                        from the one before (the first from 0)
//   u32 + records        the checkpoints: u32 frame index, then one u64 digest per state part
//   i64                  the final score
//   u32                  CRC-32 of every byte before it
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "app/replay/world_state.h"
#include "platform/kept_folder.h"
#include "platform/key_codes.h"
#include "platform/kit_types.h"

namespace replay {

// The format written, and the oldest still read.
inline constexpr std::uint16_t kReplayFormat = 2;
inline constexpr std::uint16_t kOldestReplayFormat = 1;
// A game lasts 90 seconds, 5,400 frames at the paced rate; a file claiming many times that
// (or more readings than a frame takes) is not one of ours, and would only keep a verifier busy.
inline constexpr std::uint32_t kMostFrames = 100'000;
// Files larger than this are refused before they are read.
inline constexpr std::uintmax_t kLargestReplayFile = 64u << 20;

// The keys the game reads, in bit order.
inline constexpr std::array<std::uint8_t, 7> kReplayKeys = {kKeyC,    kKeyZ,    kKeyX,    kKeyUp,
                                                            kKeyDown, kKeyLeft, kKeyRight};

// The keys of a snapshot as one frame byte: a bit is set where the game sees the key held.
std::uint8_t PackKeys(const std::array<std::uint8_t, kKeyCount>& keys);
// A snapshot in which exactly the keys of a frame byte are held.
void UnpackKeys(std::uint8_t frame, std::array<std::uint8_t, kKeyCount>& keys);

struct Checkpoint {
  std::uint32_t frame = 0;  // the digest is taken after this frame's game steps
  PartDigests digests{};
};

struct ReplayData {
  std::uint16_t format = kReplayFormat;  // as read; files are always written in kReplayFormat
  std::string gameVersion;
  std::int64_t recordedAt = 0;
  std::string dailyDate;  // YYYY-MM-DD for today's game of that day, empty otherwise
  std::vector<std::uint8_t> startState;
  std::vector<std::uint8_t> frames;
  std::vector<std::int64_t> readings;
  std::vector<Checkpoint> checkpoints;  // ascending; the last at the last frame
  std::int64_t finalScore = 0;
};

std::vector<std::uint8_t> EncodeReplay(const ReplayData& replay);
// False with the reason in words for bytes that are not a whole, intact replay this game can
// read: another kind of file, a newer format, a damaged or cut-short file, counts past the
// limits. Never reads past the bytes given.
bool DecodeReplay(std::span<const std::uint8_t> bytes, ReplayData* replay, std::string* error);

// Reads and decodes a file; false with the reason (naming the file) when it cannot.
bool LoadReplayFile(const std::filesystem::path& file, ReplayData* replay, std::string* error);
// Writes the file whole or not at all: the bytes go to a temporary name in the same folder,
// reach the disk, and are then renamed. False with the reason when the folder cannot take it.
bool SaveReplayFile(const std::filesystem::path& file, const ReplayData& replay,
                    std::string* error);
// The same into a folder kept open (the recorder's), as `name`; `file` is how it is named in the
// reason.
bool SaveReplayFile(platform::KeptFolder& folder, const std::string& name,
                    const std::filesystem::path& file, const ReplayData& replay,
                    std::string* error);

}  // namespace replay
