// The score server against a PostgreSQL of its own: a day's game recorded by the headless build
// ranks with the score and digest --verify-replay gives, every refusal names its reason, the
// limits per address and on slow clients hold, and the table's page shows names as text.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <ctime>
#include <random>

#include "tests/server/games.h"
#include "tests/server/score_cluster.h"

namespace score_test {

namespace {

// The servers' clock at noon of the day the games are of.
std::int64_t NoonOf(const std::string& day) {
  return scores::DayStart(day) + 43'200 - static_cast<std::int64_t>(std::time(nullptr));
}

std::string RandomBytes(std::size_t size, std::uint64_t seed) {
  std::mt19937_64 draw(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(draw());
  return bytes;
}

Json VerifiedByTheGame(ScoreCluster& cluster, const std::string& bytes) {
  const fs::path file = cluster.Folder() / "to-verify.replay";
  WriteBytes(file, bytes);
  const fs::path out = cluster.Folder() / "verify.json";
  fs::remove(out);
  cluster.Run({PUCHIMERAN_BIN, "--verify-replay", "--json", file.string()}, "verify.json");
  const std::string text = ReadText(out);
  // The game's JSON is the line that starts with a brace; its other lines are its messages.
  const std::size_t start = text.find("{\"file\"");
  return Json::parse(text.substr(start, text.find('\n', start) - start), nullptr, false);
}

}  // namespace

TEST(ScoreServer, RanksADaysGameWithTheScoreAndDigestTheGameGives) {
  ScoreCluster cluster;
  cluster.clockOffset = NoonOf(kDay);
  cluster.StartServer();
  cluster.StartWorker();
  const std::string bytes = RecordGame(cluster, kDay, 1);
  const Json expected = VerifiedByTheGame(cluster, bytes);
  ASSERT_EQ(expected["status"], 0) << expected.dump();
  ASSERT_EQ(expected["paced"], true) << expected.dump();

  const auto [status, sent] = cluster.Send(bytes, "first");
  ASSERT_EQ(status, 202) << sent.dump();
  const std::int64_t id = sent["id"].get<std::int64_t>();
  const Json game = cluster.Judged(id);
  EXPECT_EQ(game["status"], "ranked") << game.dump();
  EXPECT_EQ(game["score"], expected["score"]);
  EXPECT_EQ(game["digest"], expected["digest"]);
  EXPECT_EQ(game["day"], kDay);
  EXPECT_EQ(game["rank"], 1);

  // A better game of the day goes above it; the table and the file are there for anyone.
  const std::string other = RecordGame(cluster, kDay, 2);
  const auto [otherStatus, otherSent] = cluster.Send(other, "second");
  ASSERT_EQ(otherStatus, 202) << otherSent.dump();
  const Json second = cluster.Judged(otherSent["id"].get<std::int64_t>());
  ASSERT_EQ(second["status"], "ranked") << second.dump();
  ASSERT_NE(second["score"], game["score"]) << "the two key scripts play the same game";
  const bool secondIsBetter = second["score"] > game["score"];
  EXPECT_EQ(cluster.Judged(id)["rank"], secondIsBetter ? 2 : 1);
  auto table = cluster.Client().Get(std::string("/api/daily/") + kDay);
  ASSERT_TRUE(table);
  const Json day = Json::parse(table->body);
  ASSERT_EQ(day["games"].size(), 2u) << table->body;
  EXPECT_EQ(day["games"][0]["name"], secondIsBetter ? "second" : "first");
  EXPECT_GE(day["games"][0]["score"], day["games"][1]["score"]);
  table = cluster.Client().Get(std::string("/api/daily/") + kDay + "?limit=1");
  ASSERT_TRUE(table);
  EXPECT_EQ(Json::parse(table->body)["games"].size(), 1u);
  const auto file = cluster.Client().Get("/api/games/" + std::to_string(id) + "/replay");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->body, bytes);

