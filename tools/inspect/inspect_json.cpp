/*
 * Builds the JSON report of one finished reading. Cards become objects, each part becomes a list
 * of them, and the reasons for unread parts are gathered in one separate object. Nothing is
 * measured or decided here: values are copied as the reading holds them, and null stands for what
 * was not obtained.
 */
#include "tools/inspect/inspect_json.h"

namespace qv::inspect {

namespace {

using nlohmann::json;

json RectJson(const Rect& r) {
  return json::array({r.Left, r.Top, r.Right, r.Bottom});
}

json CardJson(const CardReading& c) {
  json card = {{"slot", c.Slot},
               {"edge_x", c.EdgeX},
               {"glyph_rect", RectJson(c.GlyphRect)},
               {"glyph_size", json::array({c.GlyphWidth, c.GlyphHeight})},
               {"joker", c.Joker}};
  if (c.Scored) {
    card["features"] = c.Feature;
    // The length of the list follows kTemplateCount, whatever the size of the score array.
    card["scores"] = json(std::vector<int>(c.Score.begin(), c.Score.begin() + kTemplateCount));
  } else {
    // The keys stay, as null, so an unscored card can be told from one that scored zero.
    card["features"] = nullptr;
    card["scores"] = nullptr;
  }
  card["rank"] = c.Rank > 0 ? json(c.Rank) : json(nullptr);
  return card;
}

json PartJson(const PartReading& part) {
  json cards = json::array();
  // An unread part gives an empty list even if some cards were filled in before the reader
  // stopped.
  if (part.Read) {
    for (const CardReading& c : part.Cards)
      cards.push_back(CardJson(c));
  }
  return cards;
}

}  // namespace

nlohmann::json ToJson(const Reading& r) {
  json out = {{"hand", PartJson(r.Hand)},
              {"landlord", PartJson(r.Landlord)},
              {"left", PartJson(r.Left)},
              {"right", PartJson(r.Right)}};
  // Cards whose glyph was cut but that no template named.
  out["unnamed"] = {{"hand", r.Hand.Unnamed},
                    {"landlord", r.Landlord.Unnamed},
                    {"left", r.Left.Unnamed},
                    {"right", r.Right.Unnamed}};
  out["picture"] = {{"width", r.PictureWidth},
                    {"height", r.PictureHeight},
                    {"kind", r.Screen ? "screen" : "window"}};
  json problems = json::object();
  // Without a window, "strips" and "state" are absent and "window" is the sole problem listed.
  if (!r.WindowFound) {
    out["window"] = nullptr;
    problems["window"] = r.Problem;
  } else {
    out["window"] = RectJson(r.Window);
    out["strips"] = {{"hand", RectJson(r.HandStrip)}, {"table", RectJson(r.TableStrip)}};
    out["state"] = {{"hand_line", r.HandLineY},
                    {"table_line", r.TableLineY},
                    {"card_pitch", r.CardPitch},
                    {"pitch_from", r.PitchSource},
                    {"ref_glyph_height", r.RefGlyphHeight}};
    const std::pair<const char*, const PartReading*> parts[] = {
        {"hand", &r.Hand}, {"landlord", &r.Landlord}, {"left", &r.Left}, {"right", &r.Right}};
    for (const auto& [name, part] : parts) {
      // A part that simply shows nothing still gets its key, with an empty text.
      if (!part->Read) problems[name] = part->Problem;
    }
  }
  out["problems"] = problems;
  return out;
}

}  // namespace qv::inspect
