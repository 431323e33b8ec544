/*
 * Runs the whole program on a headless device whose flags are set beforehand, then judges the run
 * by its return value, the log captured from standard output, the kit's call trace and what the
 * device recorded. Quitting before the first frame gives a complete start and shutdown without
 * play, while a missing display or a window that won't open gives the failing path. The kit, the
 * device and the armament lists are globals, so each test installs its device before calling
 * RunProgram, and the output capture has to be in place by then too.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "app/entry_point.h"
#include "app/messages.h"
#include "armament/armament_lists.h"
#include "armament/main_armaments.h"
#include "armament/sub_armaments.h"
#include "platform/kit.h"
#include "platform/text_encoding.h"
#include "tests/support/test_support.h"

namespace {

using test_support::CaptureStdout;
using test_support::SplitCrLf;

std::vector<std::string> Messages(const std::string& out) {
  std::vector<std::string> messages;
  // Only the text after the first tab is kept, so whatever a line carries before it can't affect a
  // comparison. A line with no tab is kept whole, because npos + 1 wraps to 0.
  for (const std::string& line : SplitCrLf(out))
    messages.push_back(line.substr(line.find('\t') + 1));
  return messages;
}

// The log is compared as Shift-JIS bytes, so the expected messages go through the same encoding
// first.
std::vector<std::string> ShiftJis(std::initializer_list<const char*> messages) {
  std::vector<std::string> result;
  for (const char* message : messages) result.push_back(platform::ToShiftJis(message));
  return result;
}

// The recorded calls from the first up to (not including) the first call named `stop`.
std::vector<std::string> CallsBefore(const std::vector<std::string>& trace,
                                     const std::string& stop) {
  std::vector<std::string> calls;
  for (const std::string& call : trace) {
    // rfind with position 0 can match only at the start, which makes this a prefix test: "KitEnd"
    // stops at "KitEnd()" whatever its arguments.
    if (call.rfind(stop, 0) == 0) break;
    calls.push_back(call);
  }
  return calls;
}

TEST(StartUp, ConfiguresTheKitInOrderThenRunsAndShutsDown) {
  auto& device = platform::InstallHeadlessDevice();
  platform::Kit().tracing = true;
  device.quitRequested = true;  // the window closes before the first frame
  CaptureStdout out;
  EXPECT_EQ(RunProgram(), 0);

  // Compared as a whole, so an added, missing or swapped call fails the test. The window settings
  // come before KitInit(), the font, camera and light settings after it.
  const std::vector<std::string> expected = {
      "KitSetThreadSafeDevice(1)",
      "KitSetPresentVsync(1)",
      "KitAllowSecondInstance(1)",
      "KitSetClearColour(0, 0, 64, 0)",
      "KitSetWindowTitle(\"ぷちめらん！　　　 "
      "[タイトルバーをダブルクリックで画面いっぱい使えます]\")",
      "KitSetWindowed(1)",
      "KitSetWindowFrameStyle(7)",
      "KitGetDisplaySize()",
      "KitSetScreenMode(1920, 1000, 32, 60)",
      "KitSetUserResizable(1, 1)",
      "KitSetWindowClientSize(1920, 1000)",
      "KitSetStretchFilter(1, 0)",
      "KitSetImageNegateFlag(0)",
      "KitInit()",
      "KitSetFontStyle(19)",
      "KitSetFontPixelSize(32)",
      "KitEnableInputMethod(1)",
      "KitSetDrawTarget(-2)",
      "KitSetRunWhenInactive(1)",
      "KitSetCameraDepthRange(1, 1000)",
      "KitPlaceCamera(0, 10, -7, 0.2, 0, 0)",
      "KitColourF(0.3, 0.3, 0.3, 1)",
      "KitSetAmbientLight(0.3, 0.3, 0.3, 1)",
      "KitSetLightDirection(0, -1, 0)",
  };
  const std::vector<std::string>& trace = platform::Kit().trace;
  std::vector<std::string> settings;
  // Copies up to and including the light direction, the last expected setting; CallsBefore would
  // leave that call out. If it never came, the whole trace would be copied and the comparison
  // would fail.
  for (const std::string& call : trace) {
    if (call.rfind("KitSetLightDirection", 0) == 0) {
      settings.push_back(call);
      break;
    }
    settings.push_back(call);
  }
  EXPECT_EQ(settings, expected);
  // Guards the size() - 2 below, which is unsigned and would wrap on a shorter trace.
  ASSERT_GE(trace.size(), 2u);
  EXPECT_EQ(trace[trace.size() - 2], "KitPumpMessages()");
  EXPECT_EQ(trace.back(), "KitEnd()");

  EXPECT_EQ(device.openedWith.titleUtf8,
            "ぷちめらん！　　　 [タイトルバーをダブルクリックで画面いっぱい使えます]");
  EXPECT_EQ(device.openedWith.drawWidth, 1920);
  EXPECT_EQ(device.openedWith.drawHeight, 1000);
  EXPECT_EQ(device.openedWith.clientHeight, 1000);
  EXPECT_TRUE(device.openedWith.userResizable);
  EXPECT_TRUE(device.openedWith.nearestFilter);
  // Nothing was presented, yet the window was closed exactly once.
  EXPECT_EQ(device.presentCount, 0);
  EXPECT_EQ(device.closeCount, 1);

  EXPECT_EQ(Messages(out.Text()),
            ShiftJis({kMessageKitStarting, kMessageMaximise, kMessageResizable, kMessageKitReady,
                      kMessageKitEnding, kMessageExiting}));
}

TEST(StartUp, AFailedKitInitLogsTheProblemAndStopsThere) {
  auto& device = platform::InstallHeadlessDevice();
  device.displayAvailable = false;
  platform::Kit().tracing = true;
  CaptureStdout out;
  EXPECT_EQ(RunProgram(), -1);

  const std::vector<std::string>& trace = platform::Kit().trace;
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.back(), "KitInit()");
  // The two sizes match only if no call in the trace starts with "KitEnd", so a failed init must
  // not be followed by a shutdown.
  EXPECT_EQ(CallsBefore(trace, "KitEnd").size(), trace.size());
  EXPECT_EQ(Messages(out.Text()), ShiftJis({kMessageKitStarting, kMessageMaximise,
                                            kMessageResizable, kMessageKitFailed}));
}

// Here it is the device's opening that fails, and the result must be the same -1 with the failure
// message as the last one logged.
TEST(StartUp, AWindowThatCannotOpenFailsTheSameWay) {
  auto& device = platform::InstallHeadlessDevice();
  device.openSucceeds = false;
  CaptureStdout out;
  EXPECT_EQ(RunProgram(), -1);
  EXPECT_EQ(Messages(out.Text()).back(), platform::ToShiftJis(kMessageKitFailed));
}

TEST(StartUp, BuildsTheArmamentListsInTheirIndexOrder) {
  auto& device = platform::InstallHeadlessDevice();
  device.quitRequested = true;
  // The lists are globals that outlive a test, so they are emptied first for the count of four to
  // reflect this run alone.
  g_mainArmaments.clear();
  g_subArmaments.clear();
  CaptureStdout out;
  EXPECT_EQ(RunProgram(), 0);

  // Position is what matters here: the armament indexes held in the game state select by place in
  // these lists.
  const std::type_info* mains[] = {&typeid(s_初期武装), &typeid(s_正面直線弾),
                                   &typeid(s_正面巨大弾), &typeid(s_正面拡散弾)};
  const std::type_info* subs[] = {&typeid(s_subなし), &typeid(s_投射ボム), &typeid(s_拡散投射ボム),
                                  &typeid(s_横拡散弾)};
  // These stop the test on a wrong size, before the loop indexes four entries of each list.
  ASSERT_EQ(g_mainArmaments.size(), 4u);
  ASSERT_EQ(g_subArmaments.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    // typeid on the dereferenced element gives the object's dynamic type, so a derived class in
    // the wrong slot is caught; the index is printed on failure.
    EXPECT_EQ(typeid(*g_mainArmaments[i]), *mains[i]) << i;
    EXPECT_EQ(typeid(*g_subArmaments[i]), *subs[i]) << i;
    EXPECT_EQ(g_mainArmaments[i]->fireCountdown, 0);
    EXPECT_EQ(g_subArmaments[i]->fireCountdown, 0);
  }
  g_mainArmaments.clear();
  g_subArmaments.clear();
}

}  // namespace
