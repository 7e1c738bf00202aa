// Playing a recording back: a simulated desktop of the recorded screen size
// shows each window and picture of the index from its time on, and the
// counter's own main form runs its real ticks on it in virtual time, at
// their own cadence and with their own waits. Every run a tick counted, and
// every new round that cleared the columns, is kept as an event with its
// time, made of the tick's own report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "replay/replay_folder.h"
#include "tracking/round_tracker.h"
#include "tracking/tick_report.h"

namespace qv::replay {

// An event: a run that a tick counted, or a new round that put the columns
// back to a round's start (a new round seen while they were at the start
// already changes nothing and is no event). A play whose cards were all
// unnamed is an event with no cards and its unnamed list; a dealt hand read
// after the last round's window went clears the columns and lists the
// hand's named cards; both plays counted in one slow tick are two events
// that carry the columns after the whole tick.
struct TraceEvent {
  std::int64_t Time = 0;  // when the tick that made it began
  // Where the run lay; none for a new round.
  std::optional<RunPlace> Where;
  // The run's named cards as rank indices, in the counter's row order: red
  // joker, black joker, 2, A, K down to 3. None for a new round.
  std::vector<int> Cards;
  TallyColumns After;  // the columns once the tick was over
  // The cards of the run that were seen but not named.
  std::vector<UnnamedCard> Unnamed;
  // The cards that the round in the columns has counted more often than a
  // deck holds them, once the tick was over.
  std::vector<OverCount> OverCounted;
  // The padlock's hint once the tick was over, in UTF-8.
  std::string Hint;
};
// "new round", or where the run lay: "dealt hand", "landlord's cards",
// "left play", "right play".
const char* EventName(const TraceEvent& event);

// What a replay may hold at once, so that no folder, however made, costs
// more: the decoded pictures it must still be able to show (each picture
// file from its first listing to its last, each picture shown until a newer
// one covers it or its window goes or changes size), 3 bytes a pixel; a
// folder that needs more is refused at the line where it would. A recording
// never comes near it: its pictures are strips of a table window, a few
// hundred KB each decoded, and each is covered by the next copy of its strip.
inline constexpr std::size_t kMaxHeldPictureBytes = 110u * 1000 * 1000;
// The windows' pixels that the looks have read, kept ready for the next
// look; beyond this the least recently read are dropped and painted again
// from the windows' pictures when read again.
inline constexpr std::size_t kWindowPixelCacheBytes = 32u * 1000 * 1000;

struct ReplayOptions {
  // Between two lines of the index the screen does not change: once a whole
  // round of both timers' ticks has left everything the ticks read as it
  // was, every later tick until the next line does the same, and the clock
  // jumps over those rounds (each timer by whole periods of that round, so
  // the ticks after the jump fall at the times they would have had). Off,
  // every tick is played: for the tests that hold the two against each other.
  bool SkipIdleTicks = true;
};

struct ReplayResult {
  TallyColumns Final = FreshTallyColumns();
  // Cards seen but not named over the whole recording, by where they lay.
  UnnamedCards Unnamed;
  std::vector<TraceEvent> Events;
  std::int64_t EndTime = 0;
  int Pictures = 0;
  // The columns after each tick that changed them, the start state first:
  // what a player would have seen, one entry per change.
  std::vector<TallyColumns> States;
  // The recording's own shown lines: what the live counter showed, and
  // whether the replay showed the same states in the same order.
  std::vector<TallyColumns> RecordedStates;
  std::vector<std::int64_t> RecordedTimes;
  bool RecordedMatches = true;
  std::string RecordedMismatch;  // the first difference, told
  // A picture that could not be decoded ends the replay there, as does a
  // folder that needs more than kMaxHeldPictureBytes at once.
  std::optional<ReadError> Error;
  // How often each timer fired (skipped rounds included), and how much of
  // the virtual time was skipped.
  int FastTicks = 0;
  int SlowTicks = 0;
  int PlayedTicks = 0;  // of those, the ticks that ran
  std::int64_t SkippedTime = 0;
  // The tracker at the end.
  Round FinalRound;
  Sight FinalSight;
};

// With QV_REPLAY_EVERY_TICK set in the environment, every tick is played
// whatever `options` say (to compare by hand).
ReplayResult Replay(const Recording& recording, const ReplayOptions& options = {});

// The screen as the replay shows it once every line up to `time` has been
// applied, with nothing else on it (no counter): the pixels that captures of
// `rects` read then, one after the other. nullopt with `error` set where the
// replay would stop with an error.
std::optional<std::vector<PixelImage>> ScreenAt(const Recording& recording, std::int64_t time,
                                                const std::vector<Rect>& rects, ReadError& error);

// The cards of a rank list as the trace prints them, e.g. "RJ 2 2 A 10 3".
std::string CardsText(const std::vector<int>& ranks);
// The trace: one line per event, its time in seconds, its name and its
// cards, e.g. "    1.300 s  dealt hand       RJ 2 2 A K ...", and a line under
// it for each unnamed card.
std::string TraceText(const std::vector<TraceEvent>& events);
// The whole replay as one JSON object, as the replay tool prints it with
// --json (docs/replay.md, "The JSON").
std::string JsonText(const Recording& recording, const ReplayResult& result);
// UTF-8 of a hint text.
std::string Utf8(const std::wstring& text);
// The three columns, one line per row from the red joker down to 3, under
// a heading line.
std::string ColumnsText(const TallyColumns& columns);

}  // namespace qv::replay
