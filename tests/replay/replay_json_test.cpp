// The replay's JSON against its description in docs/replay.md: a recorded
// scene that holds every kind of event (a dealt hand, the landlord's cards,
// both plays counted in one slow tick, a card counted beyond a deck, a play
// whose only card is not named, a dealt hand after the table closed, a new
// round) is played back, and every example of the description must be what
// the replay prints, field for field, and every field it prints must be
// described.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/sim_desktop.h"
#include "replay/folder_writer.h"
#include "replay/player.h"
#include "replay/recording_platform.h"
#include "replay/replay_folder.h"
#include "testing/table/odd_glyphs.h"
#include "testing/table/simulated_game.h"
#include "tests/test_files.h"

namespace qv::replay {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using table::Card;
using table::SimulatedGame;

std::vector<Card> Ranks(std::initializer_list<int> ranks, int suit = 0) {
  std::vector<Card> cards;
  for (const int r : ranks)
    cards.push_back(Card{r, r >= 14 ? 4 : suit});
  return cards;
}

// The dealt hand's cards moved right, clear of the new-round check's place
// at the hand's left end.
void ShiftHandOutOfTheNewRoundRegion(table::GameTable& table) {
  table::TableGeometry& g = table.MutableGeometry();
  const int strip_width = g.HandStrip.Right - g.HandStrip.Left;
  const int first_x = g.HandStrip.Left + strip_width * 25 / 100 + 5;
  g.HandCentreX += first_x - g.FannedCardX(g.HandCentreX, 17, 0);
}

// The scene, recorded live into `folder`: on a 1366 x 768 desktop, the
// counter beside a 754 x 683 table.
void RecordScene(const fs::path& folder) {
  SimDesktop desktop(1366, 768);
  StdFileOutput files;
  FolderWriter writer(files, folder.string());
  RecordingPlatform recorder(desktop, writer, [&desktop] { return desktop.Clock().Now(); });
  TForm1 form(recorder);
  recorder.SetColumnsReader([&form] { return form.Display.Shown(); });
  form.Create();
  desktop.Clock().SetClient(&form);

  auto game = std::make_unique<SimulatedGame>(desktop, 754, 683);
  bool odd = false;  // the right play's first card shows a glyph no template names
  const auto paint = [&](SimulatedGame& g) {
    desktop.Screen().SetWindowPainter(g.Window(), [&g, &odd](const Rect& area, PixelImage& out) {
      g.Table().DrawArea(area, out);
      if (odd) {
        table::PaintGlyphOver(out, area.Left, area.Top, g.Table(), table::CardRow::kRightPlay, 0,
                              table::kTwoAt70);
      }
    });
  };
  paint(*game);
  const auto at = [&](SimTime time, std::function<void(table::GameTable&)> change) {
    desktop.Clock().ScheduleAt(time, [&game, change] {
      change(game->Table());
      game->Table().Invalidate();
    });
  };
  // One 9 in the hand: two plays of two make a fifth.
  const std::vector<Card> hand = Ranks({15, 2, 2, 1, 13, 12, 11, 10, 9, 8, 7, 7, 6, 5, 4, 3, 3}, 1);
  const std::vector<Card> landlord = Ranks({14, 12, 4}, 2);
  at(1000, [&](table::GameTable& t) {
    t.Hand = hand;
    table::SortForDisplay(t.Hand);
  });
  at(3000, [&](table::GameTable& t) {
    t.Hand = hand;
    t.Hand.insert(t.Hand.end(), landlord.begin(), landlord.end());
    table::SortForDisplay(t.Hand);
    for (const Card& c : landlord) {
      t.RaisedIndices.push_back(
          static_cast<int>(std::find(t.Hand.begin(), t.Hand.end(), c) - t.Hand.begin()));
    }
  });
  at(5000, [](table::GameTable& t) {
    t.LeftPlay = Ranks({9, 9}, 2);
    t.RightPlay = Ranks({5, 5}, 2);
  });
  at(7000, [](table::GameTable& t) {
    t.LeftPlay.clear();
    t.RightPlay.clear();
  });
  at(8000, [](table::GameTable& t) { t.LeftPlay = Ranks({9, 9}, 3); });
  at(10000, [](table::GameTable& t) { t.LeftPlay.clear(); });
  at(11000, [&odd](table::GameTable& t) {
    odd = true;
    t.RightPlay = Ranks({6}, 3);
  });
  at(13000, [&odd](table::GameTable& t) {
    odd = false;
    t.RightPlay.clear();
  });
  // The table closes; another opens with a hand dealt, clear of the
  // new-round check.
  desktop.Clock().ScheduleAt(14000, [&] {
    desktop.Screen().DestroyWindow(game->Window());
    game.reset();
  });
  desktop.Clock().ScheduleAt(15000, [&] {
    game = std::make_unique<SimulatedGame>(desktop, 754, 683);
    paint(*game);
    game->Table().Hand = Ranks({14, 2, 1, 1, 13, 12, 10, 10, 9, 8, 8, 6, 6, 5, 4, 4, 3}, 0);
    table::SortForDisplay(game->Table().Hand);
    ShiftHandOutOfTheNewRoundRegion(game->Table());
    game->Table().Invalidate();
  });
  // Played down to a few cards, then the next deal: a new round.
  at(17000, [](table::GameTable& t) { t.Hand.resize(5); });
  at(18000, [&](table::GameTable& t) {
    t.MutableGeometry() = table::GameTable(754, 683).Geometry();
    t.Hand = hand;
    table::SortForDisplay(t.Hand);
  });
  desktop.Clock().RunUntil(20000);
  recorder.Finish();
  ASSERT_TRUE(writer.Problem().empty()) << writer.Problem();
}

// The examples of the description: each block of JSON that follows a line
// "<!-- example -->".
std::vector<json> Examples(const std::string& text) {
  std::vector<json> examples;
  const std::string mark = "<!-- example -->";
  for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) {
    const std::size_t open = text.find("```json\n", at);
    const std::size_t close = text.find("```\n", open + 8);
    if (open == std::string::npos || close == std::string::npos) break;
    examples.push_back(json::parse(text.substr(open + 8, close - open - 8)));
  }
  return examples;
}

