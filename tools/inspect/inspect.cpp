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

// What one picture's looks carry from part to part, as a round would: the
// measured lines and pitch, the jokers found, the slots the readers cut
// into, the state of each side of the table.
struct Look {
  PixelImage HandStrip, HandWork;
  PixelImage TableStrip, TableWork;
  const PixelImage& Model = resources::ModelPicture();
  std::int32_t CardPitch = 0;
  JokerContext Jokers;
  SlotArray HandSlots, LeftSlots, RightSlots;
  SideState LeftSide, RightSide;

  StripPair Hand() const { return {HandWork, HandStrip}; }
  StripPair Table() const { return {TableWork, TableStrip}; }
};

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

// The program's own RecognizeCards on the run, with a record of what it
// decided about each card; the per-card decisions must add up to its tally.
void Recognise(Look& look, SlotArray& slots, int count, PartReading& part) {
  part.Cards.clear();
  for (int i = 0; i < count; ++i) {
    CardReading card;
    card.Slot = i;
    card.EdgeX = slots[i].EdgeX;
    card.GlyphRect = slots[i].GlyphRect;
    card.GlyphWidth = slots[i].Glyph.Width();  // as cut, before the scaling
    card.GlyphHeight = slots[i].Glyph.Height();
    part.Cards.push_back(card);
  }

  const RunRecognition run =
      RecognizeCards(look.Jokers, look.Model, slots, count, CardRecord::kKeep);
  look.Jokers.JokersSeen += run.JokersFound;
  part.Tally = run.Tally;
  part.Unnamed = run.Unnamed;
  TallyCounts sum{};
  for (std::size_t i = 0; i < part.Cards.size() && i < run.Cards.size(); ++i) {
    CardReading& card = part.Cards[i];
    const CardDecision& decision = run.Cards[i];
    card.JokerTested = decision.JokerTested;
    card.Joker = decision.Joker;
    card.Scored = decision.Scored;
    card.Feature = decision.Feature;
    card.Score = decision.Score;
    card.Rank = decision.Card;
    if (card.Rank > 0) ++sum[static_cast<std::size_t>(TallySlotOf(card.Rank))];
  }
  part.TallyAgrees = sum == run.Tally && run.Cards.size() == part.Cards.size();
}

void ReadHand(Look& look, Reading& r) {
  PartReading& part = r.Hand;
  const RowReading reading = ReadDealtHand(look.Hand(), look.CardPitch, look.HandSlots);
  part.LineY = reading.LineY;
  part.Step = reading.Stopped;
  if (reading.Stopped == ReadStep::kRead || reading.Stopped == ReadStep::kGlyph) {
    look.CardPitch = reading.Pitch;
  }
  if (reading.Count == kDealtCards) {
    part.Read = true;
    look.Jokers.RefGlyphHeight = reading.GlyphHeight;
    TakeEdges(reading, kDealtCards, part);
    Recognise(look, look.HandSlots, kDealtCards, part);
    return;
  }
  if (reading.LineY <= kLowestHandLine) {
    part.Problem = reading.LineY == 0 ? "no top line in the hand strip"
                                      : Format(
                                            "the hand's top line at row %d is too high "
                                            "(below row %d needed)",
                                            reading.LineY, kLowestHandLine);
    return;
  }
  TakeEdges(reading, reading.EdgeCount, part);
  if (reading.EdgeCount != kDealtCards) {
    part.Problem = Format("%d edges where %d are needed (under the top line at row %d)",
                          reading.EdgeCount, kDealtCards, reading.LineY);
    return;
  }
  GlyphProblem(reading, part);
}

void ReadLandlord(Look& look, Reading& r) {
  PartReading& part = r.Landlord;
  const int hand_line = r.HandLineY;
  if (hand_line <= kLowestHandLine) {
    part.Problem = "no top line of the hand to look above";
    return;
  }
  const RowReading reading =
      ReadLandlordCards(look.Hand(), hand_line, look.CardPitch, look.HandSlots);
  part.LineY = reading.LineY;
  part.Step = reading.Stopped;
  if (reading.Count == kLandlordCards) {
    part.Read = true;
    TakeEdges(reading, kLandlordCards, part);
    Recognise(look, look.HandSlots, kLandlordCards, part);
    return;
  }
  if (reading.LineY <= kLowestHandLine) {
    part.Problem = Format("no top line above the hand's line at row %d", hand_line);
    part.LineY = 0;
    return;
  }
  TakeEdges(reading, reading.EdgeCount, part);
  if (reading.EdgeCount != kLandlordCards) {
    part.Problem = Format("%d edges where %d are needed (under the top line at row %d)",
                          reading.EdgeCount, kLandlordCards, reading.LineY);
    return;
  }
  GlyphProblem(reading, part);
}

