#include "testing/table/game_table.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>

#include "capture/strips.h"
#include "testing/glyphs/glyph_set.h"
#include "testing/table/table_colours.h"
#include "tracking/regions.h"

namespace qv::table {

// ---------------------------------------------------------------------------
// Geometry

TableGeometry TableGeometry::For(int width, int height) {
  TableGeometry g;
  g.Width = width;
  g.Height = height;
  // The widest glyph (15 pixels) 2 pixels right of the border and one white
  // column after it inside the glyph box: 19 pixels at least.
  g.CardPitch = std::max(width * 25 / 1000, 19);
  // 64 pixels make a raised card's top border a top line (61 pairs in a
  // row); narrow cards keep long plays clear of the other side's region.
  g.CardWidth = std::max(width * 85 / 1000, 64);
  g.HandCardHeight = height * 20 / 100;
  g.PlayCardHeight = height * 13 / 100;
  g.GlyphSize = height < 700 ? 16 : 18;

  g.HandStrip = HandStripRect(Rect{0, 0, width, height});
  g.TableStrip = TableStripRect(Rect{0, 0, width, height});

  g.HandTop = g.HandStrip.Top + 55;
  g.RaisedTop = g.HandTop - 40;
  g.HandCentreX = width * 54 / 100;
  g.TableTop = g.TableStrip.Top + 14;
  const int table_width = g.TableStrip.Right - g.TableStrip.Left;
  g.LeftPlayX = g.TableStrip.Left + table_width * 6 / 100;
  g.RightPlayEnd = g.TableStrip.Right - 30 + 1;
  g.UserPlayTop = height * 57 / 100;
  return g;
}

int TableGeometry::MaxPlayCards() const {
  const int strip_width = TableStrip.Right - TableStrip.Left;
  const int right_region = regions::RightPlayOuter(strip_width, 0).Left;
  const int left_region_end = regions::LeftPlayOuter(strip_width, 0).Right;
  int n = 20;
  // The left play's last right border must lie left of the right region.
  while (n > 1 &&
         LeftPlayX - TableStrip.Left + (n - 1) * CardPitch + CardWidth - 1 >= right_region) {
    --n;
  }
  // The right play's first left border must lie right of the left region.
  while (n > 1 &&
         RightPlayEnd - TableStrip.Left - CardWidth - (n - 1) * CardPitch <= left_region_end) {
    --n;
  }
  return n;
}

int TableGeometry::FannedCardX(int centre, int n, int i) const {
  const int span = (n - 1) * CardPitch + CardWidth;
  return centre - span / 2 + i * CardPitch;
}

// ---------------------------------------------------------------------------
// Cards

int Strength(int rank) {
  if (rank == 14 || rank == 15) return rank;
  if (rank == 1) return 12;
  if (rank == 2) return 13;
  return rank - 2;
}

void SortForDisplay(std::vector<Card>& cards) {
  std::stable_sort(cards.begin(), cards.end(), [](const Card& a, const Card& b) {
    if (Strength(a.Rank) != Strength(b.Rank)) return Strength(a.Rank) > Strength(b.Rank);
    return a.Suit < b.Suit;
  });
}

std::vector<Card> FullDeck() {
  std::vector<Card> deck;
  for (int rank = 1; rank <= 13; ++rank) {
    for (int suit = 0; suit < 4; ++suit)
      deck.push_back(Card{rank, suit});
  }
  deck.push_back(Card{kBlackJokerCard, 4});
  deck.push_back(Card{kRedJokerCard, 4});
  return deck;
}

std::vector<Card> ShuffledDeck(std::uint64_t seed) {
  std::vector<Card> deck = FullDeck();
  std::mt19937_64 rng(seed);
  std::shuffle(deck.begin(), deck.end(), rng);
  return deck;
}

Truth FreshTruth() {
  return FreshTallyColumns();
}

// ---------------------------------------------------------------------------
// Rounds

namespace {

using Rng = std::mt19937_64;

int Uniform(Rng& rng, int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(rng);
}

class PlayChooser {
 public:
  PlayChooser(const std::vector<Card>& hand, Rng& rng, int max_cards)
      : hand_(hand), rng_(rng), max_cards_(max_cards) {
    for (const Card& c : hand)
      by_strength_[Strength(c.Rank)].push_back(c);
  }

