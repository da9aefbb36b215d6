// A headless director for the menu tests: the director rig with a HUD stand-in whose hit zones the
// test paints, the flags every menu event became, and helpers to press keys, pads and taps.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "director_fixture.h"
#include "game/hud/hud_service.h"
#include "platform/ui/canvas.h"

namespace velmora::test {

// Zones as a painter would register them; the newest containing the point wins.
class ZoneHud : public HudService {
public:
    ZoneHud() : HudService("hud") {}
    std::vector<HitZone> zones;
    void repaint() override {}
    HitZone zone_at(Vec2 p) const override {
        for (auto it = zones.rbegin(); it != zones.rend(); ++it)
            if (p.x >= it->r.x && p.y >= it->r.y && p.x < it->r.x + it->r.w && p.y < it->r.y + it->r.h) return *it;
        return {};
    }
    int move_rows(const Fighter*, bool) const override { return 0; }
};

inline std::string flags_text(const MenuFlags& f) {
    std::string s;
    auto add = [&](bool on, const char* name) {
        if (!on) return;
        if (!s.empty()) s += "+";
        s += name;
    };
    add(f.up, "up");
    add(f.down, "down");
    add(f.left, "left");
    add(f.right, "right");
    add(f.ok, "ok");
    add(f.back, "back");
    return s.empty() ? "-" : s;
}

struct MenuRig : DirectorRig {
    ZoneHud* zones = nullptr;
    std::vector<std::string> seen;   // flags_text of every event that reached a menu

    // test_mode keeps the tutorial question away unless a test wants it.
    Game& begin(bool test_mode = true, const std::vector<std::string>& args = {}, int64_t seed = 7,
                const std::function<void(GameServices&)>& tweak = {}) {
        GameServices s;
        s.log = log;
        s.hud = [this] {
            auto h = std::make_unique<ZoneHud>();
            zones = h.get();
            return h;
        };
        if (tweak) tweak(s);
        game = static_cast<Game*>(app.scene().root()->add_child(std::make_unique<Game>(app, input, s)));
        game->test_mode = test_mode;
        game->fixed_seed = seed;
        game->out = [this](const std::string& l) { lines.push_back(l); };
        game->start(args);
        game->menu_probe = [this](const MenuFlags& f) { seen.push_back(flags_text(f)); };
        return *game;
    }
    void key(int k, bool pressed = true) { input.feed(InputEvent::key(k, pressed, false, Key::default_keycode(k))); }
    void tap_key(int k) {
        key(k, true);
        key(k, false);
    }
    void button(int device, PadButton b, bool pressed = true) { input.feed(InputEvent::pad_button(device, b, pressed)); }
    void press_button(int device, PadButton b) {
        button(device, b, true);
        button(device, b, false);
    }
    void axis(int device, PadAxis a, double v) { input.feed(InputEvent::pad_axis(device, a, v)); }
    // A zone of the last painted frame, and a left press at its centre.
    void zone(const std::string& kind, int idx, Rect2 r) { zones->zones.push_back({r, kind, idx}); }
    void click(Vec2 logical) {
        const Vec2 w = app.canvas().to_window(logical);
        input.feed(InputEvent::mouse_button(MouseButton::left, true, w.x, w.y));
        input.feed(InputEvent::mouse_button(MouseButton::left, false, w.x, w.y));
    }
    // Paints one zone (replacing the others) and taps it.
    void tap(const std::string& kind, int idx) {
        zones->zones = {{{100, 100, 200, 40}, kind, idx}};
        click({200, 120});
    }
    size_t plays(const std::string& name) const {
        size_t n = 0;
        for (const auto& c : log->of("sfx", "play"))
            if (c.args[0] == name) ++n;
        return n;
    }
};

}  // namespace velmora::test
