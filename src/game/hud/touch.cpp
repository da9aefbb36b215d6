// The touch layer: where each control stands, what a finger does in play and in the layout editor,
// and how the controls are painted.
#include "game/hud/touch.h"

#include <algorithm>
#include <cmath>

#include "game/director/game.h"
#include "game/director/settings.h"
#include "game/hud/direct_canvas.h"
#include "game/hud/hud_format.h"
#include "platform/app/app.h"
#include "platform/input/actions.h"
#include "platform/input/input.h"
#include "platform/ui/font.h"

namespace velmora {

namespace {

constexpr Color WHITE{1.f, 1.f, 1.f, 1.f};
constexpr Color GOLD{1.0f, 0.82f, 0.3f, 1.f};

// The clamp lets callers pass sums and products of opacities without checking them first.
Color with_alpha(Color c, double a) {
    c.a = static_cast<float>(std::clamp(a, 0.0, 1.0));
    return c;
}

bool has_arg(const Game* g, std::string_view flag) {
    return g && std::find(g->args.begin(), g->args.end(), flag) != g->args.end();
}

// The left and top edges belong to the rectangle and the right and bottom edges do not, so two
// rectangles that share an edge never both claim a point.
bool inside(Rect2 r, Vec2 q) { return q.x >= r.x && q.x < r.x + r.w && q.y >= r.y && q.y < r.y + r.h; }

Rect2 grow(Rect2 r, float by) { return {r.x - by, r.y - by, r.w + 2.f * by, r.h + 2.f * by}; }

}  // namespace

Touch::Touch() : TouchService("touch"), font(Font::default_font(true)) {}

Touch::~Touch() {
    // The listener's lambda captures this, so it has to be removed before the object goes.
    if (listener_ && input_) input_->remove_listener(listener_);
}

bool Touch::visible_at_join() const {
    return has_arg(game, "--touch") || (game && game->input && game->input->has_touchscreen());
}

// Runs once, from the first process(). The game and its input must be set by then, because joined_
// is set even when they are missing and no later frame tries again.
void Touch::_join() {
    if (joined_) return;
    joined_ = true;
    if (!game || !game->input) return;
    touch_device = visible_at_join();
    shown = touch_device;
    // Ahead of the director's menus, so the editor can take its own presses. The input outlives the
    // director, whose members are gone by the time this layer is freed with it.
    input_ = game->input;
    listener_ = input_->add_listener([this](const InputEvent& ev) { return on_event(ev); }, 10);
}

HudCanvas* Touch::canvas() { return DirectCanvas::current(canvas_, direct_, game ? game->app : nullptr); }

// ---------------------------------------------------------------- state and geometry

bool Touch::editing() const { return game && game->overlay == "touch_layout"; }

Vec2 Touch::canvas_size() const {
    // An injected canvas wins over the app's. The fixed size keeps the geometry usable when there
    // is neither.
    if (canvas_) return canvas_->size();
    if (game && game->app) return game->app->canvas().logical_size();
    return {1280.f, 720.f};
}

const Touch::Button* Touch::_button(std::string_view id) {
    for (const Button& b : BUTTONS)
        if (b.id == id) return &b;
    return nullptr;
}

// The control's own scale times the scale for all controls, each 1 when missing or not finite.
// Each is clamped before the product, so the result lies between FACTOR_MIN squared and FACTOR_MAX
// squared.
double Touch::factor(std::string_view id) const {
    const Settings* s = game ? game->settings.get() : nullptr;
    if (!s) return 1.0;
    // Whatever reached the fields, one control never grows to take every touch.
    auto sane = [](double v) { return std::isfinite(v) ? std::clamp(v, FACTOR_MIN, FACTOR_MAX) : 1.0; };
    double own = 1.0;
    if (auto it = s->touch_scale.find(std::string(id)); it != s->touch_scale.end()) own = sane(it->second);
    return sane(s->touch_size) * own;
}

Vec2 Touch::default_centre(std::string_view id) const {
    const Vec2 vs = canvas_size();
    const double h = vs.y;
    // Both coordinates come from the height, so the stick keeps its distance from the left edge on
    // wider screens: (144, 547.2) at 720 high.
    if (id == "stick") return {float(0.2 * h), float(0.76 * h)};
    if (id == "pause") return {float(0.5 * vs.x), float(0.25 * h)};
    const Button* b = _button(id);
    if (!b) return {0.f, 0.f};
    // The grid step is the unscaled button size, 0.12 of the height, plus 18% for the gap. Columns
    // count back from the right edge and rows up from the bottom: at 1280 x 720 the step is
    // 101.952, and column 3, row 1 has its centre near (1185.2, 618.0).
    const double p = 1.18 * 0.12 * h;
    return {float(vs.x - 0.05 * h - (4 - b->col) * p + 0.06 * h), float(0.94 * h - (2 - b->row) * p + 0.06 * h)};
}

Vec2 Touch::centre(std::string_view id) const {
    const Settings* s = game ? game->settings.get() : nullptr;
    if (s) {
        auto it = s->touch_layout.find(std::string(id));
        // A saved position is a fraction of the canvas, so it follows a change of size: (0.5, 0.5)
        // is (640, 360) at 1280 x 720. If either number is not finite, the default position is
        // used.
        if (it != s->touch_layout.end() && std::isfinite(it->second[0]) && std::isfinite(it->second[1])) {
            const Vec2 vs = canvas_size();
            return {float(it->second[0] * vs.x), float(it->second[1] * vs.y)};
        }
    }
    return default_centre(id);
}

float Touch::stick_radius() const { return float(0.13 * canvas_size().y * factor("stick")); }

float Touch::button_size(std::string_view id) const { return float(0.12 * canvas_size().y * factor(id)); }

Rect2 Touch::button_rect(std::string_view id) const {
    const Vec2 c = centre(id);
    const float s = button_size(id);
    return {c.x - s * 0.5f, c.y - s * 0.5f, s, s};
}

Rect2 Touch::pause_rect() const {
    const Vec2 c = centre("pause");
    const double h = canvas_size().y, f = factor("pause");
    const float w = float(0.1 * h * f), hh = float(0.07 * h * f);
    return {c.x - w * 0.5f, c.y - hh * 0.5f, w, hh};
}

Rect2 Touch::tool_rect(int i) const {
    const Vec2 vs = canvas_size();
    // Cells shrink below 118 when needed to leave 20 units free on both sides of the row. Each
    // rectangle then gives up 3 units left and right, which makes the gap of 6 between tools.
    const float cell = std::min(118.f, (vs.x - 40.f) / float(TOOLS.size()));
    const float left = (vs.x - cell * float(TOOLS.size())) * 0.5f;
    return {left + cell * float(i) + 3.f, 92.f, cell - 6.f, 46.f};
}

// The editor shows every control so that each can be placed. In play, a TEAM_ONLY button needs a
// team of more than one, except that "tag" also appears for a lone fighter while soul_ready() is
// not empty. With no match in game->m nothing is hidden.
bool Touch::button_shown(std::string_view id) const {
    if (editing()) return true;
    if (std::find(TEAM_ONLY.begin(), TEAM_ONLY.end(), id) == TEAM_ONLY.end()) return true;
    if (!game || !game->m) return true;
    if (game->team_n(0) > 1) return true;
    return id == "tag" && !game->soul_ready().empty();
}

// Finds the control under a point, or "" for none. The order settles overlaps: stick, then pause,
// then the buttons in table order. The stick reaches past its rim, further in play than in the
// editor: with a radius of 93.6 the limits are 149.76 and 121.68. Buttons hidden in play cannot be
// hit.
std::string Touch::hit(Vec2 q, bool editor) const {
    const Vec2 sc = centre("stick");
    const float r = stick_radius();
    const float dx = q.x - sc.x, dy = q.y - sc.y;
    if (std::sqrt(dx * dx + dy * dy) < (editor ? 1.3f : 1.6f) * r) return "stick";
    if (inside(grow(pause_rect(), editor ? 6.f : 8.f), q)) return "pause";
    for (const Button& b : BUTTONS) {
        if (!editor && !button_shown(b.id)) continue;
        if (inside(grow(button_rect(b.id), 6.f), q)) return std::string(b.id);
    }
    return "";
}

double Touch::alpha() const {
    const Settings* s = game ? game->settings.get() : nullptr;
    return s && std::isfinite(s->touch_alpha) ? s->touch_alpha : 0.6;
}

// A button bound to several actions joined by '+' counts as pressed only when every part is held.
// held stores the single parts, as _hold splits them, so the joined name has to be taken apart
// here too.
bool Touch::pressed(std::string_view id) const {
    const Button* b = _button(id);
    if (!b) return false;
    std::string_view rest = b->action;
    while (!rest.empty()) {
        const size_t plus = rest.find('+');
        const std::string part(rest.substr(0, plus));
        auto it = held.find(part);
        if (it == held.end() || !it->second) return false;
        if (plus == std::string_view::npos) break;
        rest.remove_prefix(plus + 1);
    }
    return true;
}

std::string Touch::status() const {
    const Settings* s = game ? game->settings.get() : nullptr;
    double own = 1.0;
    if (s && !pick.empty())
        if (auto it = s->touch_scale.find(pick); it != s->touch_scale.end()) own = it->second;
    const double all = s ? s->touch_size : 1.0;
    // Rounding rather than truncating matters because the products can fall just short: 0.29 * 100
    // is slightly under 29 in floating point.
    return strf("selected: %s \u00B7 size %d%% \u00B7 all %d%% \u00B7 opacity %d%%",
                pick.empty() ? "(tap a control)" : pick.c_str(), int(std::lround(own * 100.0)),
                int(std::lround(all * 100.0)), int(std::lround(alpha() * 100.0)));
}

// ---------------------------------------------------------------- frames

void Touch::process(double) {
    // Comes first because it sets touch_device, which the test below reads.
    _join();
    bool want = false;
    if (game) {
        const std::string& sc = game->screen;
        const bool fighting = game->overlay.empty() && !game->paused &&
                              (sc == "fight" || sc == "seal" || sc == "finish" || sc == "round");
        // The editor appears even without a touch device. In play the controls need one, and one
        // of the fight screens with no overlay or pause over it.
        want = editing() || (touch_device && fighting);
    }
    if (want != shown) {
        shown = want;
        // Once hidden, on_event drops every event, including the lift of a finger still down.
        // Without this release its action would stay held.
        if (!shown) _release_all();
    }
    visible = shown;
    if (shown) draw();
}

// ---------------------------------------------------------------- input

Vec2 Touch::_to_canvas(double x, double y) const {
    // Events for an injected canvas are taken to be in its coordinates already. The app's canvas
    // has to convert them to its logical size.
    if (canvas_ || !game || !game->app) return {float(x), float(y)};
    return game->app->canvas().to_logical({float(x), float(y)});
}

bool Touch::on_event(const InputEvent& ev) {
    if (!shown || !game) return false;
    const bool touch_screen = game->input && game->input->has_touchscreen();
    if (editing()) {
        if (ev.type == InputEventType::touch) {
            if (ev.pressed)
                edit_press(_to_canvas(ev.x, ev.y));
            else
                edit_release();
            // Touches are consumed in the editor whether or not they land on a control, so
            // listeners behind this one do not act on them.
            return true;
        }
        if (ev.type == InputEventType::touch_drag) {
            edit_move(_to_canvas(ev.x, ev.y));
            return true;
        }
        // Where touches arrive as events of their own, a mouse event made from one would handle
        // the same tap twice.
        if (touch_screen || ev.from_touch) return false;
        if (ev.type == InputEventType::mouse_button && ev.button == int(MouseButton::left)) {
            if (ev.pressed)
                edit_press(_to_canvas(ev.x, ev.y));
            else
                edit_release();
            return true;
        }
        if (ev.type == InputEventType::mouse_motion && !drag.empty()) {
            edit_move(_to_canvas(ev.x, ev.y));
            return true;
        }
        return false;
    }
    // In play nothing is consumed: the menus and taps still see every event.
    if (ev.type == InputEventType::touch) {
        if (ev.pressed)
            finger_down(ev.finger, _to_canvas(ev.x, ev.y));
        else
            finger_up(ev.finger);
    } else if (ev.type == InputEventType::touch_drag) {
        finger_move(ev.finger, _to_canvas(ev.x, ev.y));
    } else if (!touch_screen && !ev.from_touch) {
        // --touch without a touch screen: the left mouse button stands in for one finger.
        constexpr int MOUSE_FINGER = 100;
        if (ev.type == InputEventType::mouse_button && ev.button == int(MouseButton::left)) {
            // Remembers the button between events, so motion steers only while it is down.
            mouse_down_ = ev.pressed;
            if (ev.pressed)
                finger_down(MOUSE_FINGER, _to_canvas(ev.x, ev.y));
            else
                finger_up(MOUSE_FINGER);
        } else if (ev.type == InputEventType::mouse_motion && mouse_down_) {
            finger_move(MOUSE_FINGER, _to_canvas(ev.x, ev.y));
        }
    }
    return false;
}

// Binds the finger to the control it lands on. finger_move and finger_up go by that binding and
// not by the current position, so a finger that slides off a button keeps it held until it lifts.
void Touch::finger_down(int finger, Vec2 q) {
    const std::string c = hit(q, false);
    if (c == "stick") {
        fingers[finger] = "stick";
        _stick(q);
    } else if (c == "pause") {
        // Pause is a tap and not a hold: press and release go out together and the finger stays
        // unbound, so its later lift finds nothing to release.
        fingers.erase(finger);
        _send(Actions::UI_CANCEL, true);
        _send(Actions::UI_CANCEL, false);
    } else if (!c.empty()) {
        fingers[finger] = c;
        if (const Button* b = _button(c)) _hold(b->action, true);
    }
}

void Touch::finger_up(int finger) {
    auto it = fingers.find(finger);
    if (it == fingers.end()) return;
    const std::string c = it->second;
    fingers.erase(it);
    if (c == "stick") {
        stick_vec = {0.f, 0.f};
        // All four directions are cleared without asking which were on, since _hold sends nothing
        // for an action that is already off.
        for (const char* a : {"p1_left", "p1_right", "p1_up", "p1_down"}) _hold(a, false);
    } else if (const Button* b = _button(c)) {
        _hold(b->action, false);
    }
}

void Touch::finger_move(int finger, Vec2 q) {
    auto it = fingers.find(finger);
    if (it != fingers.end() && it->second == "stick") _stick(q);
}

void Touch::_stick(Vec2 q) {
    const Vec2 c = centre("stick");
    // The lower limit of 1 prevents a division by zero when the canvas has no height.
    const float r = std::max(1.f, stick_radius());
    const double vx = (q.x - c.x) / r, vy = (q.y - c.y) / r;
    const double len = std::sqrt(vx * vx + vy * vy);
    // Only the knob's vector is shortened to length 1. The directions below use the raw offset: at
    // (1.5, 0.8) the length is 1.7 and the knob stands at about (0.88, 0.47), while the tests see
    // 1.5 and 0.8.
    stick_vec = len > 1.0 ? Vec2{float(vx / len), float(vy / len)} : Vec2{float(vx), float(vy)};
    _hold("p1_left", vx < -DEAD_X);
    _hold("p1_right", vx > DEAD_X);
    _hold("p1_up", vy < -DEAD_Y);
    _hold("p1_down", vy > DEAD_Y);
}

// Splits at the first '+' and calls itself on both sides, so "a+b+c" becomes a, then "b+c", then b
// and c. Each single action ends up with its own entry in held.
void Touch::_hold(std::string_view action, bool on) {
    const size_t plus = action.find('+');
    if (plus != std::string_view::npos) {
        _hold(action.substr(0, plus), on);
        _hold(action.substr(plus + 1), on);
        return;
    }
    const std::string a(action);
    auto it = held.find(a);
    // Only changes are sent. An action without an entry counts as released, so _stick can repeat
    // all four directions on every move without flooding the input.
    if ((it != held.end() && it->second) == on) return;
    held[a] = on;
    _send(a, on);
}

void Touch::_send(const std::string& action, bool on) {
    if (game && game->input) game->input->feed(InputEvent::make_action(action, on, on ? 1.0 : 0.0));
}

void Touch::_release_all() {
    // Works on a copy, so the loop stays valid even if an event sent from it leads to a change in
    // held.
    const auto was = held;
    for (const auto& [a, on] : was)
        if (on) _send(a, false);
    held.clear();
    fingers.clear();
    stick_vec = {0.f, 0.f};
    mouse_down_ = false;
}

// ---------------------------------------------------------------- the editor

void Touch::edit_press(Vec2 q) {
    // Tools are tested before controls, so a large control reaching under the tool row cannot take
    // a tool's tap.
    for (int i = 0; i < int(TOOLS.size()); ++i)
        if (inside(tool_rect(i), q)) {
            _tool(TOOLS[size_t(i)]);
            return;
        }
    const std::string c = hit(q, true);
    if (c.empty()) return;
    // drag ends with the finger, but pick stays, so SMALLER and BIGGER know which control to
    // change afterwards.
    pick = drag = c;
    const Vec2 at = centre(c);
    // Keeps the grabbed point under the finger so the control does not jump. With its centre at
    // (100, 300) and a press at (110, 290) the offset is (-10, 10), and a move to (150, 290) puts
    // the centre at (140, 300).
    drag_off = {at.x - q.x, at.y - q.y};
}

void Touch::edit_move(Vec2 q) {
    Settings* s = game ? game->settings.get() : nullptr;
    if (drag.empty() || !s) return;
    const Vec2 vs = canvas_size();
    // std::clamp needs an upper limit no lower than the lower one. On a canvas 30 wide the upper
    // limit would be 10, so max raises it to 20.
    const double x = std::clamp(double(q.x + drag_off.x), 20.0, std::max(20.0, double(vs.x) - 20.0));
    // The top limit of 150 keeps centres below the tool row, which ends at 138.
    const double y = std::clamp(double(q.y + drag_off.y), 150.0, std::max(150.0, double(vs.y) - 20.0));
    s->touch_layout[drag] = {x / vs.x, y / vs.y};
}

void Touch::edit_release() { drag.clear(); }

void Touch::_tool(std::string_view tool) {
    Settings* s = game ? game->settings.get() : nullptr;
    if (!s) return;
    // Steps multiply, so one up and one down do not cancel exactly: 1.0 becomes 1.1 and then 0.99.
    // RESET restores exact values.
    auto scaled = [](double v, double k) { return std::clamp(v * k, FACTOR_MIN, FACTOR_MAX); };
    if (tool == "SMALLER" || tool == "BIGGER") {
        if (pick.empty()) return;
        auto it = s->touch_scale.find(pick);
        const double own = it == s->touch_scale.end() ? 1.0 : it->second;
        s->touch_scale[pick] = scaled(own, tool == "BIGGER" ? 1.1 : 0.9);
    } else if (tool == TOOLS[2]) {
        // This tool is matched by its place, so it must stay at index 2 of TOOLS.
        s->touch_size = scaled(s->touch_size, 0.9);
    } else if (tool == "ALL +") {
        s->touch_size = scaled(s->touch_size, 1.1);
    } else if (tool == "OPACITY") {
        // Whole hundredths, so float error never misses a step.
        const long long h = std::llround(std::round(s->touch_alpha / 0.05) * 5.0);
        // Cycles 0.6, 0.85, 0.35 and back to 0.6. The value is first taken to the nearest 0.05, so
        // 0.37 counts as 35 and goes to 0.6. Values outside the cycle also go to 0.6.
        s->touch_alpha = h == 35 ? 0.6 : h == 60 ? 0.85 : h == 85 ? 0.35 : 0.6;
    } else if (tool == "RESET") {
        // With both maps empty, centre() and factor() fall back to their defaults.
        s->touch_layout.clear();
        s->touch_scale.clear();
        s->touch_size = 1.0;
        s->touch_alpha = 0.6;
        pick.clear();
    } else if (tool == "DONE") {
        // Edits act on the settings at once, but within this layer only DONE calls save_cfg.
        s->save_cfg();
        game->_open_overlay("settings");
        game->overlay_i = Settings::ROW_TOUCH;
    }
}

// ---------------------------------------------------------------- painting

void Touch::draw() {
    HudCanvas* cv = canvas();
    if (!cv || !game) return;
    const double al = alpha();
    const bool edit = editing();
    // The stick: a dark disc, a rim and the gold knob pushed toward the finger.
    const Vec2 sc = centre("stick");
    const float r = stick_radius();
    cv->circle(sc, r, with_alpha({0.f, 0.f, 0.f, 1.f}, 0.45 * al));
    cv->ring(sc, r - 1.5f, r + 1.5f, with_alpha(WHITE, 0.6 * al));
    // stick_vec is at most 1 long, so the knob's centre stays within 0.75 of the radius. At full
    // tilt its edge reaches 1.17 radii, a little past the rim.
    cv->circle({sc.x + stick_vec.x * 0.75f * r, sc.y + stick_vec.y * 0.75f * r}, 0.42f * r, with_alpha(KNOB, 0.9 * al));
    if (edit && pick == "stick") cv->ring(sc, r + 4.f, r + 8.f, PICKED);
    // Labels are drawn stronger than their buttons to stay readable at low opacity: 0.35 gives
    // 0.65, and 0.85 stops at 1.
    const Color label = with_alpha(WHITE, std::min(1.0, al + 0.3));
    // With a team of one, "tag" is labelled SOUL, matching the case in which button_shown lets it
    // appear in play.
    const bool solo = game->m && game->team_n(0) <= 1;
    for (const Button& b : BUTTONS) {
        if (!button_shown(b.id)) continue;
        const Vec2 c = centre(b.id);
        const float d = button_size(b.id);
        const bool on = pressed(b.id);
        cv->circle(c, d * 0.5f, on ? with_alpha(GOLD, al) : with_alpha({0.f, 0.f, 0.f, 1.f}, 0.5 * al));
        cv->ring(c, d * 0.5f - 1.f, d * 0.5f + 1.f, with_alpha(WHITE, 0.75 * al));
        const std::string text = b.id == "tag" && solo ? "SOUL" : std::string(b.label);
        const float fs = std::floor(0.32f * d);
        // The box is twice the button's width and centred on it, so a label wider than the button
        // still sits in the middle. The baseline lies 0.36 of the font size below the centre
        // because text is placed by its baseline.
        cv->text(font, {c.x - d, c.y + 0.36f * fs}, text, fs, label, 0.f, {}, HAlign::Center, 2.f * d);
        if (edit && pick == b.id) cv->ring(c, d * 0.5f + 3.f, d * 0.5f + 7.f, PICKED);
    }
    const Rect2 pr = pause_rect();
    cv->rect(pr, with_alpha({0.f, 0.f, 0.f, 1.f}, 0.5 * al));
    const float pfs = std::floor(20.f * float(factor("pause")));
    cv->text(font, {pr.x, pr.y + pr.h * 0.5f + 0.36f * pfs}, "II", pfs, WHITE, 0.f, {}, HAlign::Center, pr.w);
    if (edit && pick == "pause") cv->frame(grow(pr, 4.f + 1.5f), PICKED, 3.f);
    // In play the drawing ends here; the rest belongs to the editor.
    if (!edit) return;
    // The tool row and the status line.
    for (int i = 0; i < int(TOOLS.size()); ++i) {
        const Rect2 t = tool_rect(i);
        const bool done = i == int(TOOLS.size()) - 1;
        // The first two tools act on the picked control and _tool ignores them without one, so
        // they are dimmed until something is picked. This and the test for the last tool depend on
        // the order of TOOLS.
        const bool dim = i < 2 && pick.empty();
        cv->rect(t, done ? Color{0.2f, 0.45f, 0.2f, 1.f} : Color{0.08f, 0.06f, 0.05f, 0.9f});
        cv->frame(t, with_alpha(GOLD, dim ? 0.35 : 1.0), 2.f);
        cv->text(font, {t.x, t.y + 29.f}, std::string(TOOLS[size_t(i)]), 17.f, with_alpha(WHITE, dim ? 0.4 : 1.0), 2.f,
                 {0.f, 0.f, 0.f, 0.85f}, HAlign::Center, t.w);
    }
    const Vec2 vs = canvas_size();
    cv->text(font, {0.f, 160.f}, status(), 16.f, WHITE, 2.f, {0.f, 0.f, 0.f, 0.85f}, HAlign::Center, vs.x);
}

}  // namespace velmora