// Every field of `example` is in `printed`, with the same value; a field
// left out of the example is not looked at.
void ExpectPartOf(const json& example, const json& printed, const std::string& where) {
  for (const auto& [key, value] : example.items()) {
    SCOPED_TRACE(where + "." + key);
    ASSERT_TRUE(printed.contains(key));
    if (value.is_object()) {
      ExpectPartOf(value, printed[key], where + "." + key);
    } else {
      EXPECT_EQ(value, printed[key]);
    }
  }
}

// The names of every field of `value`, inside arrays and objects too, but
// for the columns' rank names.
void FieldNames(const json& value, std::set<std::string>& names) {
  if (value.is_array()) {
    for (const json& item : value)
      FieldNames(item, names);
  }
  if (!value.is_object()) return;
  for (const auto& [key, item] : value.items()) {
    names.insert(key);
    if (key != "left" && key != "unseen" && key != "right") FieldNames(item, names);
  }
}

TEST(ReplayJson, IsAsDocumented) {
  static const test::ProcessFolder scratch("qv-replay-json-");
  const fs::path folder = scratch.Path() / "scene";
  RecordScene(folder);
  ReadError error;
  const std::optional<Recording> recording = ReadRecording(folder, error);
  ASSERT_TRUE(recording.has_value()) << error.Describe();
  const ReplayResult result = Replay(*recording);
  ASSERT_FALSE(result.Error.has_value()) << result.Error->Describe();
  EXPECT_TRUE(result.RecordedMatches) << result.RecordedMismatch;
  const json printed = json::parse(JsonText(*recording, result));
  if (std::getenv("QV_PRINT_REPLAY_JSON") != nullptr) std::fputs(printed.dump(2).c_str(), stdout);

  const std::string doc = test::ReadText(fs::path(QV_TEST_DATA_DIR) / "../../docs/replay.md");
  const std::vector<json> examples = Examples(doc);
  ASSERT_GE(examples.size(), 8u);
  // The first example is the whole object, events left out; each other an
  // event, found by its time and cause.
  ExpectPartOf(examples[0], printed, "");
  std::set<std::string> causes;
  for (std::size_t i = 1; i < examples.size(); ++i) {
    const json& example = examples[i];
    SCOPED_TRACE("example " + std::to_string(i) + " at " + example.value("time_ms", json()).dump());
    const json* event = nullptr;
    for (const json& e : printed["events"]) {
      if (e["time_ms"] == example["time_ms"] && e["cause"] == example["cause"]) event = &e;
    }
    ASSERT_NE(event, nullptr);
    ExpectPartOf(example, *event, "event");
    causes.insert(example["cause"].get<std::string>());
  }
  EXPECT_EQ(causes, (std::set<std::string>{"dealt hand", "landlord's cards", "left play",
                                           "right play", "new round"}));
  // Every field the replay prints is described, in backquotes.
  std::set<std::string> names;
  FieldNames(printed, names);
  for (const std::string& name : names)
    EXPECT_NE(doc.find("`" + name + "`"), std::string::npos) << name;
}

}  // namespace
}  // namespace qv::replay