// Both plays, looked at twice as two slow ticks would, so that a play whose
// size two looks agree on is read.
void ReadPlays(Look& look, Reading& r) {
  const PixelImage& strip = look.TableWork;
  const std::int32_t line =
      FindRowTopLine(strip, regions::TableTopLine(strip.Width(), strip.Height()));
  r.TableLineY = line;
  r.Left.LineY = r.Right.LineY = line;
  if (line < kLowestTableLine) {
    r.Left.Problem = r.Right.Problem =
        line == 0 ? std::string("no top line in the table strip")
                  : Format(
                        "the table's top line at row %d is too high (row %d or below "
                        "needed)",
                        line, kLowestTableLine);
    return;
  }

  struct SideLook {
    Side Which;
    PartReading& Part;
    SlotArray& Slots;
    SideState& State;
    RowReading Last;
  } sides[] = {{Side::kLeft, r.Left, look.LeftSlots, look.LeftSide, {}},
               {Side::kRight, r.Right, look.RightSlots, look.RightSide, {}}};
  // In the order of the slow tick: the left play, then the right. Without a
  // pitch one look shows where the outer cards lie.
  for (int round = 0; round < (look.CardPitch > 0 ? 2 : 1); ++round) {
    for (SideLook& side : sides) {
      side.Last = ReadPlay(look.Table(), side.Which, line, look.CardPitch, side.State, side.Slots);
      side.Part.OuterEdge = side.Last.OuterEdge;
      side.Part.Step = side.Last.Stopped;
    }
  }
  if (look.CardPitch <= 0) {
    for (SideLook& side : sides) {
      side.Part.Problem = side.Part.OuterEdge == 0
                              ? "no card at that end of the table's row"
                              : "no card pitch to follow the play by: no hand row in the picture";
    }
    return;
  }
  for (SideLook& side : sides) {
    const int traced = side.Last.EdgeCount;
    TakeEdges(side.Last, traced, side.Part);
    if (side.Part.OuterEdge == 0) {
      side.Part.Problem = "no card at that end of the table's row";
    } else if (traced == 0) {
      side.Part.Problem =
          Format("no card edge traced from the outer card at column %d", side.Part.OuterEdge);
    } else if (side.Last.Count == 0) {
      GlyphProblem(side.Last, side.Part);
    }
  }
  for (SideLook& side : sides) {
    if (side.Last.Count > 0) {
      side.Part.Read = true;
      Recognise(look, side.Slots, side.Last.Count, side.Part);
    }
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
bool FindWindow(SimDesktop& desktop, Rect& window, Reading& r) {
  bool window_seen = false;
  if (FindGameWindow(desktop, window, &window_seen) == kNoWindow) {
    if (!window_seen) {
      const ScreenPoint centre = ScreenCentre(desktop);
      r.Problem = Format("no window under the screen centre (%d, %d)", centre.X, centre.Y);
    } else {
      r.Problem = Format(
          "the window under the screen centre is %d x %d: not of the accepted size (701..899 x "
          "601..799)",
          window.Right - window.Left, window.Bottom - window.Top);
    }
    return false;
  }
  r.WindowFound = true;
  r.Window = window;
  r.HandStrip = HandStripRect(r.Window);
  r.TableStrip = TableStripRect(r.Window);
  return true;
}

// What the landlord's cards and the plays need of earlier looks: the hand's
// line, the pitch and the glyph height, from the dealt hand when it was read
// here, else from the hand row or the caller.
void TakeEarlierLooks(Look& look, const Options& options, Reading& r) {
  r.HandLineY = r.Hand.Read ? r.Hand.LineY : LowestTopLine(look.HandWork);
  if (look.CardPitch > 0) {
    r.PitchSource = "dealt hand";
  } else if (options.Pitch > 0) {
    look.CardPitch = options.Pitch;
    r.PitchSource = "given";
  } else if (r.HandLineY > kLowestHandLine) {
    look.CardPitch = PitchOfHandRow(look.HandWork, r.HandLineY);
    if (look.CardPitch > 0) r.PitchSource = "hand row";
  }
  if (look.Jokers.RefGlyphHeight <= 0 && options.RefGlyphHeight > 0) {
    look.Jokers.RefGlyphHeight = options.RefGlyphHeight;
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
  const WindowHandle window = desktop.Screen().AddWindow(*window_rect);
  desktop.Screen().SetWindowPainter(
      window, [&picture, at = *window_rect](const Rect& area, PixelImage& out) {
        Blit(picture, out, -(at.Left + area.Left), -(at.Top + area.Top));
      });

  Rect game_rect;
  if (!FindWindow(desktop, game_rect, r)) return r;
  Look look;

  // The fast tick: the dealt hand, then the landlord's cards.
  CaptureHandStrip(desktop, game_rect, look.HandStrip, look.HandWork);
  BinarizeBitmap(look.HandWork);
  ReadHand(look, r);
  TakeEarlierLooks(look, options, r);
  ReadLandlord(look, r);

  // The slow tick.
  CaptureTableStrip(desktop, game_rect, look.TableStrip, look.TableWork);
  BinarizeBitmap(look.TableWork);
  ReadPlays(look, r);

  r.CardPitch = look.CardPitch;
  r.RefGlyphHeight = look.Jokers.RefGlyphHeight;
  return r;
}

}  // namespace qv::inspect