  // Bad requests of the reading side get a clear answer.
  for (const char* path : {"/api/games/999999", "/api/games/999999/replay", "/api/daily/2027-02-30",
                           "/api/daily/2027-01-05?limit=0", "/api/daily/2027-01-05?limit=x"}) {
    const auto answer = cluster.Client().Get(path);
    ASSERT_TRUE(answer) << path;
    EXPECT_TRUE(answer->status == 404 || answer->status == 400) << path << ": " << answer->status;
    EXPECT_TRUE(Json::parse(answer->body, nullptr, false).contains("error")) << path;
  }
}

TEST(ScoreServer, RefusesEachFileWithItsReason) {
  ScoreCluster cluster;
  cluster.clockOffset = NoonOf(kDay);
  cluster.StartServer();
  cluster.StartWorker();
  const std::string good = RecordGame(cluster, kDay, 3);
  const replay::ReplayData game = Decoded(good);

  replay::ReplayData notDaily = game;
  notDaily.dailyDate.clear();
  replay::ReplayData playedLater = game;  // the day's game, played (and recorded) days after
  playedLater.recordedAt += 3 * 86'400;
  replay::ReplayData forgedScore = game;  // a score written in by hand
  forgedScore.finalScore += 1000;
  forgedScore.checkpoints.back().digests[0] ^= 1;
  replay::ReplayData cutOff = game;  // stopped after its first minute
  const std::size_t minute = 59;
  cutOff.checkpoints.resize(minute + 1);
  cutOff.frames.resize(cutOff.checkpoints.back().frame + 1);
  cutOff.readings.resize(cutOff.frames.size() + 1);
  std::string flipped = good;
  flipped[flipped.size() / 2] ^= 0x20;

  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"text", "name,score\nme,99999\n", "not a replay: "},
      {"a byte changed", flipped, "damaged: "},
      {"a forged score", Encoded(forgedScore), "damaged: "},
      {"its end cut off", good.substr(0, good.size() - 100), "damaged: "},
      {"its first bytes only", good.substr(0, 12), "cut short: "},
      {"stopped after a minute", Encoded(cutOff), "cut short: "},
      {"a newer format", WithFormat(good, replay::kReplayFormat + 1), "a newer format: "},
      {"not a daily game", Encoded(notDaily), "not a daily game: "},
      {"played on another day", Encoded(playedLater), "the wrong day: "},
      {"the day has not begun", RecordGame(cluster, "2027-01-06", 3), "the wrong day: "},
      {"two days late", RecordGame(cluster, "2027-01-03", 3), "too late: "},
      {"a clock run fast for a moment", Unpaced(good, cluster.Folder()), "not paced: "},
  };
  std::vector<std::pair<const Case*, std::int64_t>> sent;
  for (const Case& c : cases) {
    const auto [status, answer] = cluster.Send(c.bytes);
    ASSERT_EQ(status, 202) << c.what << ": " << answer.dump();
    sent.emplace_back(&c, answer["id"].get<std::int64_t>());
  }
  for (const auto& [c, id] : sent) {
    const Json judged = cluster.Judged(id);
    EXPECT_EQ(judged["status"], "refused") << c->what << ": " << judged.dump();
    EXPECT_EQ(judged.value("reason", "").rfind(c->reason, 0), 0u)
        << c->what << ": " << judged.dump();
  }

  // Refused as they come, before anything is stored.
  const auto [firstStatus, first] = cluster.Send(good);
  ASSERT_EQ(firstStatus, 202);
  const auto [againStatus, again] = cluster.Send(good, "someone else");
  EXPECT_EQ(againStatus, 409);
  EXPECT_EQ(again["first"], first["id"]);
  EXPECT_EQ(again["reason"], "already submitted: the same file is game " +
                                 std::to_string(first["id"].get<std::int64_t>()));
  const std::pair<std::string, std::pair<int, const char*>> refusedAtTheDoor[] = {
      {std::string(64 * 1024 + 1, 'x'), {413, "too large: "}},
      {std::string(1 << 20, 'x'), {413, "too large: "}},
  };
  for (const auto& [bytes, expected] : refusedAtTheDoor) {
    const auto [status, answer] = cluster.Send(bytes);
    EXPECT_EQ(status, expected.first) << bytes.size();
    EXPECT_EQ(answer.value("reason", "").rfind(expected.second, 0), 0u) << answer.dump();
  }
  for (const std::string& name :
       std::vector<std::string>{"", "seventeen chars!!", "tab\there", "new\nline",
                                std::string("\xff\xfe"), std::string("nul\0", 4)}) {
    const auto [status, answer] = cluster.Send(RandomBytes(100, name.size()), name);
    EXPECT_EQ(status, 400) << name;
    EXPECT_EQ(answer.value("reason", "").rfind("a bad name: ", 0), 0u) << answer.dump();
  }
  // Sixteen characters of any script are a name.
  const auto [longest, answer] =
      cluster.Send(RandomBytes(100, 1), "ぷちめらん！ぷちめらん！ぷちめら");
  EXPECT_EQ(longest, 202) << answer.dump();
  const auto noForm =
      cluster.Client().Post("/api/games", "replay=1", "application/x-www-form-urlencoded");
  ASSERT_TRUE(noForm);
  EXPECT_EQ(noForm->status, 400);
}

