// Every global with a destructor that matters, defined in one place so that their order is
// fixed: they are constructed top to bottom during static initialisation and destroyed bottom
// to top at exit. The clock reading and the log files come first so that the log outlives
// everything else.
#include <cstdint>
#include <fstream>

#include "app/clock.h"
#include "app/log.h"

const std::int64_t g_startTimeNs = NowNs();
std::ofstream g_allLog = OpenLogFile(u8"全ログ.txt");
std::ofstream g_problemLog = OpenLogFile(u8"問題発生ログ.txt");
