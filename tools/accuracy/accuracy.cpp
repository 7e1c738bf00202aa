// Plays N seeded rounds through the counter on the simulated desktop and
// reports the share of rounds whose final display equals the truth, and the
// cards miscounted by kind (the dealt hand, the landlord's cards, the left
// opponent's plays, the right opponent's plays).
//
//   accuracy [N] [FIRST_SEED]        N = 1000 by default
//   accuracy --round SEED             one round, told where it goes wrong
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sim_desktop.h"
#include "testing/table/simulated_game.h"

namespace {

using namespace qv;
using namespace qv::table;

enum Kind { kHand, kLandlord, kLeft, kRight, kOther, kKinds };
const char* const kKindNames[kKinds] = {"dealt hand", "landlord's cards", "left plays",
                                        "right plays", "other"};

struct RoundResult {
  bool Exact = false;
  std::array<long, kKinds> Miscounted{};
  std::array<long, kKinds> Cards{};
};

Kind KindOf(const Event& event) {
  switch (event.Kind) {
    case EventKind::kDealDone:
      return kHand;
    case EventKind::kLandlordChosen:
      return event.Who == Seat::kUser ? kLandlord : kOther;
    case EventKind::kPlay:
      return event.Who == Seat::kLeft ? kLeft : event.Who == Seat::kRight ? kRight : kOther;
    default:
      return kOther;
  }
}

std::array<int, 45> Cells(const Truth& t) {
  std::array<int, 45> cells{};
  for (int k = 0; k < 15; ++k) {
    cells[k] = t.Unseen[k];
    cells[15 + k] = t.Left[k];
    cells[30 + k] = t.Right[k];
  }
  return cells;
}

RoundResult PlayRound(std::uint64_t seed, bool verbose = false) {
  // Window sizes and places vary with the seed, within what the counter
  // accepts and the 1920 x 1080 screen shows whole, over the screen centre.
  const int width = 701 + static_cast<int>(seed * 37 % 199);
  const int height = 601 + static_cast<int>(seed * 53 % 199);
  // The counter's own window stands at the top right (x 1645 to 1915): the
  // game window stays left of it, as a player keeps it.
  const int lowest_left = 961 - width;
  const int highest_left = std::min(960, 1640 - width);
  const int left = lowest_left + static_cast<int>(seed * 97 % (highest_left - lowest_left + 1));
  const int top = std::max(0, 540 - height + 1 + static_cast<int>(seed * 61 % (height - 2)));

  SimDesktop desktop(1920, 1080);
  TForm1 form(desktop);
  form.Create();
  SimulatedGame game(desktop, width, height, left, std::min(top, 1080 - height));
  ScriptOptions options;
  options.TableWidth = width;
  options.TableHeight = height;
  const std::vector<Event> script = MakeScript(seed, options);

  RoundResult result;
  std::array<int, 45> last_error{};
  Kind pending = kOther;
  const SimTime start = 1000;
  for (std::size_t i = 0; i < script.size(); ++i) {
    desktop.Clock().RunUntil(start + script[i].Time - 1);
    if (ExpectSettledBefore(script, i)) {
      const auto shown = Cells(ReadCounter(form));
      const auto truth = Cells(game.Table().Expected());
      std::array<int, 45> error{};
      long change = 0;
      for (int c = 0; c < 45; ++c) {
        error[c] = shown[c] - truth[c];
        change += std::labs(error[c] - last_error[c]);
      }
      // A seen card moves two cells (out of the middle, into a side), so
      // half the change is the cards miscounted.
      result.Miscounted[pending] += (change + 1) / 2;
      if (verbose && change != 0) {
        std::printf(
            "before event %zu (t=%lld, kind %d, seat %d, %zu cards): the columns differ\n%s\n", i,
            static_cast<long long>(script[i].Time), static_cast<int>(script[i - 1].Kind),
            static_cast<int>(script[i - 1].Who), script[i - 1].Cards.size(),
            FormatColumns(ReadCounter(form), game.Table().Expected()).c_str());
      }
      last_error = error;
      pending = kOther;
      if (script[i].Kind == EventKind::kClearTable) {
        result.Exact = std::all_of(error.begin(), error.end(), [](int e) { return e == 0; });
      }
    }
    const Kind kind = KindOf(script[i]);
    if (kind != kOther) {
      pending = kind;
      result.Cards[kind] += static_cast<long>(script[i].Cards.size());
    }
    if (script[i].Kind == EventKind::kDealDone) {
      result.Cards[kHand] += 16;  // the event carries the last card only
    }
    game.ApplyNow(script[i]);
  }
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::string(argv[1]) == "--round") {
    // One round told event by event where the columns go wrong.
    const RoundResult r = PlayRound(std::strtoull(argv[2], nullptr, 10), true);
    std::printf("rounds exact: %d/1\n", r.Exact ? 1 : 0);
    return 0;
  }
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 1000;
  const std::uint64_t first = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
  if (rounds <= 0) {
    std::fprintf(stderr, "usage: accuracy [N] [FIRST_SEED]\n");
    return 2;
  }

  std::vector<RoundResult> results(rounds);
  std::atomic<int> next{0};
  std::mutex print;
  const unsigned workers = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> threads;
  for (unsigned w = 0; w < workers; ++w) {
    threads.emplace_back([&] {
      for (int i = next++; i < rounds; i = next++) {
        results[i] = PlayRound(first + i);
        if (!results[i].Exact) {
          std::lock_guard<std::mutex> lock(print);
          std::printf("round with seed %llu not exact\n",
                      static_cast<unsigned long long>(first + i));
        }
      }
    });
  }
  for (std::thread& t : threads)
    t.join();

  int exact = 0;
  RoundResult total;
  for (const RoundResult& r : results) {
    exact += r.Exact ? 1 : 0;
    for (int k = 0; k < kKinds; ++k) {
      total.Miscounted[k] += r.Miscounted[k];
      total.Cards[k] += r.Cards[k];
    }
  }
  std::printf("cards miscounted by kind:\n");
  for (int k = 0; k < kKinds; ++k) {
    if (k == kOther) {
      std::printf("  %-18s %ld (late or stray counts)\n", kKindNames[k], total.Miscounted[k]);
    } else {
      std::printf("  %-18s %ld of %ld cards\n", kKindNames[k], total.Miscounted[k], total.Cards[k]);
    }
  }
  std::printf("share of rounds exact: %.1f %%\n", 100.0 * exact / rounds);
  std::printf("rounds exact: %d/%d\n", exact, rounds);
  return 0;
}