  std::vector<Card> Choose() {
    const int n = static_cast<int>(hand_.size());
    // Now and then a player lays down the whole rest of the hand at once
    // (it ends the round): the long plays, up to 20 cards.
    if (n <= max_cards_ && Uniform(rng_, 0, 99) < (n <= 6 ? 30 : 4)) return Dump();
    for (int attempt = 0; attempt < 30; ++attempt) {
      std::vector<Card> play;
      switch (Uniform(rng_, 0, 9)) {
        case 0:
          play = Single();
          break;
        case 1:
          play = Group(2, 0);
          break;
        case 2:
          play = Group(3, 0);
          break;
        case 3:
          play = Group(3, 1);
          break;
        case 4:
          play = Group(3, 2);
          break;
        case 5:
          play = Straight(1, 5);
          break;
        case 6:
          play = Straight(2, 3);
          break;
        case 7:
          play = Airplane();
          break;
        case 8:
          play = Group(4, 0);
          break;
        default:
          play = Rocket();
          break;
      }
      if (!play.empty() && static_cast<int>(play.size()) <= max_cards_) return play;
    }
    return Single();
  }

 private:
  std::vector<Card> Take(int strength, int count) {
    const auto& cards = by_strength_[strength];
    return std::vector<Card>(cards.begin(), cards.begin() + count);
  }

  std::vector<int> StrengthsWith(int count, bool allow_jokers = false) {
    std::vector<int> found;
    for (const auto& [strength, cards] : by_strength_) {
      if (!allow_jokers && strength >= 14) continue;
      if (static_cast<int>(cards.size()) >= count) found.push_back(strength);
    }
    return found;
  }

  std::vector<Card> Single() {
    const Card c = hand_[Uniform(rng_, 0, static_cast<int>(hand_.size()) - 1)];
    return {c};
  }

  std::vector<Card> Dump() {
    std::vector<Card> all = hand_;
    SortForDisplay(all);
    // Jokers lead a dump (the client sorts them first), so a joker never
    // stands among the kicker-like middle of a long play.
    return all;
  }

  // `size` cards of one rank plus a kicker group of `kicker` cards (0, 1 or 2).
  std::vector<Card> Group(int size, int kicker) {
    auto mains = StrengthsWith(size);
    if (mains.empty()) return {};
    const int main = mains[Uniform(rng_, 0, static_cast<int>(mains.size()) - 1)];
    std::vector<Card> play = Take(main, size);
    if (kicker > 0) {
      auto kickers = StrengthsWith(kicker);
      kickers.erase(std::remove(kickers.begin(), kickers.end(), main), kickers.end());
      if (kickers.empty()) return {};
      const int k = kickers[Uniform(rng_, 0, static_cast<int>(kickers.size()) - 1)];
      auto kick = Take(k, kicker);
      play.insert(play.end(), kick.begin(), kick.end());
    }
    return play;
  }

  // A run of `width`-card groups over consecutive strengths 3..A, at least
  // `min_length` long, shown from its highest group down.
  std::vector<Card> Straight(int width, int min_length) {
    std::vector<std::pair<int, int>> runs;  // first strength, length
    int start = 0, length = 0;
    for (int s = 1; s <= 13; ++s) {
      const bool ok = s <= 12 && static_cast<int>(by_strength_[s].size()) >= width;
      if (ok) {
        if (length == 0) start = s;
        ++length;
      } else {
        if (length >= min_length) runs.emplace_back(start, length);
        length = 0;
      }
    }
    if (runs.empty()) return {};
    const auto [first, run_length] = runs[Uniform(rng_, 0, static_cast<int>(runs.size()) - 1)];
    const int use = Uniform(rng_, min_length, run_length);
    const int from = first + Uniform(rng_, 0, run_length - use);
    std::vector<Card> play;
    for (int s = from + use - 1; s >= from; --s) {
      auto group = Take(s, width);
      play.insert(play.end(), group.begin(), group.end());
    }
    return play;
  }

  std::vector<Card> Airplane() {
    std::vector<Card> body = Straight(3, 2);
    if (body.empty()) return {};
    const int triples = static_cast<int>(body.size()) / 3;
    std::vector<int> used;
    for (const Card& c : body)
      used.push_back(Strength(c.Rank));
    std::vector<Card> kickers;
    for (const auto& [strength, cards] : by_strength_) {
      // The runs look strengths up by [], which leaves empty groups behind.
      if (strength >= 14 || cards.empty()) continue;
      if (std::find(used.begin(), used.end(), strength) != used.end()) continue;
      kickers.push_back(cards.front());
      if (static_cast<int>(kickers.size()) == triples) break;
    }
    if (static_cast<int>(kickers.size()) < triples) return body;
    // Kickers after the main group, lowest first.
    body.insert(body.end(), kickers.begin(), kickers.end());
    return body;
  }