TEST(ScoreServer, LimitsEachAddressAndEachConnection) {
  ScoreCluster cluster;
  // No worker: the games stay pending.
  cluster.StartServer({"--rate", "60", "--burst", "4", "--pending", "2", "--connection-seconds",
                       "2", "--read-seconds", "1"});
  for (int i = 0; i < 2; ++i) EXPECT_EQ(cluster.Send(RandomBytes(200, i)).first, 202);
  const auto [pending, answer] = cluster.Send(RandomBytes(200, 2));
  EXPECT_EQ(pending, 429);
  EXPECT_EQ(answer.value("reason", "").rfind("too many: ", 0), 0u) << answer.dump();
  // The fourth in a moment uses up the burst; the fifth is told when to come back.
  cluster.Send(RandomBytes(200, 3));
  httplib::MultipartFormDataItems form = {{"replay", "x", "x.replay", ""}, {"name", "n", "", ""}};
  const auto limited = cluster.Client().Post("/api/games", form);
  ASSERT_TRUE(limited);
  EXPECT_EQ(limited->status, 429);
  ASSERT_TRUE(limited->has_header("Retry-After"));
  EXPECT_GE(std::stoi(limited->get_header_value("Retry-After")), 1);

  // A client that sends its request a byte at a time is cut off at the connection's deadline,
  // and the server goes on answering others meanwhile.
  const int slow = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(cluster.Port()));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(slow, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const std::string request = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Padding: ";
  bool cutOff = false;
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  for (std::size_t i = 0; Clock::now() < deadline && !cutOff; ++i) {
    const char next = i < request.size() ? request[i] : 'x';
    if (send(slow, &next, 1, MSG_NOSIGNAL) != 1) cutOff = true;
    char byte;
    if (recv(slow, &byte, 1, MSG_DONTWAIT) == 0) cutOff = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
  }
  close(slow);
  EXPECT_TRUE(cutOff) << "a slow client kept its connection for a minute";
  const auto page = cluster.Client().Get("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
}

// The table's page in headless Chromium: the page's own document, as the browser built it, has
// the name as text and no element made from it.
TEST(ScoreServer, TablePageShowsANameWithMarkupAsText) {
  ScoreCluster cluster;
  cluster.clockOffset = NoonOf(kDay);
  cluster.StartServer();
  cluster.StartWorker();
  const std::string name = "<b>x</b><img>";
  const auto [status, sent] = cluster.Send(RecordGame(cluster, kDay, 4), name);
  ASSERT_EQ(status, 202);
  ASSERT_EQ(cluster.Judged(sent["id"].get<std::int64_t>())["status"], "ranked");
  const fs::path profile = cluster.Folder() / "chromium";
  const int ran =
      cluster.Run({"/usr/bin/chromium", "--headless", "--no-sandbox", "--disable-gpu",
                   "--user-data-dir=" + profile.string(), "--no-first-run", "--dump-dom",
                   "http://127.0.0.1:" + std::to_string(cluster.Port()) + "/"},
                  "page.html");
  ASSERT_EQ(ran, 0) << ReadText(cluster.Folder() / "page.html");
  const std::string dom = ReadText(cluster.Folder() / "page.html");
  EXPECT_NE(dom.find("<td class=\"name\">&lt;b&gt;x&lt;/b&gt;&lt;img&gt;</td>"), std::string::npos)
      << dom;
  EXPECT_EQ(dom.find("<b>x</b>"), std::string::npos);
  EXPECT_EQ(dom.find("<img"), std::string::npos);
  EXPECT_NE(dom.find("api/games/" + std::to_string(sent["id"].get<std::int64_t>()) + "/replay"),
            std::string::npos);
}

}  // namespace score_test
