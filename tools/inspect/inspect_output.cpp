// The reading as text and as a marked-up picture.
#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "tools/inspect/inspect.h"

namespace qv::inspect {

namespace {

// The buffer bounds each piece to 511 characters and longer text is cut, so long rows are put
// together from several calls. The arguments go to snprintf unchanged: a std::string must be
// passed through c_str(), and each type must match its conversion.
std::string Format(const char* format, auto... args) {
  char text[512];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

// Prints the corners as stored, so Right and Bottom are inclusive for a glyph box but one past the
// end for the window and the strips.
std::string RectText(const Rect& r) {
  return Format("%d,%d..%d,%d", r.Left, r.Top, r.Right, r.Bottom);
}

// Right only for rectangles whose Right and Bottom are one past the end. An inclusive box of
// columns 10..19 would come out as 9 wide instead of 10, which is why glyph sizes are printed from
// GlyphWidth and GlyphHeight.
std::string SizeText(const Rect& r) {
  return Format("%d x %d", r.Right - r.Left, r.Bottom - r.Top);
}

// Returns 0 for a card that never took the template path, which a real score of 0 would look like;
// callers test Scored before showing it.
int BestScore(const CardReading& card) {
  if (!card.Scored) return 0;
  return *std::max_element(card.Score.begin(), card.Score.begin() + kTemplateCount);
}

std::string TallyText(const TallyCounts& tally) {
  std::string text;
  for (int rank = 1; rank <= 15; ++rank) {
    // The tally is indexed from 0 and ranks from 1, so rank 1 is entry 0 and the red joker, 15, is
    // entry 14.
    const int count = tally[static_cast<std::size_t>(rank - 1)];
    if (count > 0) text += Format(" %s x%d", CardName(rank), count);
  }
  return text.empty() ? " (none)" : text;
}

void AppendPart(std::string& out, const char* title, const PartReading& part, bool features) {
  if (!part.Read) {
    out += Format("%s: not read: %s\n", title, part.Problem.c_str());
    // Edges found before the reader stopped are still worth showing: they tell how far an unread
    // part got.
    if (!part.Edges.empty()) {
      out += "  edges found:";
      for (int x : part.Edges)
        out += Format(" %d", x);
      out += "\n";
    }
    return;
  }
  out += Format("%s: %zu cards, top line at row %d", title, part.Cards.size(), part.LineY);
  if (part.OuterEdge > 0) out += Format(", outer card at column %d", part.OuterEdge);
  out += "\n";
  out +=
      "  slot  edge  glyph box         size   joker  rank best |   A   2   3   4   5   6   7"
      "   8   9  10   J   Q   K\n";
  for (const CardReading& c : part.Cards) {
    // "-" means the joker test was not run on this card, "no" that it ran and found none.
    const char* joker = !c.JokerTested  ? "-"
                        : c.Joker == 14 ? "black"
                        : c.Joker == 15 ? "red"
                                        : "no";
    out +=
        Format("  %4d %5d  %-16s %2dx%-3d %-5s  %-4s", c.Slot, c.EdgeX,
               RectText(c.GlyphRect).c_str(), c.GlyphWidth, c.GlyphHeight, joker, CardName(c.Rank));
    // A card that was not scored, such as a recognised joker, ends its row before the score
    // columns.
    if (c.Scored) {
      out += Format(" %4d |", BestScore(c));
      for (int j = 0; j < kTemplateCount; ++j)
        out += Format(" %3d", c.Score[static_cast<std::size_t>(j)]);
    }
    // A card seen but not named is counted nowhere: it stands out.
    if (c.Rank == 0) out += Format("   <== NOT NAMED: no score above %d", kScoreThreshold);
    out += "\n";
    if (features && c.Scored) {
      static constexpr std::array<const char*, 4> kSides = {"left", "right", "top", "bottom"};
      for (int side = 0; side < 4; ++side) {
        out += Format("        %-6s", kSides[static_cast<std::size_t>(side)]);
        // The features lie side after side, ten each: side 2 (top) with k = 3 is feature 23.
        for (int k = 0; k < 10; ++k)
          out += Format(" %3d", c.Feature[static_cast<std::size_t>(side * 10 + k)]);
        out += "\n";
      }
    }
  }
  // This tally comes from the run as a whole, not from the rows above, so the two can be compared.
  out += "  tally:" + TallyText(part.Tally) + "\n";
  if (part.Unnamed > 0) {
    out += Format("  NOT NAMED: %d card%s, counted in no column\n", part.Unnamed,
                  part.Unnamed == 1 ? "" : "s");
  }
  if (!part.TallyAgrees) out += "  THE CARDS ABOVE DO NOT ADD UP TO THE TALLY OF THE RUN\n";
}

// ---- Annotation --------------------------------------------------------------

const Colour kStripColour = MakeColour(0, 200, 255);
const Colour kWindowColour = MakeColour(255, 255, 0);
const Colour kLineColour = MakeColour(255, 0, 255);
const Colour kEdgeColour = MakeColour(255, 140, 0);
const Colour kBoxColour = MakeColour(0, 220, 0);
const Colour kBadBoxColour = MakeColour(255, 0, 0);
const Colour kLabelBack = MakeColour(255, 255, 160);
const Colour kLabelInk = MakeColour(0, 0, 0);
const Colour kMissColour = MakeColour(200, 0, 0);

// 3 x 5 pixel characters, one string of 15 bits per character, row by row.
struct TinyChar {
  char Letter;
  const char* Rows;
};
// Each string holds five rows of three, '1' being ink: '7' is 111, 001, 010, 010, 010. DrawText
// takes entry 16, the '?', for characters not in the table, so new characters belong at the end,
// with the array size raised to match.
constexpr std::array<TinyChar, 19> kTinyFont = {{
    {'0', "111101101101111"}, {'1', "010110010010111"}, {'2', "111001111100111"},
    {'3', "111001111001111"}, {'4', "101101111001001"}, {'5', "111100111001111"},
    {'6', "111100111101111"}, {'7', "111001010010010"}, {'8', "111101111101111"},
    {'9', "111101111001111"}, {'A', "010101111101101"}, {'J', "001001001101111"},
    {'Q', "111101101111001"}, {'K', "101101110101101"}, {'B', "110101110101110"},
    {'R', "110101110101101"}, {'?', "111001011000010"}, {'-', "000000111000000"},
    {' ', "000000000000000"},
}};

// Each character takes 3 columns and a gap of 1, with no gap after the last: "10" is 2 * 4 - 1 = 7
// wide. Empty text is handled apart, as the formula would give -1.
int TextWidth(std::string_view text) {
  return text.empty() ? 0 : static_cast<int>(text.size()) * 4 - 1;
}

// x and y are the top left corner of the first character. Only ink pixels are set, so whatever
// lies behind shows through; DrawLabel lays a ground first.
void DrawText(PixelImage& image, int x, int y, std::string_view text, Colour ink) {
  for (char letter : text) {
    const auto it = std::find_if(kTinyFont.begin(), kTinyFont.end(),
                                 [letter](const TinyChar& c) { return c.Letter == letter; });
    const char* rows = it != kTinyFont.end() ? it->Rows : kTinyFont[16].Rows;
    for (int row = 0; row < 5; ++row) {
      for (int col = 0; col < 3; ++col) {
        if (rows[row * 3 + col] == '1') image.SetPixel(x + col, y + row, ink);
      }
    }
    x += 4;
  }
}

// The ground reaches one pixel beyond the text on all four sides. FillRect leaves out its right
// and bottom bounds, so text rows 30..34 get ground rows 29..35.
void DrawLabel(PixelImage& image, int x, int y, std::string_view text, Colour ink) {
  image.FillRect(x - 1, y - 1, x + TextWidth(text) + 1, y + 6, kLabelBack);
  DrawText(image, x, y, text, ink);
}

// Outline of an inclusive rectangle.
void DrawBox(PixelImage& image, int left, int top, int right, int bottom, Colour colour) {
  // The + 1 on the far sides is there because FillRect stops before its right and bottom bounds,
  // while this rectangle includes them.
  image.FillRect(left, top, right + 1, top + 1, colour);
  image.FillRect(left, bottom, right + 1, bottom + 1, colour);
  image.FillRect(left, top, left + 1, bottom + 1, colour);
  image.FillRect(right, top, right + 1, bottom + 1, colour);
}

// Positions in a part are strip pixels; adding the strip's corner turns them into picture pixels.
// The strip passed must therefore be the one the part was read from: the hand strip for the hand
// and the landlord's cards, the table strip for the plays.
void DrawPart(PixelImage& image, const Rect& strip, const PartReading& part) {
  const int ox = strip.Left;
  const int oy = strip.Top;
  if (part.LineY > 0) {
    // Drawn one row above the top line, so the row's first pixels stay visible.
    image.FillRect(ox, oy + part.LineY - 1, strip.Right, oy + part.LineY, kLineColour);
  }
  const int line = part.LineY;
  for (int x : part.Edges)
    image.FillRect(ox + x, oy + line + 5, ox + x + 1, oy + line + 41, kEdgeColour);
  if (part.OuterEdge > 0) {
    // A 3 x 3 mark centred on the outer card's border column, level with the upper end of the edge
    // lines.
    image.FillRect(ox + part.OuterEdge - 1, oy + line + 5, ox + part.OuterEdge + 2, oy + line + 8,
                   kEdgeColour);
  }
  for (const CardReading& c : part.Cards) {
    const Rect& g = c.GlyphRect;
    // The box is one pixel larger than the glyph on each side, so it frames the glyph without
    // covering its pixels.
    DrawBox(image, ox + g.Left - 1, oy + g.Top - 1, ox + g.Right + 1, oy + g.Bottom + 1,
            kBoxColour);
    // Rank over the best score, just above the row's top line.
    const std::string rank = CardName(c.Rank);
    const int x = ox + c.EdgeX + 2;
    // Leaves room for two labels above the row. With the top line at 60, the rank's ground covers
    // rows 44..50 and the score's 51..57, clear of the line drawn at row 59. Changing the 15 or
    // the 7 below can make them overlap.
    const int y = oy + line - 15;
    DrawLabel(image, x, y, rank, c.Rank == 0 ? kMissColour : kLabelInk);
    if (c.Scored) DrawLabel(image, x, y + 7, std::to_string(BestScore(c)), kLabelInk);
  }
}

// The glyph box that stopped a reading.
void DrawRefusedBox(PixelImage& image, const Rect& strip, const PartReading& part) {
  // Slot 0 is a real slot, so a negative number marks that no box was turned down.
  if (part.RefusedSlot < 0) return;
  const Rect& g = part.RefusedGlyph;
  DrawBox(image, strip.Left + g.Left - 1, strip.Top + g.Top - 1, strip.Left + g.Right + 1,
          strip.Top + g.Bottom + 1, kBadBoxColour);
}

}  // namespace

// Without a window the text ends after the reason, since the strips, the state and the parts have
// nothing to show.
std::string FormatReading(const Reading& r, bool features) {
  std::string out = Format("picture: %d x %d, %s\n", r.PictureWidth, r.PictureHeight,
                           r.Screen ? "a whole screen" : "a game window");
  if (!r.WindowFound) {
    out += "no game window: " + r.Problem + "\n";
    return out;
  }
  out += Format("game window: %s (%s)\n", RectText(r.Window).c_str(), SizeText(r.Window).c_str());
  out += Format("hand strip: %s (%s), table strip: %s (%s)\n", RectText(r.HandStrip).c_str(),
                SizeText(r.HandStrip).c_str(), RectText(r.TableStrip).c_str(),
                SizeText(r.TableStrip).c_str());
  out += Format("card pitch: %d (%s), reference glyph height: %d, hand line: %d, table line: %d\n",
                r.CardPitch, r.PitchSource.empty() ? "none" : r.PitchSource.c_str(),
                r.RefGlyphHeight, r.HandLineY, r.TableLineY);
  out += "(edges, lines and glyph boxes are in strip pixels)\n\n";
  AppendPart(out, "dealt hand", r.Hand, features);
  AppendPart(out, "landlord's cards", r.Landlord, features);
  AppendPart(out, "left play", r.Left, features);
  AppendPart(out, "right play", r.Right, features);
  return out;
}

// Draws on a copy and leaves the caller's picture as it was. With no window found, the copy is
// returned unmarked.
PixelImage Annotate(const PixelImage& picture, const Reading& r) {
  PixelImage image = picture;
  if (!r.WindowFound) return image;
  if (r.Screen) {
    // Window and strips end one past their last pixel and DrawBox takes inclusive corners, hence
    // the - 1: a strip from 0 to 100 is outlined at columns 0 and 99.
    DrawBox(image, r.Window.Left, r.Window.Top, r.Window.Right - 1, r.Window.Bottom - 1,
            kWindowColour);
  }
  for (const Rect& strip : {r.HandStrip, r.TableStrip})
    DrawBox(image, strip.Left, strip.Top, strip.Right - 1, strip.Bottom - 1, kStripColour);
  // The landlord's cards reuse the hand's slots: draw them after the hand, so
  // that both show when a picture has both.
  DrawPart(image, r.HandStrip, r.Hand);
  DrawPart(image, r.HandStrip, r.Landlord);
  DrawPart(image, r.TableStrip, r.Left);
  DrawPart(image, r.TableStrip, r.Right);
  // Refused boxes come last, so that no line, edge or label of a part covers them.
  DrawRefusedBox(image, r.HandStrip, r.Hand);
  DrawRefusedBox(image, r.HandStrip, r.Landlord);
  DrawRefusedBox(image, r.TableStrip, r.Left);
  DrawRefusedBox(image, r.TableStrip, r.Right);
  return image;
}

}  // namespace qv::inspect
