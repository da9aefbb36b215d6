// Controller profiles and button glyphs: shows a player's controls the way their own device labels
// them (key caps, face buttons, shoulder pills, stick icons). No state: "auto" is resolved at every call
// from the pads the input layer reports.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/scene_math.h"

namespace velmora {

class Font;
class HudCanvas;
class Input;

class PadUi {
public:
    static constexpr std::array<std::string_view, 6> PROFILES = {"auto", "xbox", "playstation", "switch",
                                                                 "generic", "keyboard"};
    static constexpr std::array<std::string_view, 6> PROFILE_NAMES = {
        "AUTO", "XBOX", "PLAYSTATION", "NINTENDO SWITCH", "OTHER / 3RD-PARTY PAD", "KEYBOARD"};
    static constexpr std::array<std::string_view, 4> FACE_POS = {"south", "east", "west", "north"};
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 8> ACTION_NAMES = {{
        {"lp", "LIGHT"}, {"mp", "MEDIUM"}, {"hp", "HEAVY"}, {"sp", "SPECIAL"},
        {"st", "STANCE"}, {"tag", "TAG"}, {"as", "ASSIST"}, {"gr", "GRAPPLE"}}};
    static constexpr Color INK{0.f, 0.f, 0.f, 0.85f};
    static constexpr Color LIT{1.0f, 0.85f, 0.4f, 1.f};
    static constexpr Color DARK_TEXT{0.08f, 0.08f, 0.08f, 1.f};

    struct Face {
        std::string_view label;
        Color col;
    };

    static std::string profile_name(std::string_view profile);
    static std::string action_name(std::string_view action);
    static std::string detect(std::string_view joy_name);
    // "auto" from the first connected pad (the same one for both players), "keyboard" with none.
    static std::string resolve(std::string_view profile, const Input* input);
    static std::string label(std::string_view profile, std::string_view control, const Input* input = nullptr);
    // The face label and colour of a face position on a pad profile ("keyboard" draws as "xbox").
    static Face face(std::string_view pad_profile, std::string_view pos);
    static bool is_face(std::string_view control);
    static std::string key_label(int keycode, const Input* input);

    static float glyph(HudCanvas& cv, const std::shared_ptr<Font>& font, Vec2 c, float sz, std::string_view profile,
                       std::string_view control, int key, bool lit, const Input* input);
    static void stick(HudCanvas& cv, Vec2 c, float sz, int num, bool lit = false);
    static Vec2 dir_vec(int num);
    // The controller picture of a profile in r, with picture labels beside it (control name -> text)
    // and the named controls lit.
    static void pad(HudCanvas& cv, const std::shared_ptr<Font>& font, Rect2 r, std::string_view profile,
                    const std::map<std::string, std::string>& labels, const std::vector<std::string>& lit,
                    const Input* input);
    static float motion(HudCanvas& cv, const std::shared_ptr<Font>& font, float x, float y, float sz,
                        std::string_view seq);
    static void _center_text(HudCanvas& cv, const std::shared_ptr<Font>& font, Vec2 c, const std::string& t, float fs,
                             Color col);
    // Text from outside (pad and key names) made safe to draw: control characters removed.
    static std::string printable(std::string_view s);
};

}  // namespace velmora
