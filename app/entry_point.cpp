#include "app/entry_point.h"

#include <memory>

#include "app/frame_loop.h"
#include "app/game_view.h"
#include "app/log.h"
#include "app/messages.h"
#include "armament/armament_lists.h"
#include "armament/main_armaments.h"
#include "armament/sub_armaments.h"
#include "field/armed_blocks.h"
#include "field/blocks.h"
#include "field/debris.h"
#include "field/field_pools.h"
#include "platform/kit.h"
#include "play/game_state.h"

namespace {

constexpr const char* kWindowTitle =
    "ぷちめらん！　　　 [タイトルバーをダブルクリックで画面いっぱい使えます]";
constexpr int kDrawAreaHeightReduction = 80;

}  // namespace

ModelHandle BuildWorld(WorldModels models) {
  // Without models the same pools and armaments are built in the same order, so every index
  // matches a run in the window.
  const bool load = models == WorldModels::kLoaded;
  const ModelHandle blockModel = load ? KitLoadModel("data/model/block.mqo") : kNoModel;
  BuildFieldPools(blockModel);
  const ModelHandle playerModel = load ? KitLoadModel("data/model/player.mqo") : kNoModel;

  // The armaments, each built from the block model (but the empty sub armament) just before it
  // is appended: the order gives each its index.
  g_mainArmaments.push_back(std::make_shared<s_初期武装>(blockModel));
  g_mainArmaments.push_back(std::make_shared<s_正面直線弾>(blockModel));
  g_mainArmaments.push_back(std::make_shared<s_正面巨大弾>(blockModel));
  g_mainArmaments.push_back(std::make_shared<s_正面拡散弾>(blockModel));
  g_subArmaments.push_back(std::make_shared<s_subなし>());
  g_subArmaments.push_back(std::make_shared<s_投射ボム>(blockModel));
  g_subArmaments.push_back(std::make_shared<s_拡散投射ボム>(blockModel));
  g_subArmaments.push_back(std::make_shared<s_横拡散弾>(blockModel));
  ResetArmaments(g_mainArmaments);
  ResetArmaments(g_subArmaments);
  return playerModel;
}

void ClearWorld() {
  // BuildWorld appends to these lists, so a rebuild without clearing would add a second set behind
  // the first.
  g_mainArmaments.clear();
  g_subArmaments.clear();
  g_blocks.reset();
  g_debris.reset();
  g_armedBlocks.reset();
  ResetGameState();
}

int RunProgram(FrameObserver* observer) {
  LogInfo(kMessageKitStarting);

  KitSetThreadSafeDevice(1);
  KitSetPresentVsync(1);
  KitAllowSecondInstance(1);
  game_view::SetClearColour();
  KitSetWindowTitle(kWindowTitle);
  KitSetWindowed(1);
  KitSetWindowFrameStyle(kKitWindowStyleCaptionedMaximisable);
  LogInfo(kMessageMaximise);

  int width = 0;
  int height = 0;
  KitGetDisplaySize(&width, &height);
  height -= kDrawAreaHeightReduction;
  KitSetScreenMode(width, height, 32, 60);
  KitSetUserResizable(1, 1);
  KitSetWindowClientSize(width, height);
  game_view::SetStretchFilter();
  LogInfo(kMessageResizable);

  KitSetImageNegateFlag(0);
  if (KitInit() == -1) {
    LogProblem(kMessageKitFailed);
    return -1;
  }

  KitSetFontStyle(kKitFontStyleAntialiasedEdged);
  KitSetFontPixelSize(32);
  KitEnableInputMethod(1);
  KitSetDrawTarget(kKitDrawTargetBackBuffer);
  KitSetRunWhenInactive(1);
  game_view::SetCameraAndLight();
  LogInfo(kMessageKitReady);

  const ModelHandle playerModel = BuildWorld();
  RunFrameLoop(playerModel, observer);

  LogInfo(kMessageKitEnding);
  KitEnd();
  LogInfo(kMessageExiting);
  return 0;
}
