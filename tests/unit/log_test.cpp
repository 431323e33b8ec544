#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "app/log.h"
#include "app/messages.h"
#include "platform/decimal_text.h"
#include "platform/text_encoding.h"
#include "tests/support/test_support.h"

namespace {

using test_support::CaptureStdout;

std::string ReadFile(const char8_t* name) {
  std::ifstream in(std::filesystem::path(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(DecimalText, WritesSignAndDigitsOnly) {
  struct Case {
    std::int64_t value;
    const char* text;
  };
  const Case cases[] = {
      {0, "0"},
      {7, "7"},
      {-5, "-5"},
      {1'234'567'890'123, "1234567890123"},
      {-1'000'000, "-1000000"},
      {std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
      {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
  };
  for (const Case& c : cases) EXPECT_EQ(DecimalText(c.value).View(), c.text) << c.value;
}

TEST(LogMessages, AreTheExpectedShiftJisBytes) {
  struct Case {
    const char* message;
    std::size_t bytes;
  };
  // clang-format off
  const Case cases[] = {
      {kMessageKitStarting, 15},
      {kMessageMaximise, 56},
      {kMessageResizable, 42},
      {kMessageKitFailed, 35},
      {kMessageKitReady, 31},
      {kMessageKitEnding, 19},
      {kMessageExiting, 30},
  };
  // clang-format on
  for (const Case& c : cases)
    EXPECT_EQ(platform::ToShiftJis(c.message).size(), c.bytes) << c.message;

  // "DxLib初期化中。" byte by byte: ASCII, then two-byte characters, the full stop 0x81 0x42.
  const std::string first = platform::ToShiftJis(kMessageKitStarting);
  EXPECT_EQ(first, "DxLib\x8f\x89\x8a\xfa\x89\xbb\x92\x86\x81\x42");
  // The window messages begin with two ASCII spaces.
  EXPECT_EQ(platform::ToShiftJis(kMessageMaximise).substr(0, 2), "  ");
  EXPECT_EQ(platform::ToShiftJis(kMessageResizable).substr(0, 2), "  ");
}

TEST(LogPrefix, IsWholeElapsedMillisecondsAndATab) {
  auto& device = platform::InstallHeadlessDevice();
  struct Case {
    std::int64_t sinceStartNs;
    const char* prefix;
  };
  // clang-format off
  const Case cases[] = {
      {0, "0\t"},
      {999'999, "0\t"},
      {1'999'999, "1\t"},
      {1'234'567'000'000, "1234567\t"},
  };
  // clang-format on
  for (const Case& c : cases) {
    device.counter = g_startTimeNs + c.sinceStartNs;
    EXPECT_EQ(LogPrefix(), c.prefix);
  }
}

class LogWriting : public ::testing::Test {
 protected:
  void SetUp() override {
    device_ = &platform::InstallHeadlessDevice();
    device_->counter = g_startTimeNs + 42'000'000;
    allBefore_ = ReadFile(u8"全ログ.txt").size();
    problemBefore_ = ReadFile(u8"問題発生ログ.txt").size();
  }
  std::string AllAdded() { return ReadFile(u8"全ログ.txt").substr(allBefore_); }
  std::string ProblemAdded() { return ReadFile(u8"問題発生ログ.txt").substr(problemBefore_); }

  platform::HeadlessDevice* device_ = nullptr;
  std::size_t allBefore_ = 0;
  std::size_t problemBefore_ = 0;
};

TEST_F(LogWriting, InfoGoesToTheAllLogAndStandardOutputAlike) {
  CaptureStdout out;
  LogInfo(kMessageKitReady);
  const std::string expected = "42\t" + platform::ToShiftJis(kMessageKitReady) + "\r\n";
  EXPECT_EQ(AllAdded(), expected);
  EXPECT_EQ(out.Text(), expected);
  EXPECT_EQ(ProblemAdded(), "");
}

TEST_F(LogWriting, ProblemGoesToTheProblemLogAndStandardOutputOnly) {
  CaptureStdout out;
  LogProblem(kMessageKitFailed);
  const std::string expected = "42\t" + platform::ToShiftJis(kMessageKitFailed) + "\r\n";
  EXPECT_EQ(ProblemAdded(), expected);
  EXPECT_EQ(out.Text(), expected);
  EXPECT_EQ(AllAdded(), "");
}

TEST(LogFiles, AFailedStreamDropsLinesAndTheOthersCarryOn) {
  const LogFile unopened(u8"no-such-folder/ログ.txt");
  EXPECT_FALSE(unopened.is_open());
  EXPECT_TRUE(unopened.bad());
  platform::InstallHeadlessDevice().counter = g_startTimeNs;
  // The problem log as if its file had not opened.
  std::streambuf* const file = g_problemLog.rdbuf(nullptr);
  {
    CaptureStdout out;
    LogProblem(kMessageKitFailed);  // must not throw or crash
    EXPECT_EQ(out.Text(), "0\t" + platform::ToShiftJis(kMessageKitFailed) + "\r\n");
  }
  g_problemLog.rdbuf(file);
}

TEST(ShiftJis, ConvertsTheGameTextsAndReplacesWhatItCannot) {
  EXPECT_EQ(platform::ToShiftJis("♪"), "\x81\xf4");
  EXPECT_EQ(platform::ToShiftJis("☆"), "\x81\x99");
  EXPECT_EQ(platform::ToShiftJis("　"), "\x81\x40");
  EXPECT_EQ(platform::ToShiftJis("a😀b"), "a?b");
  EXPECT_EQ(platform::ToShiftJis("a\xff"
                                 "b"),
            "a?b");
}

// The Windows build converts through the system's code page 932 and Linux through iconv: both
// give these bytes. The table holds the code page's own extensions, the characters whose forms
// differ between the two converters' tables, and malformed UTF-8.
TEST(ShiftJis, GivesTheSameBytesOnEverySystem) {
  struct Case {
    const char* utf8;
    const char* shiftJis;
  };
  // clang-format off
  const Case cases[] = {
      {"ｱ", "\xb1"},                     // single-byte katakana
      {"①㈱ⅰ∑", "\x87\x40\x87\x8a\xfa\x40\x87\x94"},  // the code page's extensions
      {"髙", "\xfb\xfc"},
      {"～－∥￢", "\x81\x60\x81\x7c\x81\x61\x81\xca"},
      {"¢£¥¬", "\x81\x91\x81\x92\x5c\x81\xca"},        // look-alikes iconv maps
      {"—‖‾−〜", "\x81\x5c\x81\x61\x7e\x81\x7c\x81\x60"},
      {"\\~", "\\~"},
      {"a\u0080b", "a?b"},                // mapped by Windows alone
      {"a\uf8f0b", "a?b"},
      {"aéb", "a?b"},                      // no Shift-JIS form
      {"a\xc0\xaf" "b", "a?b"},            // overlong form
      {"a\xed\xa0\x80" "b", "a?b"},        // a surrogate
      {"a\xe3\x81", "a?"},                  // cut short
      {"a\x80\x80" "b", "a?b"},            // stray continuation bytes
      {"a\xe3\x81\x82\x80" "b", "a\x82\xa0?b"}, // one after a whole character
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(platform::ToShiftJis(c.utf8), c.shiftJis) << c.utf8;
}

}  // namespace
