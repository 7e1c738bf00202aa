#include "tools/inspect/inspect.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "app/main_form.h"
#include "capture/capture.h"
#include "imaging/binarize.h"
#include "imaging/scanners.h"
#include "platform/sim_desktop.h"
#include "recognition/recognize.h"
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

// The first card of a run whose glyph box the readers turned down.
void GlyphProblem(const SlotArray& slots, int count, PartReading& part) {
  for (int i = 0; i < count; ++i) {
    const Rect& r = slots[i].GlyphRect;
    if (GlyphBoxTooSmall(r)) {
      part.RefusedSlot = i;
      part.RefusedGlyph = r;
      part.Problem = Format("card %d: glyph box %d x %d, too small (more than %d x %d needed)", i,
                            r.Right - r.Left, r.Bottom - r.Top, kMinGlyphSpan, kMinGlyphRise);
      return;
    }
  }
  part.Problem = "a glyph box too small";
}

void TakeEdges(const SlotArray& slots, int count, PartReading& part) {
  part.Edges.clear();
  for (int i = 0; i < std::min(count, kSlotCount); ++i)
    part.Edges.push_back(slots[i].EdgeX);
}

// The program's own RecognizeCards on the run, with a record of what it
// decided about each card; the per-card decisions must add up to its Tally.
void Recognise(TForm1& form, SlotArray& slots, int count, PartReading& part) {
  TrackingState& s = form.Tracker.State;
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

  std::vector<CardDecision> decisions;
  RecognizeCards(s, form.Img_MoBan_GuiYi.Picture, slots, count, &decisions);
  part.Tally = s.Tally;
  TallyCounts sum{};
  for (std::size_t i = 0; i < part.Cards.size() && i < decisions.size(); ++i) {
    CardReading& card = part.Cards[i];
    const CardDecision& decision = decisions[i];
    card.JokerTested = decision.JokerTested;
    card.Joker = decision.Joker;
    card.Scored = decision.Scored;
    card.Feature = decision.Feature;
    card.Score = decision.Score;
    card.Rank = decision.Card;
    if (card.Rank > 0) ++sum[static_cast<std::size_t>(TallySlotOf(card.Rank))];
  }
  part.TallyAgrees = sum == s.Tally && decisions.size() == part.Cards.size();
}

void ReadHand(TForm1& form, const PixelImage& strip, Reading& r) {
  TrackingState& s = form.Tracker.State;
  PartReading& part = r.Hand;
  const int n = form.Tracker.ReadDealtHand(strip);
  part.LineY = s.HandLineY;
  if (n == kDealtCards) {
    part.Read = true;
    TakeEdges(s.HandSlots, kDealtCards, part);
    Recognise(form, s.HandSlots, kDealtCards, part);
    return;
  }
  if (s.HandLineY <= kLowestHandLine) {
    part.Problem = s.HandLineY == 0 ? "no top line in the hand strip"
                                    : Format(
                                          "the hand's top line at row %d is too high "
                                          "(below row %d needed)",
                                          s.HandLineY, kLowestHandLine);
    return;
  }
  SlotArray scratch;
  const int edges = FindCardEdges(strip, regions::DealtEdges(strip.Width(), s.HandLineY), scratch);
  TakeEdges(scratch, edges, part);
  if (edges != kDealtCards) {
    part.Problem = Format("%d edges where %d are needed (under the top line at row %d)", edges,
                          kDealtCards, s.HandLineY);
    return;
  }
  GlyphProblem(s.HandSlots, kDealtCards, part);
}

void ReadLandlord(TForm1& form, const PixelImage& strip, Reading& r) {
  TrackingState& s = form.Tracker.State;
  PartReading& part = r.Landlord;
  const int hand_line = r.HandLineY;
  if (hand_line <= kLowestHandLine) {
    part.Problem = "no top line of the hand to look above";
    return;
  }
  if (form.Tracker.ReadBottomCards(strip, hand_line)) {
    part.Read = true;
    part.LineY = FindRowTopLine(strip, regions::LandlordTopLine(strip.Width(), hand_line));
    TakeEdges(s.HandSlots, kLandlordCards, part);
    Recognise(form, s.HandSlots, kLandlordCards, part);
    return;
  }
  part.LineY = FindRowTopLine(strip, regions::LandlordTopLine(strip.Width(), hand_line));
  if (part.LineY <= kLowestHandLine) {
    part.Problem = Format("no top line above the hand's line at row %d", hand_line);
    part.LineY = 0;
    return;
  }
  SlotArray scratch;
  const int edges =
      FindCardEdges(strip, regions::LandlordEdges(strip.Width(), part.LineY), scratch);
  TakeEdges(scratch, edges, part);
  if (edges != kLandlordCards) {
    part.Problem = Format("%d edges where %d are needed (under the top line at row %d)", edges,
                          kLandlordCards, part.LineY);
    return;
  }
  GlyphProblem(s.HandSlots, kLandlordCards, part);
}

