// Controller profiles and button glyphs.
#include "game/hud/pad_ui.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "game/hud/hud_canvas.h"
#include "platform/input/input.h"

namespace velmora {

namespace {

// Picks a controller profile and draws its glyphs: single buttons, stick motions and a whole pad
// with labels beside it. resolve turns a stored "auto" into a profile by looking at the connected
// pads, and the drawing methods that take a profile call it themselves, so they accept stored and
// resolved names alike. A "keyboard" result gets key caps from glyph but borrows the xbox layout
// in label and pad. The labels come from constant tables matched by position, so the order of a
// row must follow its list of keys.
constexpr Color SWITCH_GREY{0.85f, 0.85f, 0.85f, 1.f};
constexpr Color GENERIC_GREY{0.75f, 0.75f, 0.8f, 1.f};

struct FaceRow {
    std::string_view profile;
    std::array<PadUi::Face, 4> faces;   // south, east, west, north
};
// face pairs entry i with FACE_POS[i]. The rows go by place on the pad and not by letter, so south
// is A on xbox but B on switch.
constexpr std::array<FaceRow, 4> FACE = {{
    {"xbox", {{{"A", {0.35f, 0.75f, 0.25f, 1.f}}, {"B", {0.85f, 0.2f, 0.2f, 1.f}}, {"X", {0.2f, 0.45f, 0.9f, 1.f}},
               {"Y", {0.95f, 0.75f, 0.15f, 1.f}}}}},
    {"playstation",
     {{{"\u2715", {0.45f, 0.6f, 0.95f, 1.f}}, {"\u25CB", {0.95f, 0.35f, 0.4f, 1.f}},
       {"\u25A1", {0.9f, 0.5f, 0.8f, 1.f}}, {"\u25B3", {0.3f, 0.8f, 0.65f, 1.f}}}}},
    {"switch", {{{"B", SWITCH_GREY}, {"A", SWITCH_GREY}, {"Y", SWITCH_GREY}, {"X", SWITCH_GREY}}}},
    {"generic", {{{"1", GENERIC_GREY}, {"2", GENERIC_GREY}, {"3", GENERIC_GREY}, {"4", GENERIC_GREY}}}},
}};

// Entry i names column i of every SHOULDER row, so a new key needs a label at the same place in
// all four.
constexpr std::array<std::string_view, 8> SHOULDER_KEYS = {"lb", "rb", "lt", "rt", "ls", "rs", "start", "back"};
struct ShoulderRow {
    std::string_view profile;
    std::array<std::string_view, 8> labels;
};
constexpr std::array<ShoulderRow, 4> SHOULDER = {{
    {"xbox", {"LB", "RB", "LT", "RT", "LS", "RS", "MENU", "VIEW"}},
    {"playstation", {"L1", "R1", "L2", "R2", "L3", "R3", "OPTIONS", "SHARE"}},
    {"switch", {"L", "R", "ZL", "ZR", "LS", "RS", "+", "\u2212"}},
    {"generic", {"L1", "R1", "L2", "R2", "L3", "R3", "START", "SELECT"}},
}};

// A keyboard has no row in the tables and no pad picture, so it uses those of xbox.
std::string pad_of(std::string_view resolved) {
    return resolved == "keyboard" ? std::string("xbox") : std::string(resolved);
}

std::string upper(std::string_view s) {
    std::string o(s);
    // The cast matters: toupper is undefined for a negative char, which bytes of UTF-8 text can
    // be.
    for (char& ch : o) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return o;
}

}  // namespace

// A profile that is not listed is shown in capitals.
std::string PadUi::profile_name(std::string_view profile) {
    for (size_t i = 0; i < PROFILES.size(); ++i)
        if (PROFILES[i] == profile) return std::string(PROFILE_NAMES[i]);
    return upper(profile);
}

std::string PadUi::action_name(std::string_view action) {
    for (const auto& [a, n] : ACTION_NAMES)
        if (a == action) return std::string(n);
    return upper(action);
}

// The first group that matches wins, so the order counts: a name holding both "pro controller" and
// "xbox" becomes switch. The name is lowered first, so the search words must be lower case. A pad
// that reports no name is treated as a keyboard.
std::string PadUi::detect(std::string_view joy_name) {
    std::string n(joy_name);
    for (char& ch : n) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (n.empty()) return "keyboard";
    auto any = [&n](std::initializer_list<std::string_view> keys) {
        for (std::string_view k : keys)
            if (n.find(k) != std::string::npos) return true;
        return false;
    };
    if (any({"playstation", "dualsense", "dualshock", "sony", "ps4", "ps5", "ps3"})) return "playstation";
    if (any({"nintendo", "switch", "pro controller", "joy-con"})) return "switch";
    if (any({"xbox", "xinput", "microsoft", "x-box"})) return "xbox";
    return "generic";
}

// Only "auto" looks at the input; any other name is returned unchecked. Of several pads only the
// first one listed decides.
std::string PadUi::resolve(std::string_view profile, const Input* input) {
    if (profile != "auto") return std::string(profile);
    if (!input) return "keyboard";
    const std::vector<int> pads = input->connected_pads();
    if (pads.empty()) return "keyboard";
    return detect(input->pad_name(pads.front()));
}

bool PadUi::is_face(std::string_view control) {
    return std::find(FACE_POS.begin(), FACE_POS.end(), control) != FACE_POS.end();
}

PadUi::Face PadUi::face(std::string_view pad_profile, std::string_view pos) {
    const std::string p = pad_of(pad_profile);
    for (const FaceRow& row : FACE) {
        if (row.profile != p) continue;
        for (size_t i = 0; i < FACE_POS.size(); ++i)
            if (FACE_POS[i] == pos) return row.faces[i];
    }
    // The empty label tells the caller that nothing matched; label tests for it and goes on to the
    // shoulder table.
    return {"", {1.f, 1.f, 1.f, 1.f}};
}

// Tries the face buttons, then the shoulder table, then falls back to the control's own name: on
// playstation "lt" gives L2, while "dpad" is in neither table and gives DPAD.
std::string PadUi::label(std::string_view profile, std::string_view control, const Input* input) {
    const std::string p = pad_of(resolve(profile, input));
    if (is_face(control)) {
        const Face f = face(p, control);
        if (!f.label.empty()) return std::string(f.label);
    }
    for (const ShoulderRow& row : SHOULDER) {
        if (row.profile != p) continue;
        for (size_t i = 0; i < SHOULDER_KEYS.size(); ++i)
            if (SHOULDER_KEYS[i] == control) return std::string(row.labels[i]);
    }
    return upper(control);
}

// Drops control characters. The unsigned compare keeps the bytes of UTF-8 letters, which as signed
// chars would be negative and fall below 0x20.
std::string PadUi::printable(std::string_view s) {
    std::string o;
    o.reserve(s.size());
    for (char ch : s)
        if (static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7f) o += ch;
    return o;
}

std::string PadUi::key_label(int keycode, const Input* input) {
    const std::string n = input ? printable(input->key_name(keycode)) : std::string();
    // A name with nothing printable in it, or no input at all, shows as "?", so a cap is not left
    // blank.
    return n.empty() ? std::string("?") : n;
}

void PadUi::_center_text(HudCanvas& cv, const std::shared_ptr<Font>& font, Vec2 c, const std::string& t, float fs,
                         Color col) {
    const float w = cv.text_width(font, t, fs);
    // The baseline sits 0.36 of the font size under the centre, 7.2 pixels for size 20, so that
    // capitals look centred. The x is worked out from the measured width, hence the left
    // alignment.
    cv.text(font, {c.x - w * 0.5f, c.y + 0.36f * fs}, t, fs, col, 0.f, {}, HAlign::Left, -1.f);
}

// Draws around the centre c and returns the width used, which can exceed sz, so a caller can place
// what follows.
float PadUi::glyph(HudCanvas& cv, const std::shared_ptr<Font>& font, Vec2 c, float sz, std::string_view profile,
                   std::string_view control, int key, bool lit, const Input* input) {
    const std::string p = resolve(profile, input);
    // A control without a pad binding gets a key cap too, even on a pad profile. Key 0 means no
    // key and shows "?".
    if (p == "keyboard" || control.empty()) {
        const std::string t = key ? key_label(key, input) : std::string("?");
        const float fs = std::floor(0.5f * sz);
        // At least square, and wider for long names: at size 40 a text 60 wide gives 60 + 18 = 78.
        const float w = std::max(sz, cv.text_width(font, t, fs) + 0.45f * sz);
        const Rect2 r{c.x - w * 0.5f, c.y - sz * 0.5f, w, sz};
        cv.rect(r, lit ? LIT : Color{0.9f, 0.9f, 0.92f, 1.f});
        cv.rect({r.x, r.y + r.h * 0.82f, r.w, r.h * 0.18f}, Color{0.6f, 0.6f, 0.65f, 1.f});
        cv.frame(r, INK, 2.f);
        // Key names come from the keyboard layout: kept inside the cap.
        cv.push_clip(r);
        _center_text(cv, font, {c.x, c.y - 0.04f * sz}, t, fs, DARK_TEXT);
        cv.pop_clip();
        return w;
    }
    if (is_face(control)) {
        const Face f = face(p, control);
        const float r = sz * 0.5f;
        cv.circle(c, r, INK);
        // Painted over the ink disc, which leaves a 2 pixel rim; the coloured ring then goes on
        // top of this fill.
        cv.circle(c, r - 2.f, lit ? LIT : Color{0.13f, 0.13f, 0.15f, 1.f});
        cv.ring(c, r - 4.5f, r - 2.f, f.col);
        _center_text(cv, font, c, std::string(f.label), std::floor(0.55f * sz), lit ? DARK_TEXT : f.col);
        return sz;
    }
    const std::string t = label(p, control, input);
    const float fs = std::floor(0.42f * sz);
    // Other controls get a flat box at least 1.25 times as wide as sz: at size 40 that is 50, and
    // a text 40 wide makes it 60.
    const float w = std::max(1.25f * sz, cv.text_width(font, t, fs) + 0.5f * sz);
    const Rect2 r{c.x - w * 0.5f, c.y - 0.42f * sz, w, 0.84f * sz};
    cv.rect(r, lit ? LIT : Color{0.2f, 0.2f, 0.24f, 1.f});
    cv.frame(r, INK, 2.f);
    _center_text(cv, font, c, t, fs, lit ? DARK_TEXT : Color{1.f, 1.f, 1.f, 1.f});
    return w;
}

// Numpad digit to a unit vector, with y negated because the screen's y grows downward. For 9 the
// column and row are both 1, which gives (0.707, -0.707). The 5 must return early, as its length
// of zero would be divided by.
Vec2 PadUi::dir_vec(int num) {
    if (num < 1 || num > 9 || num == 5) return {0.f, 0.f};
    const float h = static_cast<float>((num - 1) % 3 - 1);
    const float v = static_cast<float>((num - 1) / 3 - 1);
    const float len = std::sqrt(h * h + v * v);
    return {h / len, -v / len};
}

// Draws the stick with its knob pushed 0.35 of the radius toward the digit. Digit 5 leaves the
// knob centred and draws no arrow.
void PadUi::stick(HudCanvas& cv, Vec2 c, float sz, int num, bool lit) {
    const float r = sz * 0.5f;
    const Vec2 d = dir_vec(num);
    cv.circle(c, r, INK);
    cv.circle(c, r - 2.f, Color{0.16f, 0.16f, 0.19f, 1.f});
    cv.ring(c, r - 4.f, r - 3.f, Color{0.45f, 0.45f, 0.5f, 1.f});
    cv.circle({c.x + 0.35f * r * d.x, c.y + 0.35f * r * d.y}, 0.3f * r, lit ? LIT : Color{0.6f, 0.6f, 0.66f, 1.f});
    if (d.x == 0.f && d.y == 0.f) return;
    const Color arrow{1.0f, 0.82f, 0.3f, 1.f};
    const Vec2 tip{c.x + r * d.x, c.y + r * d.y};
    const Vec2 from{c.x - 0.45f * r * d.x, c.y - 0.45f * r * d.y};
    // The shaft ends 0.3 r before the rim, inside the head, whose base lies 0.5 r back, so it does
    // not stick out at the point.
    const Vec2 to{tip.x - 0.3f * r * d.x, tip.y - 0.3f * r * d.y};
    // The wider black line goes first and remains as an edge around the coloured one.
    cv.line(from, to, Color{0.f, 0.f, 0.f, 1.f}, std::max(4.f, 0.32f * r));
    cv.line(from, to, arrow, std::max(2.5f, 0.2f * r));
    const Vec2 point{tip.x + 1.5f * d.x, tip.y + 1.5f * d.y};
    const Vec2 base{tip.x - 0.5f * r * d.x, tip.y - 0.5f * r * d.y};
    // At right angles to the direction; it spreads the base of the head 0.4 r to both sides.
    const Vec2 n{-d.y, d.x};
    cv.polygon({point, {base.x + 0.4f * r * n.x, base.y + 0.4f * r * n.y}, {base.x - 0.4f * r * n.x, base.y - 0.4f * r * n.y}},
               arrow);
}

// Draws one stick per digit and returns the total width, with gaps only between sticks: "236" at
// size 20 takes 3 * 20 + 2 * 2.4 = 64.8. Other characters are skipped and take no room.
float PadUi::motion(HudCanvas& cv, const std::shared_ptr<Font>&, float x, float y, float sz, std::string_view seq) {
    float cx = x;
    int n = 0;
    for (char ch : seq) {
        if (ch < '1' || ch > '9') continue;
        if (n) cx += 0.12f * sz;
        stick(cv, {cx + sz * 0.5f, y}, sz, ch - '0', false);
        cx += sz;
        ++n;
    }
    return cx - x;
}

// r bounds the picture only: the labels are written outside it on the left and right, so the
// caller must leave room there. lit holds control names such as "lstick" or "south".
void PadUi::pad(HudCanvas& cv, const std::shared_ptr<Font>& font, Rect2 r, std::string_view profile,
                const std::map<std::string, std::string>& labels, const std::vector<std::string>& lit,
                const Input* input) {
    const std::string p = pad_of(resolve(profile, input));
    const float w = r.w, h = r.h;
    // Maps fractions of the picture to canvas points. Round parts take their size from the height
    // alone, so they stay round in any rectangle.
    auto at = [&](float fx, float fy) { return Vec2{r.x + fx * w, r.y + fy * h}; };
    auto is_lit = [&](std::string_view c) { return std::find(lit.begin(), lit.end(), c) != lit.end(); };
    const Color body = p == "playstation" ? Color{0.85f, 0.86f, 0.9f, 1.f}
                       : p == "switch"    ? Color{0.22f, 0.22f, 0.24f, 1.f}
                                          : Color{0.18f, 0.18f, 0.21f, 1.f};
    const Color outline{0.04f, 0.04f, 0.05f, 1.f};
    const Color grey{0.3f, 0.3f, 0.34f, 1.f};
    const Color dark{0.12f, 0.12f, 0.14f, 1.f};

    // Triggers behind the shoulders, then the shoulders.
    struct Top {
        const char* control;
        float fx, fy, fw, fh;
    };
    const Top tops[] = {{"lt", 0.2f, 0.05f, 0.2f, 0.12f}, {"rt", 0.8f, 0.05f, 0.2f, 0.12f},
                        {"lb", 0.22f, 0.17f, 0.2f, 0.09f}, {"rb", 0.78f, 0.17f, 0.2f, 0.09f}};
    for (const Top& t : tops) {
        const Vec2 c = at(t.fx, t.fy);
        const Rect2 b{c.x - 0.5f * t.fw * w, c.y - 0.5f * t.fh * h, t.fw * w, t.fh * h};
        cv.rect(b, is_lit(t.control) ? LIT : grey);
        cv.frame(b, outline, 2.f);
        _center_text(cv, font, c, label(p, t.control), std::floor(0.06f * h), is_lit(t.control) ? DARK_TEXT : Color{1, 1, 1, 1});
    }
    // The body: grips with their handles and the bridge between them, outline first.
    for (int pass = 0; pass < 2; ++pass) {
        // The whole shape is drawn 3 pixels larger in the outline colour, then again in the body
        // colour. Outlining part by part would leave lines where the circles and the bridge
        // overlap.
        const float grow = pass == 0 ? 3.f : 0.f;
        const Color c = pass == 0 ? outline : body;
        for (int side = 0; side < 2; ++side) {
            const float out = side == 0 ? -1.f : 1.f;
            const Vec2 g = at(side == 0 ? 0.24f : 0.76f, 0.55f);
            cv.circle(g, 0.33f * h + grow, c);
            cv.circle({g.x + out * 0.04f * h, g.y + 0.2f * h}, 0.25f * h + grow, c);
        }
        const Vec2 o = at(0.22f, 0.24f);
        cv.rect({o.x - grow, o.y - grow, 0.56f * w + 2 * grow, 0.44f * h + 2 * grow}, c);
    }
    // Sticks and the d-pad; the playstation layout swaps the left stick and the d-pad.
    const bool ps = p == "playstation";
    const Vec2 lstick = at(0.25f, ps ? 0.66f : 0.42f);
    const Vec2 dpad = at(0.36f, ps ? 0.42f : 0.66f);
    const Vec2 rstick = at(0.64f, 0.66f);
    // Digit 5 gives a centred stick without an arrow, so being lit shows only in the knob.
    stick(cv, lstick, 0.2f * h, 5, is_lit("lstick"));
    stick(cv, rstick, 0.16f * h, 5, false);
    const float s = 0.06f * h;
    const Color dp = is_lit("dpad") ? LIT : dark;
    const Vec2 offs[] = {{0, -s}, {0, s}, {-s, 0}, {s, 0}};
    for (const Vec2& d : offs) cv.rect({dpad.x + d.x - s * 0.5f, dpad.y + d.y - s * 0.5f, s, s}, dp);
    // The hub is painted last and stays dark when the four arms are lit.
    cv.rect({dpad.x - s * 0.5f, dpad.y - s * 0.5f, s, s}, dark);
    // Face buttons.
    const Vec2 fc = at(0.76f, 0.42f);
    // The anchor table below picks these by index, so the order north, south, west, east must be
    // kept.
    const std::pair<const char*, Vec2> faces[] = {{"north", {fc.x, fc.y - 0.1f * h}}, {"south", {fc.x, fc.y + 0.1f * h}},
                                                  {"west", {fc.x - 0.1f * h, fc.y}}, {"east", {fc.x + 0.1f * h, fc.y}}};
    // p already has keyboard replaced by xbox, so glyph draws round buttons here and not key caps,
    // and the key of 0 goes unused.
    for (const auto& [c, pos] : faces) glyph(cv, font, pos, 0.11f * h, p, c, 0, is_lit(c), input);
    const Vec2 back = at(0.43f, 0.36f), start = at(0.57f, 0.36f);
    cv.circle(back, 0.025f * h, Color{0.55f, 0.55f, 0.6f, 1.f});
    cv.circle(start, 0.025f * h, Color{0.55f, 0.55f, 0.6f, 1.f});

    // Picture labels in two columns beside the picture, stacked so that none overlap.
    const std::map<std::string, Vec2> anchor = {
        {"lt", at(0.2f, 0.05f)},  {"rt", at(0.8f, 0.05f)},   {"lb", at(0.22f, 0.17f)}, {"rb", at(0.78f, 0.17f)},
        {"lstick", lstick},       {"rstick", rstick},        {"dpad", dpad},           {"north", faces[0].second},
        {"south", faces[1].second}, {"west", faces[2].second}, {"east", faces[3].second}, {"back", back},
        {"start", start}};
    // A picture 220 high gives 12.1, floored to 12; the limits keep the labels between 11 and 18.
    const float fs = std::floor(std::clamp(0.055f * h, 11.f, 18.f));
    struct Row {
        float y;
        Vec2 a;
        std::string text;
        bool lit;
    };
    std::vector<Row> cols[2];
    for (const auto& [control, text] : labels) {
        const auto it = anchor.find(control);
        // Labels for controls without a place on the picture are dropped.
        if (it == anchor.end()) continue;
        float y = it->second.y;
        // Only the label is moved to this height; its line still ends at the button itself.
        if (control == "lt" || control == "rt") y = r.y + 0.02f * h;
        if (control == "lb" || control == "rb") y = r.y + 0.15f * h;
        // The half of the picture that holds the control decides the column.
        cols[it->second.x < r.x + 0.5f * w ? 0 : 1].push_back({y, it->second, printable(text), is_lit(control)});
    }
    for (int c = 0; c < 2; ++c) {
        // Must come before the stacking, which only pushes rows down. Rows of equal height keep
        // the map's key order.
        std::stable_sort(cols[c].begin(), cols[c].end(), [](const Row& a, const Row& b) { return a.y < b.y; });
        float prev = -1e9f;
        for (Row& row : cols[c]) {
            // Keeps rows at least fs + 4 apart: at size 12, labels wanted at 100 and 104 land at
            // 100 and 116. The very low start value leaves the first row where it is.
            row.y = std::max(row.y, prev + fs + 4.f);
            prev = row.y;
            const float edge = c == 0 ? r.x - 6.f : r.x + w + 6.f;
            cv.line(row.a, {edge, row.y}, Color{1.f, 1.f, 1.f, 0.35f}, 1.f);
            const Color col = row.lit ? LIT : Color{1.f, 1.f, 1.f, 1.f};
            // Width of the box in which left column labels are right aligned, so that they end 10
            // pixels short of the picture.
            const float tw = 400.f;
            if (c == 0)
                cv.text(font, {r.x - 10.f - tw, row.y + 0.35f * fs}, row.text, fs, col, 3.f, Color{0, 0, 0, 1}, HAlign::Right, tw);
            else
                cv.text(font, {r.x + w + 10.f, row.y + 0.35f * fs}, row.text, fs, col, 3.f, Color{0, 0, 0, 1}, HAlign::Left, -1.f);
        }
    }
}

}  // namespace velmora
