// Every global with a destructor that matters, defined in one place so that their order is
// fixed: they are constructed top to bottom during static initialisation and destroyed bottom
// to top at exit. The clock reading and the log files come first so that the log outlives
// everything else.
#include <cstdint>

#include "app/log.h"
#include "armament/armament_lists.h"
#include "field/armed_blocks.h"
#include "field/blocks.h"
#include "field/debris.h"
#include "play/clock.h"

const std::int64_t g_startTimeNs = NowNs();
LogFile g_allLog(u8"全ログ.txt");
LogFile g_problemLog(u8"問題発生ログ.txt");

// The pools and the armament lists hold nothing until start-up fills them; they are released
// before the log files are closed.
std::shared_ptr<s_ブロック> g_blocks;
std::shared_ptr<s_砕けたブロック> g_debris;
std::shared_ptr<s_武装ブロック> g_armedBlocks;
ArmamentList g_mainArmaments;
ArmamentList g_subArmaments;
