// The counter's reading of one screenshot, step by step: what the ticks
// find in that picture (strips, top lines, card edges, glyph boxes) and what
// recognition makes of every card (joker tests, the 40 features, the 13
// scores and the decision). The reading is made of the program's own ticks:
// a round tracker on a simulated desktop that shows the picture, each strip
// copied whole, and the reports its ticks return.
//
// The picture is shown to the ticks of a round one state after another.
// What the ticks carry from earlier ticks is taken from the same picture:
// - The fast tick before the deal reads the dealt hand (17 cards or
//   nothing); it gives the hand's top line, the card pitch and the reference
//   glyph height, as in a round. Its new-round check does not fire.
// - The fast tick after the deal reads the landlord's cards with the hand's
//   top line. When the picture shows no readable dealt hand (the landlord's
//   3 cards stand raised in a hand of 20), the line is the lowest top line
//   of the hand's row.
// - The card pitch, when no dealt hand was read, is the commonest gap between
//   neighbouring card edges of the hand row (or the caller's).
// - A play counts when two slow ticks agree on its size: the slow tick runs
//   twice, so a play is settled at once.
// - The joker test compares glyphs with the dealt hand's glyph height, 0 (no
//   joker test) when no hand was read, unless the caller gives one.
// - Jokers found count across the parts in the order hand, landlord's cards,
//   left play, right play, as they do in a round.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "imaging/pixel_image.h"
#include "recognition/features.h"
#include "recognition/recognize.h"
#include "tracking/card_readers.h"

namespace qv::inspect {

struct CardReading {
  int Slot = 0;
  // Strip coordinates, as the program keeps them.
  int EdgeX = 0;
  Rect GlyphRect;      // inclusive
  int GlyphWidth = 0;  // after the crop to ink
  int GlyphHeight = 0;
  bool JokerTested = false;
  int Joker = 0;        // kBlackJokerCard, kRedJokerCard or 0
  bool Scored = false;  // took the template path
  Features Feature{};
  Scores Score{};
  int Rank = 0;  // the card index counted (recognition/ranks.h); 0 when nothing matched
};

struct PartReading {
  bool Read = false;
  // Why nothing was read, in plain words; empty when read, or when the part
  // simply shows nothing (no play on that side).
  std::string Problem;
  // Where the reader stopped (ReadStep::kRead when the run was read).
  ReadStep Step = ReadStep::kTopLine;
  int LineY = 0;           // top line of the row, strip rows
  int OuterEdge = 0;       // plays: the outer card's left border
  std::vector<int> Edges;  // card edges found, strip columns
  std::vector<CardReading> Cards;
  // The glyph box that the readers turned down, when that stopped the run.
  int RefusedSlot = -1;
  Rect RefusedGlyph;
  // The tally that RecognizeCards leaves for the whole run, and whether the
  // per-card decisions add up to it.
  TallyCounts Tally{};
  bool TallyAgrees = true;
  // Cards whose glyph was cut but not named.
  int Unnamed = 0;

  std::vector<int> Ranks() const;
};

struct Reading {
  int PictureWidth = 0;
  int PictureHeight = 0;
  bool Screen = false;  // a whole screen rather than a window

  bool WindowFound = false;
  Rect Window;          // outer rectangle in picture (screen) coordinates
  Rect HandStrip;       // picture coordinates, Right/Bottom one past
  Rect TableStrip;      // picture coordinates, Right/Bottom one past
  std::string Problem;  // when no window was found

  int HandLineY = 0;  // the line the landlord's cards were read above
  int CardPitch = 0;
  std::string PitchSource;  // "dealt hand", "hand row", "given" or ""
  int RefGlyphHeight = 0;
  int TableLineY = 0;

  PartReading Hand, Landlord, Left, Right;

  bool AnyRead() const { return Hand.Read || Landlord.Read || Left.Read || Right.Read; }
};

struct Options {
  // The game window's outer rectangle on a whole-screen picture, as the
  // window manager would report it.
  std::optional<Rect> Window;
  // State of earlier looks, used only where the picture gives none.
  int Pitch = 0;
  int RefGlyphHeight = 0;
};

// A picture of an accepted window size is a window; any other is a screen.
bool IsWindowPicture(int width, int height);

Reading Inspect(const PixelImage& picture, const Options& options = {});

// A readable table of the whole reading; with `features`, each scored card's
// 40 features under it.
std::string FormatReading(const Reading& reading, bool features = false);

// The picture with the strips, lines, edges and glyph boxes drawn on it, and
// each card's rank and best score beside its glyph.
PixelImage Annotate(const PixelImage& picture, const Reading& reading);

}  // namespace qv::inspect