  std::vector<Card> Rocket() {
    if (by_strength_[14].empty() || by_strength_[15].empty()) return {};
    return {by_strength_[15].front(), by_strength_[14].front()};
  }

  const std::vector<Card>& hand_;
  Rng& rng_;
  int max_cards_;
  std::map<int, std::vector<Card>> by_strength_;
};

void RemoveCards(std::vector<Card>& hand, const std::vector<Card>& cards) {
  for (const Card& c : cards) {
    auto it = std::find(hand.begin(), hand.end(), c);
    if (it != hand.end()) hand.erase(it);
  }
}

// Whether the left and the right play would come closer than one pitch.
bool PlaysCollide(const TableGeometry& g, int left_count, int right_count) {
  if (left_count == 0 || right_count == 0) return false;
  const int left_end = g.LeftPlayX + (left_count - 1) * g.CardPitch + g.CardWidth;
  const int right_start = g.RightPlayEnd - (right_count - 1) * g.CardPitch - g.CardWidth;
  return left_end + g.CardPitch > right_start;
}

// One round of a script being written: its events in the order they are
// made (sorted by time at the end), its clock, and the players' hands.
struct RoundScript {
  int Round = 0;
  std::int64_t T = 0;
  std::vector<Event> Events;
  std::array<std::vector<Card>, 3> Hands;

