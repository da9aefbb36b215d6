// The on-screen touch controls: a virtual stick, nine buttons and a pause box drawn over the HUD in
// fights, which turn finger presses into player 1's input actions; and the layout editor that moves,
// resizes and fades them. The layout lives in the settings.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/hud/hud_service.h"
#include "platform/input/input_event.h"

namespace velmora {

class DirectCanvas;
class Font;
class HudCanvas;
class Input;

class Touch : public TouchService {
public:
    struct Button {
        std::string_view id;
        std::string_view label;
        std::string_view action;   // "a+b" holds both
        int col = 0;
        int row = 0;
    };
    static constexpr std::array<Button, 9> BUTTONS = {{{"lp", "L", "p1_lp", 0, 1},
                                                       {"mp", "M", "p1_mp", 1, 1},
                                                       {"hp", "H", "p1_hp", 2, 1},
                                                       {"sp", "SP", "p1_sp", 1, 0},
                                                       {"st", "ST", "p1_st", 0, 0},
                                                       {"tag", "TAG", "p1_tag", 2, 0},
                                                       {"as", "AS", "p1_as", 3, 0},
                                                       {"gr", "GR", "p1_gr", 3, 1},
                                                       {"wp", "WPN", "p1_st+p1_hp", 3, -1}}};
    static constexpr std::array<std::string_view, 2> TEAM_ONLY = {"tag", "as"};
    static constexpr std::array<std::string_view, 7> TOOLS = {"SMALLER", "BIGGER",  "ALL \u2212", "ALL +",
                                                              "OPACITY", "RESET", "DONE"};
    static constexpr double FACTOR_MIN = 0.5;
    static constexpr double FACTOR_MAX = 2.2;
    static constexpr double DEAD_X = 0.35;
    static constexpr double DEAD_Y = 0.35 * 1.4;
    static constexpr Color KNOB{1.0f, 0.82f, 0.3f, 1.f};
    static constexpr Color PICKED{0.4f, 1.f, 0.5f, 1.f};

    Touch();
    ~Touch() override;
    const char* class_name() const override { return "Touch"; }

    // Called once by the director right after joining: decides touch_device and starts listening.
    bool visible_at_join() const override;
    // Every rendered frame: follows the visibility rule, then paints while shown.
    void process(double delta) override;

    bool touch_device = false;
    std::map<int, std::string> fingers;   // finger -> "stick" or a button id
    std::map<std::string, bool> held;     // action -> the state last sent
    Vec2 stick_vec{0.f, 0.f};
    std::string pick, drag;
    Vec2 drag_off{0.f, 0.f};
    bool shown = false;

    bool editing() const;
    // ---- geometry, in canvas units ----
    Vec2 canvas_size() const;
    double factor(std::string_view id) const;
    Vec2 default_centre(std::string_view id) const;
    Vec2 centre(std::string_view id) const;
    float stick_radius() const;
    float button_size(std::string_view id) const;
    Rect2 button_rect(std::string_view id) const;
    Rect2 pause_rect() const;
    Rect2 tool_rect(int i) const;
    bool button_shown(std::string_view id) const;
    // The control under q ("" for none), in play or editor hit areas.
    std::string hit(Vec2 q, bool editor) const;
    double alpha() const;
    bool pressed(std::string_view id) const;
    // The editor's status line.
    std::string status() const;

    // ---- input, with points in canvas units ----
    // One event from the platform; true when it was consumed.
    bool on_event(const InputEvent& ev);
    void finger_down(int finger, Vec2 q);
    void finger_up(int finger);
    void finger_move(int finger, Vec2 q);
    void edit_press(Vec2 q);
    void edit_move(Vec2 q);
    void edit_release();
    void _tool(std::string_view tool);
    void _stick(Vec2 q);
    void _hold(std::string_view action, bool on);
    void _release_all();

    // ---- painting ----
    void draw();
    void set_canvas(HudCanvas* c) { canvas_ = c; }
    HudCanvas* canvas();
    std::shared_ptr<Font> font;

private:
    static const Button* _button(std::string_view id);
    void _send(const std::string& action, bool on);
    void _join();
    Vec2 _to_canvas(double x, double y) const;
    HudCanvas* canvas_ = nullptr;
    std::unique_ptr<DirectCanvas> direct_;
    Input* input_ = nullptr;
    int listener_ = 0;
    bool joined_ = false;
    bool mouse_down_ = false;   // the mouse standing in for a finger
};

}  // namespace velmora