// Both plays, looked at twice as two slow ticks would, so that a play whose
// size two looks agree on is read.
void ReadPlays(TForm1& form, const PixelImage& strip, Reading& r) {
  TrackingState& s = form.Tracker.State;
  s.TableLineY = FindRowTopLine(strip, regions::TableTopLine(strip.Width(), strip.Height()));
  r.TableLineY = s.TableLineY;
  r.Left.LineY = r.Right.LineY = s.TableLineY;
  if (s.TableLineY < kLowestTableLine) {
    r.Left.Problem = r.Right.Problem =
        s.TableLineY == 0 ? std::string("no top line in the table strip")
                          : Format(
                                "the table's top line at row %d is too high (row %d or below "
                                "needed)",
                                s.TableLineY, kLowestTableLine);
    return;
  }
  const int left_outer =
      FindOuterCardEdge(strip, regions::LeftPlayOuter(strip.Width(), s.TableLineY));
  const int right_outer =
      FindOuterCardEdge(strip, regions::RightPlayOuter(strip.Width(), s.TableLineY));
  r.Left.OuterEdge = left_outer;
  r.Right.OuterEdge = right_outer;
  if (s.CardPitch <= 0) {
    for (PartReading* part : {&r.Left, &r.Right}) {
      part->Problem = part->OuterEdge == 0
                          ? "no card at that end of the table's row"
                          : "no card pitch to follow the play by: no hand row in the picture";
    }
    return;
  }

  int left = 0, right = 0;
  for (int look = 0; look < 2; ++look) {
    left = form.Tracker.ReadLeftPlay(strip);
    right = form.Tracker.ReadRightPlay(strip);
  }
  const struct {
    PartReading& Part;
    SlotArray& Slots;
    int Count;
    int Traced;
  } sides[] = {{r.Left, s.LeftSlots, left, s.LeftCountSeen},
               {r.Right, s.RightSlots, right, s.RightCountSeen}};
  for (const auto& side : sides) {
    TakeEdges(side.Slots, side.Traced, side.Part);
    if (side.Part.OuterEdge == 0) {
      side.Part.Problem = "no card at that end of the table's row";
    } else if (side.Traced == 0) {
      side.Part.Problem =
          Format("no card edge traced from the outer card at column %d", side.Part.OuterEdge);
    } else if (side.Count == 0) {
      GlyphProblem(side.Slots, side.Traced, side.Part);
    }
  }
  // In the order of the slow tick: the left play, then the right.
  for (const auto& side : sides) {
    if (side.Count > 0) {
      side.Part.Read = true;
      Recognise(form, side.Slots, side.Count, side.Part);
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
bool FindWindow(SimDesktop& desktop, TrackingState& s, Reading& r) {
  bool window_seen = false;
  if (FindGameWindow(desktop, s.GameRect, &window_seen) == kNoWindow) {
    if (!window_seen) {
      const ScreenPoint centre = ScreenCentre(desktop);
      r.Problem = Format("no window under the screen centre (%d, %d)", centre.X, centre.Y);
    } else {
      r.Problem = Format(
          "the window under the screen centre is %d x %d: not of the accepted size (701..899 x "
          "601..799)",
          s.GameRect.Right - s.GameRect.Left, s.GameRect.Bottom - s.GameRect.Top);
    }
    return false;
  }
  r.WindowFound = true;
  r.Window = s.GameRect;
  r.HandStrip = HandStripRect(r.Window);
  r.TableStrip = TableStripRect(r.Window);
  return true;
}

// What the landlord's cards and the plays need of earlier looks: the hand's
// line, the pitch and the glyph height, from the dealt hand when it was read
// here, else from the hand row or the caller.
void TakeEarlierLooks(TrackingState& s, const Options& options, Reading& r) {
  r.HandLineY = r.Hand.Read ? s.HandLineY : LowestTopLine(s.HandWorkImage);
  if (s.CardPitch > 0) {
    r.PitchSource = "dealt hand";
  } else if (options.Pitch > 0) {
    s.CardPitch = options.Pitch;
    r.PitchSource = "given";
  } else if (r.HandLineY > kLowestHandLine) {
    s.CardPitch = PitchOfHandRow(s.HandWorkImage, r.HandLineY);
    if (s.CardPitch > 0) r.PitchSource = "hand row";
  }
  if (s.RefGlyphHeight <= 0 && options.RefGlyphHeight > 0) {
    s.RefGlyphHeight = options.RefGlyphHeight;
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
  const WindowHandle window = desktop.AddWindow(*window_rect);
  desktop.SetWindowPainter(window,
                           [&picture, at = *window_rect](const Rect& area, PixelImage& out) {
                             Blit(picture, out, -(at.Left + area.Left), -(at.Top + area.Top));
                           });

  // A main form that never shows its own window: the counter's window would
  // lie over the picture's top right.
  TForm1 form(desktop);
  form.Tracker.State.StartUp();
  TrackingState& s = form.Tracker.State;
  if (!FindWindow(desktop, s, r)) return r;

  // The fast tick: the dealt hand, then the landlord's cards.
  CaptureHandStrip(desktop, s.GameRect, form.Image1.Picture, s.HandWorkImage);
  BinarizeBitmap(s.HandWorkImage);
  ReadHand(form, s.HandWorkImage, r);
  TakeEarlierLooks(s, options, r);
  ReadLandlord(form, s.HandWorkImage, r);

  // The slow tick.
  CaptureTableStrip(desktop, s.GameRect, form.Image2.Picture, s.TableWorkImage);
  BinarizeBitmap(s.TableWorkImage);
  ReadPlays(form, s.TableWorkImage, r);

  r.CardPitch = s.CardPitch;
  r.RefGlyphHeight = s.RefGlyphHeight;
  return r;
}

}  // namespace qv::inspect
