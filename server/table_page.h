// The table's page: today's table and the days before, plain HTML that reads without
// JavaScript. Every name is escaped: it is shown as the text it is.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/store.h"

namespace scores {

struct PageLinks {
  std::string gamePage = "/";           // the game's page, which plays ?watch=URL
  std::string publicBase = "/scores/";  // where the players reach this server
};

using DayTable = std::pair<std::string, std::vector<TableEntry>>;

// `days` in order, today's first.
std::string TablePage(const std::vector<DayTable>& days, const PageLinks& links);

// `text` with the five characters HTML gives a meaning written as references.
std::string EscapeHtml(std::string_view text);
// `text` for a query value: everything but unreserved characters percent-encoded.
std::string EscapeQuery(std::string_view text);

}  // namespace scores
