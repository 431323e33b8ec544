#include "server/table_page.h"

#include <cstdio>

namespace scores {

namespace {

constexpr const char* kHead = R"(<!DOCTYPE html>
<html lang="ja">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>ぷちめらん！ today's table</title>
<style>
body { font-family: sans-serif; background: #000040; color: #fff; margin: 1em auto; max-width: 44em; }
a { color: #9cf; }
table { border-collapse: collapse; width: 100%; margin-bottom: 1.5em; }
th, td { padding: 0.2em 0.6em; text-align: left; border-bottom: 1px solid #335; }
td.score, td.rank { text-align: right; font-variant-numeric: tabular-nums; }
.name { white-space: pre-wrap; }
</style>
</head>
<body>
<h1>ぷちめらん！ today's table</h1>
<p>Every score here is a replay the server played again with the game's own rules. Anyone can
fetch a replay and check it at home with <code>puchimeran --verify-replay FILE</code>.</p>
)";

void AppendDay(std::string& page, const DayTable& day, bool today, const PageLinks& links) {
  const std::string date = EscapeHtml(day.first);
  page += "<h2 id=\"day-" + date + "\">" + (today ? "Today, " : "") + date + "</h2>\n";
  if (day.second.empty()) {
    page += "<p>No game on this day's table yet.</p>\n";
    return;
  }
  page += "<table class=\"day\" data-day=\"" + date +
          "\">\n<tr><th>#</th><th>name</th><th>score</th><th>replay</th></tr>\n";
  for (const TableEntry& entry : day.second) {
    const std::string id = std::to_string(entry.id);
    const std::string replay = "api/games/" + id + "/replay";
    page += "<tr><td class=\"rank\">" + std::to_string(entry.rank) + "</td><td class=\"name\">" +
            EscapeHtml(entry.name) + "</td><td class=\"score\">" + std::to_string(entry.score) +
            "</td><td><a href=\"" + replay + "\" download=\"game-" + id +
            ".replay\">file</a> · <a href=\"" +
            EscapeHtml(links.gamePage + "?watch=" + EscapeQuery(links.publicBase + replay)) +
            "\">watch</a></td></tr>\n";
  }
  page += "</table>\n";
}

}  // namespace

std::string EscapeHtml(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string EscapeQuery(std::string_view text) {
  std::string escaped;
  for (const unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '_' || c == '.' || c == '~' || c == '/') {
      escaped += static_cast<char>(c);
    } else {
      char code[4];
      std::snprintf(code, sizeof code, "%%%02X", c);
      escaped += code;
    }
  }
  return escaped;
}

std::string TablePage(const std::vector<DayTable>& days, const PageLinks& links) {
  std::string page = kHead;
  for (std::size_t i = 0; i < days.size(); ++i) AppendDay(page, days[i], i == 0, links);
  page += "<p>The tables as JSON: <a href=\"api/daily/" +
          EscapeHtml(days.empty() ? "" : days[0].first) + "\">today's</a>.</p>\n</body>\n</html>\n";
  return page;
}

}  // namespace scores