  void Emit(std::int64_t time, EventKind kind, Seat who, std::vector<Card> cards) {
    Events.push_back(Event{time, kind, who, std::move(cards), Round});
  }
};

// The deck shuffled and dealt 17 to each seat, the user's cards one at a
// time; the 3 cards left over are returned.
std::vector<Card> Deal(RoundScript& r, Rng& rng, const ScriptOptions& options) {
  std::vector<Card> deck = FullDeck();
  std::shuffle(deck.begin(), deck.end(), rng);
  for (int seat = 0; seat < 3; ++seat) {
    r.Hands[seat].assign(deck.begin() + seat * 17, deck.begin() + seat * 17 + 17);
  }
  for (int k = 0; k < 17; ++k) {
    r.Emit(r.T, k == 16 ? EventKind::kDealDone : EventKind::kDealCard, Seat::kUser,
           {r.Hands[0][k]});
    r.T += options.DealInterval;
  }
  return {deck.begin() + 51, deck.end()};
}

// After the bidding, the landlord takes the 3 extra cards, shown to all;
// raised in the user's hand when the user is landlord, then lowered. The
// landlord's seat.
int ChooseLandlord(RoundScript& r, Rng& rng, const ScriptOptions& options,
                   const std::vector<Card>& extra) {
  r.T += 2500;  // bidding
  const int landlord = options.Landlord >= 0 ? options.Landlord % 3 : Uniform(rng, 0, 2);
  r.Emit(r.T, EventKind::kLandlordChosen, static_cast<Seat>(landlord), extra);
  r.Hands[landlord].insert(r.Hands[landlord].end(), extra.begin(), extra.end());
  if (landlord == 0) {
    r.T += 2000;
    r.Emit(r.T, EventKind::kLandlordLowered, Seat::kUser, {});
  }
  r.T += 1000;
  return landlord;
}

// Turns from the landlord on, plays and passes, until a hand is empty, with
// the table's timing; the clock ends after the last play is cleared. The
// seat of the last player.
int PlayTurns(RoundScript& r, Rng& rng, const TableGeometry& tight, int landlord) {
  const int max_cards = tight.MaxPlayCards();
  std::array<std::int64_t, 3> cleared_at{-1, -1, -1};
  std::array<int, 3> lying{0, 0, 0};
  std::array<int, 3> clear_event{-1, -1, -1};
  int seat = landlord;
  int last_player = landlord;
  while (true) {
    const bool lead = last_player == seat;
    if (!lead && Uniform(rng, 0, 99) < 35) {
      r.Emit(r.T, EventKind::kPass, static_cast<Seat>(seat), {});
    } else {
      std::vector<Card> play = PlayChooser(r.Hands[seat], rng, max_cards).Choose();
      // The counter needs an empty look between two plays of one side:
      // the previous play is off the table 600 ms before the next one.
      if (cleared_at[seat] > r.T - 600) {
        cleared_at[seat] = r.T - 600;
        r.Events[clear_event[seat]].Time = cleared_at[seat];
      }
      // Left and right plays never run into each other: the new play waits
      // until the other side's play is gone.
      if (seat != 0) {
        const int other = seat == 1 ? 2 : 1;
        const int left = seat == 2 ? static_cast<int>(play.size()) : lying[2];
        const int right = seat == 1 ? static_cast<int>(play.size()) : lying[1];
        if (cleared_at[other] > r.T && PlaysCollide(tight, left, right)) {
          r.T = cleared_at[other] + 400;
        }
      }
      RemoveCards(r.Hands[seat], play);
      lying[seat] = static_cast<int>(play.size());
      r.Emit(r.T, EventKind::kPlay, static_cast<Seat>(seat), play);
      cleared_at[seat] = r.T + Uniform(rng, 1000, 3000);
      clear_event[seat] = static_cast<int>(r.Events.size());
      r.Emit(cleared_at[seat], EventKind::kPlayCleared, static_cast<Seat>(seat), {});
      last_player = seat;
      if (r.Hands[seat].empty()) break;
    }
    seat = (seat + 1) % 3;
    r.T += Uniform(rng, 1000, 1800);
  }
  r.T = std::max({r.T, cleared_at[0], cleared_at[1], cleared_at[2]}) + 500;
  return last_player;
}

}  // namespace

std::vector<Event> MakeScript(std::uint64_t seed, const ScriptOptions& options) {
  Rng rng(seed);
  std::vector<Event> script;
  const TableGeometry tight = TableGeometry::For(options.TableWidth, options.TableHeight);
  std::int64_t t = 0;

  for (int round = 0; round < options.Rounds; ++round) {
    RoundScript r;
    r.Round = round;
    r.T = t;
    r.Emit(r.T, EventKind::kClearTable, Seat::kUser, {});
    r.T += 1500;
    const std::vector<Card> extra = Deal(r, rng, options);
    const int landlord = ChooseLandlord(r, rng, options, extra);
    const int last_player = PlayTurns(r, rng, tight, landlord);
    r.Emit(r.T, EventKind::kRoundOver, static_cast<Seat>(last_player), {});
    r.T += 1500;
    std::stable_sort(r.Events.begin(), r.Events.end(),
                     [](const Event& a, const Event& b) { return a.Time < b.Time; });
    script.insert(script.end(), r.Events.begin(), r.Events.end());
    t = r.T;
  }
  script.push_back(Event{t, EventKind::kClearTable, Seat::kUser, {}, options.Rounds});
  return script;
}

bool ExpectSettledBefore(const std::vector<Event>& script, std::size_t i) {
  if (i == 0 || i >= script.size()) return false;
  const Event& done = script[i - 1];
  if (done.Kind == EventKind::kDealCard || done.Kind == EventKind::kClearTable) return false;
  return script[i].Time - done.Time > 600;
}

// ---------------------------------------------------------------------------
// The table

GameTable::GameTable(int width, int height) : geometry_(TableGeometry::For(width, height)) {}

void GameTable::Resize(int width, int height) {
  geometry_ = TableGeometry::For(width, height);
  Invalidate();
}

void GameTable::Apply(const Event& event) {
  Invalidate();
  std::vector<Card>* play = event.Who == Seat::kLeft    ? &LeftPlay
                            : event.Who == Seat::kRight ? &RightPlay
                                                        : &UserPlay;
  switch (event.Kind) {
    case EventKind::kClearTable:
      Hand.clear();
      RaisedIndices.clear();
      LeftPlay.clear();
      RightPlay.clear();
      UserPlay.clear();
      LandlordCards.clear();
      LandlordShown = false;
      break;
    case EventKind::kDealCard:
      if (Hand.empty()) truth_ = FreshTruth();
      Hand.insert(Hand.end(), event.Cards.begin(), event.Cards.end());
      SortForDisplay(Hand);
      break;
    case EventKind::kDealDone:
      Hand.insert(Hand.end(), event.Cards.begin(), event.Cards.end());
      SortForDisplay(Hand);
      truth_ = FreshTruth();
      for (const Card& c : Hand)
        --truth_.Unseen[c.Rank - 1];
      break;
    case EventKind::kLandlordChosen:
      LandlordCards = event.Cards;
      LandlordShown = true;
      if (event.Who == Seat::kUser) {
        Hand.insert(Hand.end(), event.Cards.begin(), event.Cards.end());
        SortForDisplay(Hand);
        RaisedIndices.clear();
        for (const Card& c : event.Cards) {
          RaisedIndices.push_back(
              static_cast<int>(std::find(Hand.begin(), Hand.end(), c) - Hand.begin()));
          --truth_.Unseen[c.Rank - 1];
        }
      }
      break;
    case EventKind::kLandlordLowered:
      RaisedIndices.clear();
      break;
    case EventKind::kPlay:
      *play = event.Cards;
      if (event.Who == Seat::kUser) {
        RemoveCards(Hand, event.Cards);
      } else {
        for (const Card& c : event.Cards) {
          --truth_.Unseen[c.Rank - 1];
          auto& side = event.Who == Seat::kLeft ? truth_.Left : truth_.Right;
          ++side[c.Rank - 1];
        }
      }
      break;
    case EventKind::kPlayCleared:
      play->clear();
      break;
    case EventKind::kPass:
    case EventKind::kRoundOver:
      break;
  }
}

// ---------------------------------------------------------------------------
// Drawing

namespace {

void DrawCard(PixelImage& image, int x, int y, int width, int height, const Card& card,
              int glyph_size, bool tiny_glyph) {
  // Face and border, the two top corners cut by one pixel so the left and
  // right borders start two rows under the top border.
  image.FillRect(x + 1, y + 1, x + width - 1, y + height - 1, kWhite);
  image.FillRect(x + 1, y, x + width - 1, y + 1, kCardBorder);
  image.FillRect(x + 1, y + height - 1, x + width - 1, y + height, kCardBorder);
  image.FillRect(x, y + 2, x + 1, y + height - 1, kCardBorder);
  image.FillRect(x + width - 1, y + 2, x + width, y + height - 1, kCardBorder);
  image.SetPixel(x + 1, y + 1, kWhite);

  const InkColour ink = card.Red() ? InkColour::kRed : InkColour::kBlack;
  const int gx = x + 2;
  const int gy = y + 4;
  if (tiny_glyph) {
    // A smudge of 4 x 8 pixels: a glyph box too small to be read.
    image.FillRect(gx, gy, gx + 4, gy + 8, card.Red() ? kRedInk : kBlackInk);
    return;
  }
  DrawGlyphAt(image, gx, gy, card.Rank, ink, glyph_size);
  // The suit pip: a small diamond under the glyph, one blank row between.
  if (card.Rank <= 13) {
    const int py = gy + GlyphHeight(card.Rank, glyph_size) + 2;
    const Colour ink_colour = card.Red() ? kRedInk : kBlackInk;
    for (int row = 0; row < 5; ++row) {
      const int half = row < 3 ? row : 4 - row;
      image.FillRect(gx + 3 - half, py + row, gx + 4 + half, py + row + 1, ink_colour);
    }
  }
}

void DrawCardBack(PixelImage& image, int x, int y, int width, int height) {
  image.FillRect(x, y, x + width, y + height, kCardBorder);
  image.FillRect(x + 1, y + 1, x + width - 1, y + height - 1, kWhite);
  image.FillRect(x + 3, y + 3, x + width - 3, y + height - 3, kCardBack);
}

void DrawDisc(PixelImage& image, int cx, int cy, int radius, Colour colour) {
  for (int y = -radius; y <= radius; ++y) {
    for (int x = -radius; x <= radius; ++x) {
      if (x * x + y * y <= radius * radius) image.SetPixel(cx + x, cy + y, colour);
    }
  }
}

}  // namespace

void GameTable::Invalidate() {
  drawn_ = false;
}

void GameTable::Draw(PixelImage& window) const {
  const TableGeometry& g = geometry_;
  window.SetSize(g.Width, g.Height, kTableGreen);
  window.FillRect(0, 0, g.Width, g.CaptionHeight, kCaptionBlue);
  window.FillRect(0, g.CaptionHeight, g.Width, g.CaptionHeight + 30, kTableDarkGreen);

  // Opponents' avatars and card backs at the sides, outside both strips.
  const int avatar_y = g.Height * 28 / 100;
  DrawDisc(window, g.Width * 4 / 100, avatar_y, g.Width * 3 / 100, kAvatar);
  DrawDisc(window, g.Width * 96 / 100, avatar_y, g.Width * 3 / 100, kAvatar);
  DrawCardBack(window, g.Width * 1 / 100, avatar_y + 30, g.Width * 5 / 100, g.Height * 7 / 100);
  DrawCardBack(window, g.Width * 94 / 100, avatar_y + 30, g.Width * 5 / 100, g.Height * 7 / 100);

  // The landlord's three cards at the top: backs until the landlord is known.
  const int small_width = g.CardWidth * 6 / 10;
  const int small_height = g.Height * 10 / 100;
  const int top_y = g.CaptionHeight + 40;
  for (int i = 0; i < 3; ++i) {
    const int x = g.Width / 2 - small_width * 3 / 2 - 4 + i * (small_width + 4);
    if (LandlordShown && i < static_cast<int>(LandlordCards.size())) {
      DrawCard(window, x, top_y, small_width, small_height, LandlordCards[i], 16, false);
    } else if (!Hand.empty() || LandlordShown) {
      DrawCardBack(window, x, top_y, small_width, small_height);
    }
  }

  const int pitch = TablePitchOverride > 0 ? TablePitchOverride : g.CardPitch;
  // Opponents' plays, in the table strip.
  for (int i = 0; i < static_cast<int>(LeftPlay.size()); ++i) {
    DrawCard(window, g.LeftPlayX + i * pitch, g.TableTop, g.CardWidth, g.PlayCardHeight,
             LeftPlay[i], g.GlyphSize, i == TinyGlyphAtLeftSlot);
  }
  const int right_count = static_cast<int>(RightPlay.size());
  for (int i = 0; i < right_count; ++i) {
    const int x = g.RightPlayEnd - g.CardWidth - (right_count - 1 - i) * pitch;
    DrawCard(window, x, g.TableTop, g.CardWidth, g.PlayCardHeight, RightPlay[i], g.GlyphSize,
             false);
  }
  // The user's own play, between the strips.
  const int user_count = static_cast<int>(UserPlay.size());
  for (int i = 0; i < user_count; ++i) {
    DrawCard(window, g.FannedCardX(g.HandCentreX, user_count, i), g.UserPlayTop, g.CardWidth,
             g.PlayCardHeight, UserPlay[i], g.GlyphSize, false);
  }
  // The hand, each card over its left neighbour; raised cards stand higher.
  const int n = static_cast<int>(Hand.size());
  for (int i = 0; i < n; ++i) {
    const bool raised =
        std::find(RaisedIndices.begin(), RaisedIndices.end(), i) != RaisedIndices.end();
    DrawCard(window, g.FannedCardX(g.HandCentreX, n, i), raised ? g.RaisedTop : g.HandTop,
             g.CardWidth, g.HandCardHeight, Hand[i], g.GlyphSize, i == TinyGlyphAtHandSlot);
  }
}

void GameTable::DrawArea(const Rect& area, PixelImage& out) const {
  if (!drawn_) {
    Draw(cache_);
    drawn_ = true;
  }
  out.SetSize(area.Right - area.Left, area.Bottom - area.Top, kTableGreen);
  const int x0 = std::max(area.Left, 0);
  const int x1 = std::min(area.Right, cache_.Width());
  if (x0 >= x1) return;
  for (int y = std::max(area.Top, 0); y < std::min(area.Bottom, cache_.Height()); ++y) {
    const std::uint8_t* from = cache_.Row(y) + x0 * 3;
    std::copy(from, from + (x1 - x0) * 3, out.Row(y - area.Top) + (x0 - area.Left) * 3);
  }
}

std::string FormatColumns(const Truth& shown, const Truth& truth) {
  std::string text = "rank   left unseen right | truth: left unseen right\n";
  char line[128];
  for (const int rank : kDisplayRowCards) {
    const int k = TallySlotOf(rank);
    const bool differs = shown.Left[k] != truth.Left[k] || shown.Unseen[k] != truth.Unseen[k] ||
                         shown.Right[k] != truth.Right[k];
    std::snprintf(line, sizeof line, "%-5s %5d %6d %5d | %12d %6d %5d%s\n", CardName(rank),
                  shown.Left[k], shown.Unseen[k], shown.Right[k], truth.Left[k], truth.Unseen[k],
                  truth.Right[k], differs ? "   <-- differs" : "");
    text += line;
  }
  return text;
}

}  // namespace qv::table
