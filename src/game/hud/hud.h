// The HUD: the one painter of every screen and overlay. Each rendered frame it repaints the whole 2D
// canvas from the director's state and registers the hit zones that clicks and taps are matched
// against. It keeps no game state: its clock, the zone list and the lagged health per fighter.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/hud/hud_canvas.h"
#include "game/hud/hud_service.h"

namespace velmora {

class DirectCanvas;
class Fighter;
class Font;
class Match;
class Texture;

class Hud : public HudService {
public:
    static constexpr Color GOLD{1.0f, 0.82f, 0.3f, 1.0f};
    static constexpr Color INK{0.08f, 0.06f, 0.05f, 0.75f};
    static constexpr Color WHITE{1.f, 1.f, 1.f, 1.f};
    static constexpr Color SEL_BAND{1.0f, 0.8f, 0.3f, 0.22f};   // behind the selected row of a menu
    // Wear stage 0 to 4: green, yellow, orange, red, magenta.
    static constexpr std::array<Color, 5> STAGE_COL = {Color{0.35f, 0.8f, 0.4f}, Color{0.9f, 0.85f, 0.3f},
                                                       Color{0.95f, 0.55f, 0.2f}, Color{0.9f, 0.2f, 0.2f},
                                                       Color{1.0f, 0.4f, 0.9f}};
    // The pale strip of lost health holds this long (game seconds), then drains this much of the bar a second.
    static constexpr double LAG_HOLD = 0.45;
    static constexpr double LAG_DRAIN = 0.45;

    using Looks = std::vector<std::pair<std::string, std::string>>;   // [look id, display name]

    Hud();
    ~Hud() override;
    const char* class_name() const override { return "Hud"; }

    // ---- what the director asks ----
    void repaint() override;
    HitZone zone_at(Vec2 point) const override;
    int move_rows(const Fighter* fighter, bool easy) const override;
    // Every rendered frame: the clock, then a repaint.
    void process(double delta) override;

    // ---- the frame ----
    // The clock step of one frame: delta is the frame's scaled time, as the scene hands it on.
    void advance(double delta);
    // One repaint: the zones are rebuilt and the canvas painted from the director's state.
    void draw();
    // Registers a zone of the frame being painted.
    void zone(Rect2 r, const std::string& kind, int idx = 0);
    const std::vector<HitZone>& zones() const { return zones_; }
    // Where the HUD draws; null (the default) draws on the app's canvas.
    void set_canvas(HudCanvas* c) { canvas_ = c; }
    HudCanvas* canvas();

    // The HUD clock in real seconds: runs at full speed through slow motion.
    double t = 0.0;
    std::shared_ptr<Font> font;
    // The fighter's alternative looks (the fighter views' list); unset means none.
    std::function<Looks(const std::string& fid)> skins_for;

    // Lagged health fraction and hold time left per fighter record of the current match.
    std::map<const Fighter*, double> lag_hp;
    std::map<const Fighter*, double> lag_hold;
    // Scroll illustration path to whether its file exists, looked up once per run.
    std::map<std::string, bool> _scroll_cache;
    // The scroll illustrations themselves, by the same path (null for a file that is no picture).
    std::map<std::string, std::shared_ptr<Texture>> scroll_tex;

    // ---- shared painting ----
    // One line of outlined text; see hud.cpp.
    void _txt(Vec2 pos, const std::string& text, float size, Color c = WHITE, HAlign align = HAlign::Left,
              float width = -1.f);
    // The same, cut to `box` (texts from outside: a peer's ids, room codes).
    void _txt_clipped(Rect2 box, Vec2 pos, const std::string& text, float size, Color c = WHITE,
                      HAlign align = HAlign::Left, float width = -1.f);
    Rect2 _panel(Vec2 vs, const std::string& title, float w = 0.62f, float h = 0.78f);
    void _back_button();

    // ---- screens and overlays ----
    void _title();
    void _controls_help(Vec2 vs);
    void _select();
    void _fight();
    void _warm_card();
    void _tut_ask();
    void _pause(Vec2 vs);
    void _scrolls();
    void _settings();
    void _howto();
    void _credits();
    void _training();
    void _movelist();
    // A resolved command drawn from x in player's bindings, glyphs centred on y; returns its width.
    float _tokens(float x, float y, float sz, const std::vector<std::string>& tokens, int player);
    std::vector<std::string> _lit(const std::vector<std::string>& tokens, int player) const;

    // ---- the pad panel and the controllers overlay (hud_controllers.cpp) ----
    // The picture labels of a player: control name -> text ("lstick", "start", then each bound action).
    std::map<std::string, std::string> _pad_labels(int player) const;
    // A player's bindings inside r: the labelled controller picture, or the key list on a keyboard.
    void _pad_panel(Rect2 r, int player, const std::vector<std::string>& lit);
    void _controls();

    // ---- pieces of the fight overlay ----
    double _lagged(const Fighter& f);
    void _body(Vec2 origin, const Fighter& f, int side);
    void _weapon_chip(const Fighter& f, int side, float x, float w, float y);
    void _escape_cues();
    void _dmg_pops();

    // ---- soul slots and seal rings (hud_seal.cpp) ----
    static std::string seal_label(const std::string& button);
    void _soul_slots();
    void _soul_disc(Vec2 centre, float radius, const std::string& fid, const std::string& state, float alpha = 1.f);
    void _seal_ui();

    // ---- story pages, results and captions (hud_story.cpp, hud_results.cpp, hud_captions.cpp) ----
    // Greedy wrap at n characters; a longer word stands alone, uncut.
    static std::vector<std::string> _wrap(const std::string& s, int n);
    // The picture of a story art key, looked up once per key and run; null for "" or a missing file.
    std::shared_ptr<Texture> story_art_tex(const std::string& key);
    std::map<std::string, std::shared_ptr<Texture>> story_tex;
    void _story();
    static std::string results_heading(const std::string& mode, int64_t winner);
    static std::string team_line(const Match& m, int side);
    // How the results name a newly unlocked scroll.
    static std::string scroll_label(const std::string& fid);
    void _results();
    // Quote characters shown t seconds into a caption shot.
    static size_t cine_chars(double t, const std::string& line);
    void _cine();

private:
    // A fighter's display name: the roster name, else the id in capitals, "?" for an empty id.
    static std::string _name_of(const std::string& fid);
    void _fighter_side(const Match& m, int side, Vec2 vs);
    void _callouts(Vec2 vs);
    // The guided modes' boxes (hud_tutorial.cpp) and the touch layout editor's backdrop (touch_hud.cpp).
    void _tutorial();
    void _trials();
    // The tutorial or trials box standing over the fight on this frame (h 0 when none).
    Rect2 _mode_box(Vec2 vs) const;
    void _touch_layout();

    // The ONLINE VERSUS lobby and the online fights' status lines (hud_online.cpp).
    void _online(Vec2 vs);
    void _lobby_menu(Rect2 panel, float y);
    void _code_entry(Rect2 panel, float y);
    void _online_status(Vec2 vs);
    // Painters of screens and overlays that come later: they paint nothing yet.

    std::vector<HitZone> zones_;
    HudCanvas* canvas_ = nullptr;
    std::unique_ptr<DirectCanvas> direct_;
    // The frame's game-time step, spent by the first repaint of the frame (the lagged health).
    double frame_dt_ = 0.0;
    // The match whose fighters the lag tables hold.
    const Match* lag_match_ = nullptr;
    // The app frame of the last repaint; a repaint asked for after it paints over it.
    uint64_t painted_frame_ = UINT64_MAX;
};

}  // namespace velmora
