#include "tools/inspect/inspect.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "capture/capture.h"
#include "imaging/binarize.h"
#include "imaging/scanners.h"
#include "platform/sim_desktop.h"
#include "recognition/recognize.h"
#include "resources/resources.h"
#include "tracking/card_readers.h"
#include "tracking/regions.h"
#include "tracking/round_tracker.h"

namespace qv::inspect {

namespace {

using regions::GlyphBoxTooSmall;
using regions::kDealtCards;
using regions::kLandlordCards;
using regions::kMinGlyphRise;
using regions::kMinGlyphSpan;
constexpr int kLowestHandLine = regions::kLowestTopLine;
constexpr int kLowestTableLine = regions::kTableLineSettled;

std::string Format(const char* format, auto... args) {
  char text[256];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

// The hand's own top line when no dealt hand was read: the lowest top line
// across the strip's width, under the landlord's cards where they stand
// raised, and found also for a hand that has shrunk away from the strip's
// right part, where the dealt hand's line is looked for.
int LowestTopLine(const PixelImage& strip) {
  Rect region{strip.Width() * 2 / 100, 10, strip.Width() - 10, strip.Height() / 2};
  int lowest = 0;
  for (int y = FindRowTopLine(strip, region); y > 0 && y <= region.Bottom;
       y = FindRowTopLine(strip, region)) {
    lowest = y;
    region.Top = y + 1;
  }
  return lowest;
}

// The commonest gap between neighbouring card edges of the hand row: every
// card but the last lies under its right neighbour, one pitch wide.
int PitchOfHandRow(const PixelImage& strip, int line) {
  SlotArray slots;
  const int n =
      std::min(FindCardEdges(strip, regions::DealtEdges(strip.Width(), line), slots), kSlotCount);
  std::map<int, int> gaps;
  for (int i = 1; i < n; ++i)
    ++gaps[slots[i].EdgeX - slots[i - 1].EdgeX];
  int pitch = 0, most = 0;
  for (const auto& [gap, count] : gaps) {
    if (count > most) {
      pitch = gap;
      most = count;
    }
  }
  return pitch;
}

// The problem of a card whose glyph box the reader turned down.
void GlyphProblem(const RowReading& reading, PartReading& part) {
  if (reading.RefusedCard < 0) {
    part.Problem = "a glyph box too small";
    return;
  }
  const Rect& r = reading.Cards[static_cast<std::size_t>(reading.RefusedCard)].GlyphBox;
  part.RefusedSlot = reading.RefusedCard;
  part.RefusedGlyph = r;
  part.Problem =
      Format("card %d: glyph box %d x %d, too small (more than %d x %d needed)",
             reading.RefusedCard, r.Right - r.Left, r.Bottom - r.Top, kMinGlyphSpan, kMinGlyphRise);
}

void TakeEdges(const RowReading& reading, int count, PartReading& part) {
  part.Edges.clear();
  for (int i = 0; i < std::min(count, kSlotCount); ++i)
    part.Edges.push_back(reading.Cards[static_cast<std::size_t>(i)].EdgeX);
}

// The cards of a run that the tick counted: where each lay and what the
// program's own RecognizeCards decided about it; the per-card decisions must
// add up to its tally.
void TakeRun(const RunReport& run, PartReading& part) {
  part.Read = true;
  part.Cards.clear();
  const RunRecognition& recognition = run.Recognition;
  TallyCounts sum{};
  for (int i = 0; i < run.Reading.Count; ++i) {
    const CardPlace& place = run.Reading.Cards[static_cast<std::size_t>(i)];
    CardReading card;
    card.Slot = i;
    card.EdgeX = place.EdgeX;
    card.GlyphRect = place.GlyphBox;
    card.GlyphWidth = place.GlyphWidth;  // as cut, before the scaling
    card.GlyphHeight = place.GlyphHeight;
    if (static_cast<std::size_t>(i) < recognition.Cards.size()) {
      const CardDecision& decision = recognition.Cards[static_cast<std::size_t>(i)];
      card.JokerTested = decision.JokerTested;
      card.Joker = decision.Joker;
      card.Scored = decision.Scored;
      card.Feature = decision.Feature;
      card.Score = decision.Score;
      card.Rank = decision.Card;
      if (card.Rank > 0) ++sum[static_cast<std::size_t>(TallySlotOf(card.Rank))];
    }
    part.Cards.push_back(card);
  }
  part.Tally = recognition.Tally;
  part.Unnamed = recognition.Unnamed;
  part.TallyAgrees = sum == recognition.Tally && recognition.Cards.size() == part.Cards.size();
}

// A row of the hand strip whose top line the tick took: the cards it
// counted, or the edges it found and why they were not counted.
void TakeHandRow(const RunReport& run, int needed, PartReading& part) {
  const RowReading& reading = run.Reading;
  if (run.Counted) {
    TakeEdges(reading, needed, part);
    TakeRun(run, part);
    return;
  }
  TakeEdges(reading, reading.EdgeCount, part);
  if (reading.EdgeCount != needed) {
    part.Problem = Format("%d edges where %d are needed (under the top line at row %d)",
                          reading.EdgeCount, needed, reading.LineY);
    return;
  }
  GlyphProblem(reading, part);
}

// The dealt hand as the fast tick read it.
void TakeHand(const RunReport& run, PartReading& part) {
  const RowReading& reading = run.Reading;
  part.LineY = reading.LineY;
  part.Step = reading.Stopped;
  if (!run.Counted && reading.LineY <= kLowestHandLine) {
    part.Problem = reading.LineY == 0 ? "no top line in the hand strip"
                                      : Format(
                                            "the hand's top line at row %d is too high "
                                            "(below row %d needed)",
                                            reading.LineY, kLowestHandLine);
    return;
  }
  TakeHandRow(run, kDealtCards, part);
}

// The landlord's cards as the fast tick read them above the hand's line.
void TakeLandlord(const RunReport& run, int hand_line, PartReading& part) {
  const RowReading& reading = run.Reading;
  part.LineY = reading.LineY;
  part.Step = reading.Stopped;
  if (!run.Counted && reading.LineY <= kLowestHandLine) {
    part.Problem = Format("no top line above the hand's line at row %d", hand_line);
    part.LineY = 0;
    return;
  }
  TakeHandRow(run, kLandlordCards, part);
}

// Both plays as the last slow tick read them: after two ticks when there is
// a pitch, so that a play whose size two looks agree on is counted; without
// one, one tick shows where the outer cards lie.
void TakePlays(const TickReport& report, int table_line, bool pitched, Reading& r) {
  r.TableLineY = table_line;
  r.Left.LineY = r.Right.LineY = table_line;
  if (table_line < kLowestTableLine) {
    r.Left.Problem = r.Right.Problem =
        table_line == 0 ? std::string("no top line in the table strip")
                        : Format(
                              "the table's top line at row %d is too high (row %d or below "
                              "needed)",
                              table_line, kLowestTableLine);
    return;
  }
  for (const Side side : {Side::kLeft, Side::kRight}) {
    PartReading& part = side == Side::kLeft ? r.Left : r.Right;
    const RunReport* run = report.At(PlayOf(side));
    if (run == nullptr) continue;
    const RowReading& last = run->Reading;
    part.OuterEdge = last.OuterEdge;
    part.Step = last.Stopped;
    if (!pitched) {
      part.Problem = part.OuterEdge == 0
                         ? "no card at that end of the table's row"
                         : "no card pitch to follow the play by: no hand row in the picture";
      continue;
    }
    TakeEdges(last, last.EdgeCount, part);
    if (part.OuterEdge == 0) {
      part.Problem = "no card at that end of the table's row";
    } else if (last.EdgeCount == 0) {
      part.Problem = Format("no card edge traced from the outer card at column %d", part.OuterEdge);
    } else if (last.Count == 0) {
      GlyphProblem(last, part);
    }
    if (run->Counted) TakeRun(*run, part);
  }
}

}  // namespace

std::vector<int> PartReading::Ranks() const {
  std::vector<int> ranks;
  for (const CardReading& card : Cards)
    ranks.push_back(card.Rank);
  return ranks;
}

bool IsWindowPicture(int width, int height) {
  return IsAcceptedGameWindowSize(Rect{0, 0, width, height});
}

namespace {

// Where the game window lies in the picture: the whole picture for a window
// picture, the caller's rectangle on a screen. Nothing, with the problem
// said, when a screen comes without one.
std::optional<Rect> WindowOfPicture(const PixelImage& picture, const Options& options, Reading& r) {
  if (picture.Empty()) {
    r.Problem = "the picture has no pixels";
    return std::nullopt;
  }
  if (!r.Screen) return Rect{0, 0, picture.Width(), picture.Height()};
  if (!options.Window) {
    r.Problem = Format(
        "a whole screen of %d x %d: the game window's rectangle is not known (a window "
        "picture is 701..899 x 601..799)",
        picture.Width(), picture.Height());
    return std::nullopt;
  }
  return *options.Window;
}

// The game window as the fast tick finds it, and the strips it would copy;
// false, with the reason, when it finds none.
bool FindWindow(SimDesktop& desktop, Reading& r) {
  const FoundWindow found = FindGameWindow(desktop);
  if (found.Table() == kNoWindow) {
    if (found.Window == kNoWindow) {
      const ScreenPoint centre = ScreenCentre(desktop);
      r.Problem = Format("no window under the screen centre (%d, %d)", centre.X, centre.Y);
    } else {
      const Rect& window = found.Bounds;
      r.Problem = Format(
          "the window under the screen centre is %d x %d: not of the accepted size (701..899 x "
          "601..799)",
          window.Right - window.Left, window.Bottom - window.Top);
    }
    return false;
  }
  r.WindowFound = true;
  r.Window = found.Bounds;
  r.HandStrip = HandStripRect(r.Window);
  r.TableStrip = TableStripRect(r.Window);
  return true;
}

// What the landlord's cards and the plays need of earlier ticks: the hand's
// line, the pitch and the glyph height, from the dealt hand when it was read
// here, else from the hand row or the caller.
void TakeEarlierTicks(const PixelImage& hand_work, const Options& options, Round& round,
                      Reading& r) {
  r.HandLineY = r.Hand.Read ? r.Hand.LineY : LowestTopLine(hand_work);
  if (round.CardPitch > 0) {
    r.PitchSource = "dealt hand";
  } else if (options.Pitch > 0) {
    round.CardPitch = options.Pitch;
    r.PitchSource = "given";
  } else if (r.HandLineY > kLowestHandLine) {
    round.CardPitch = PitchOfHandRow(hand_work, r.HandLineY);
    if (round.CardPitch > 0) r.PitchSource = "hand row";
  }
  if (round.Jokers.RefGlyphHeight <= 0 && options.RefGlyphHeight > 0) {
    round.Jokers.RefGlyphHeight = options.RefGlyphHeight;
  }
}

}  // namespace

Reading Inspect(const PixelImage& picture, const Options& options) {
  Reading r;
  r.PictureWidth = picture.Width();
  r.PictureHeight = picture.Height();
  r.Screen = !IsWindowPicture(picture.Width(), picture.Height());
  const std::optional<Rect> window_rect = WindowOfPicture(picture, options, r);
  if (!window_rect) return r;

  // The picture is the screen; a window picture is a window filling it.
  SimDesktop desktop(picture.Width(), picture.Height());
  const WindowHandle found_window = desktop.Screen().AddWindow(*window_rect);
  desktop.Screen().SetWindowPainter(
      found_window, [&picture, at = *window_rect](const Rect& area, PixelImage& out) {
        Blit(picture, out, -(at.Left + area.Left), -(at.Top + area.Top));
      });

  if (!FindWindow(desktop, r)) return r;

  // The program's own ticks on the picture, from the states a round passes
  // through, each strip copied whole.
  PixelImage hand_strip;
  PixelImage table_strip;
  RoundTracker tracker(desktop, TrackerImages{hand_strip, table_strip, resources::ModelPicture()});
  tracker.StartUp();
  tracker.SetStripCopies(StripCopies::kWhole);

  // The fast tick before the deal is read; its new-round check, which
  // finds the cards already there, does not fire.
  Round round;
  round.RoundArmed = false;
  tracker.TakeUpRound(round);
  const TickReport dealt = tracker.FastTick();
  if (const RunReport* run = dealt.At(RunPlace::kDealtHand)) TakeHand(*run, r.Hand);
  round = tracker.CurrentRound();
  TakeEarlierTicks(tracker.HandWorkImage(), options, round, r);

  // The fast tick once the hand is read: the landlord's cards above the
  // hand's line.
  if (r.HandLineY <= kLowestHandLine) {
    r.Landlord.Problem = "no top line of the hand to look above";
  } else {
    round.HandRead = true;
    round.HandLineY = r.HandLineY;
    round.LandlordCardsDone = false;
    round.RoundArmed = false;
    round.GameWindow = kNoWindow;
    tracker.TakeUpRound(round);
    const TickReport landlord = tracker.FastTick();
    if (const RunReport* run = landlord.At(RunPlace::kLandlordCards)) {
      TakeLandlord(*run, r.HandLineY, r.Landlord);
    }
    round.Jokers = tracker.CurrentRound().Jokers;
  }

  // The slow tick on the locked window, twice when a pitch is known.
  round.GameWindow = found_window;
  round.HandRead = true;
  round.TableLineY = 0;
  round.Left = round.Right = SideState{};
  tracker.TakeUpRound(round);
  const bool pitched = round.CardPitch > 0;
  TickReport plays = tracker.SlowTick();
  if (pitched) plays = tracker.SlowTick();
  TakePlays(plays, tracker.CurrentRound().TableLineY, pitched, r);

  r.CardPitch = round.CardPitch;
  r.RefGlyphHeight = round.Jokers.RefGlyphHeight;
  return r;
}

}  // namespace qv::inspect
