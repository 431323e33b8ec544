// The byte-level pieces of replay files and state digests: little-endian writing and
// bounds-checked reading, FNV-1a and CRC-32. Floats travel as their bit patterns, so a value
// reads back exactly and digests compare the very bits the rules computed.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace replay {

class ByteWriter {
 public:
  ByteWriter() = default;
  // Writes into `room`, emptied first, keeping what it has reserved.
  explicit ByteWriter(std::vector<std::uint8_t> room) : bytes_(std::move(room)) { bytes_.clear(); }

  void U8(std::uint8_t value) { bytes_.push_back(value); }
  void U16(std::uint16_t value) { Little(value, 2); }
  void U32(std::uint32_t value) { Little(value, 4); }
  void U64(std::uint64_t value) { Little(value, 8); }
  void I32(std::int32_t value) { U32(static_cast<std::uint32_t>(value)); }
  void I64(std::int64_t value) { U64(static_cast<std::uint64_t>(value)); }
  void F32(float value) { U32(std::bit_cast<std::uint32_t>(value)); }
  // Seven bits a byte, low first; the high bit says more follow.
  void Varint(std::uint64_t value) {
    while (value >= 0x80) {
      U8(static_cast<std::uint8_t>(value | 0x80));
      value >>= 7;
    }
    U8(static_cast<std::uint8_t>(value));
  }
  // Small magnitudes of either sign in few bytes.
  void SignedVarint(std::int64_t value) {
    const auto bits = static_cast<std::uint64_t>(value);
    Varint((bits << 1) ^ (value < 0 ? ~std::uint64_t{0} : 0));
  }
  void Bytes(std::span<const std::uint8_t> bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  }

  const std::vector<std::uint8_t>& Data() const { return bytes_; }
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }
  void Clear() { bytes_.clear(); }

 private:
  void Little(std::uint64_t value, int count) {
    for (int i = 0; i < count; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
  std::vector<std::uint8_t> bytes_;
};

// Reads what ByteWriter wrote. Reading past the end fails once and for good: every later read
// gives zeros, and Failed() says so, so a parser checks once at the end of a block.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::uint8_t U8() { return static_cast<std::uint8_t>(Little(1)); }
  std::uint16_t U16() { return static_cast<std::uint16_t>(Little(2)); }
  std::uint32_t U32() { return static_cast<std::uint32_t>(Little(4)); }
  std::uint64_t U64() { return Little(8); }
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
  std::int64_t I64() { return static_cast<std::int64_t>(U64()); }
  float F32() { return std::bit_cast<float>(U32()); }
  std::uint64_t Varint() {
    std::uint64_t value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      const std::uint8_t byte = U8();
      value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
      if ((byte & 0x80) == 0) return value;
    }
    failed_ = true;  // more than ten bytes: no writer of ours made that
    return 0;
  }
  std::int64_t SignedVarint() {
    const std::uint64_t bits = Varint();
    return static_cast<std::int64_t>((bits >> 1) ^ (~(bits & 1) + 1));
  }
  // The next `count` bytes, or an empty span (and failure) when fewer are left.
  std::span<const std::uint8_t> Bytes(std::size_t count) {
    if (failed_ || count > Left()) {
      failed_ = true;
      return {};
    }
    const std::span<const std::uint8_t> part = bytes_.subspan(at_, count);
    at_ += count;
    return part;
  }

  std::size_t Left() const { return failed_ ? 0 : bytes_.size() - at_; }
  bool Failed() const { return failed_; }
  void Fail() { failed_ = true; }

 private:
  std::uint64_t Little(int count) {
    if (failed_ || static_cast<std::size_t>(count) > Left()) {
      failed_ = true;
      return 0;
    }
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i) value |= static_cast<std::uint64_t>(bytes_[at_ + i]) << (8 * i);
    at_ += static_cast<std::size_t>(count);
    return value;
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
  bool failed_ = false;
};

// 64-bit FNV-1a over the bytes a ByteWriter would have written, taken as they come: the digest
// of a part of the game state, with nothing stored.
class Fnv1aWriter {
 public:
  void U8(std::uint8_t value) {
    hash_ ^= value;
    hash_ *= 0x100000001B3u;
  }
  void U32(std::uint32_t value) { Little(value, 4); }
  void U64(std::uint64_t value) { Little(value, 8); }
  void I32(std::int32_t value) { U32(static_cast<std::uint32_t>(value)); }
  void I64(std::int64_t value) { U64(static_cast<std::uint64_t>(value)); }
  void F32(float value) { U32(std::bit_cast<std::uint32_t>(value)); }
  void Bytes(std::span<const std::uint8_t> bytes) {
    for (const std::uint8_t byte : bytes) U8(byte);
  }

  std::uint64_t Digest() const { return hash_; }

 private:
  void Little(std::uint64_t value, int count) {
    for (int i = 0; i < count; ++i) U8(static_cast<std::uint8_t>(value >> (8 * i)));
  }
  std::uint64_t hash_ = 0xCBF29CE484222325u;
};

// 64-bit FNV-1a of a run of bytes.
inline std::uint64_t Fnv1a64(std::span<const std::uint8_t> bytes) {
  Fnv1aWriter digest;
  digest.Bytes(bytes);
  return digest.Digest();
}

// CRC-32 (the polynomial of zip and PNG): the replay file's checksum.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes);

// Sixteen lower-case hexadecimal digits.
std::string Hex64(std::uint64_t value);

}  // namespace replay
