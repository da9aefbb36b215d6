// The player's settings and progress: the fields with their defaults, reading and writing the
// settings file in the per-user folder, pushing them into the running game, and the rows of the
// SETTINGS overlay. Every change is saved at once by its caller; nothing is saved at exit.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "game/director/controls.h"
#include "platform/io/config_file.h"

namespace velmora {

class Game;

class Settings {
public:
    static constexpr const char* PATH = "settings.cfg";
    static constexpr const char* TEST_PATH = "settings_test.cfg";

    static constexpr std::array<const char*, 3> SHAKE_NAMES = {"OFF", "REDUCED", "FULL"};
    static constexpr std::array<double, 3> SHAKE_MULT = {0.0, 0.5, 1.0};
    static constexpr std::array<const char*, 3> FINISHER_NAMES = {"FULL", "SHORT", "OFF"};
    static constexpr std::array<const char*, 4> UI_NAMES = {"AUTO", "SMALLER", "LARGER", "LARGEST"};
    static constexpr std::array<double, 4> UI_MULT = {1.0, 0.85, 1.15, 1.3};
    static constexpr double UNITS_PER_INCH = 190.0;
    static constexpr double MIN_UNITS = 440.0;
    static constexpr double BASE_UNITS = 720.0;
    static constexpr int ROW_MAPPING = 10;
    static constexpr int ROW_TOUCH = 12;
    static constexpr int ROW_BACK = 14;
    static constexpr int ROWS = 15;

    // game
    bool easy = true;
    int cpu_level = 0;
    std::string stage = "random";
    int shake = 2;
    bool ratings = true;
    bool tutorial_done = false;
    int finisher_mode = 0;
    int easy_streak = 0;
    // audio
    double music = 0.7;
    double sfx = 0.9;
    double voice = 0.9;
    // video
    bool fullscreen = false;
    int fps_cap = 60;
    int ui_size = 0;
    // look: fighter id -> look key
    std::map<std::string, std::string> skins;
    // controls, per player
    std::array<std::string, 2> pad_profile = {"auto", "auto"};
    std::array<Controls::PadMap, 2> pad_map;
    std::array<Controls::KeyMap, 2> key_map;
    // progress
    std::vector<std::string> scrolls;
    std::vector<std::string> story_clear;
    std::vector<std::string> arcade_clear;
    bool soul_taught = false;
    // touch: control id -> centre as fractions of the view, control id -> size factor
    std::map<std::string, std::array<double, 2>> touch_layout;
    std::map<std::string, double> touch_scale;
    double touch_size = 1.0;
    double touch_alpha = 0.6;
    // online: the web site of the signalling endpoint and the WebRTC link's STUN server ("" none);
    // written to the file only when changed from these defaults
    static constexpr const char* SIGNAL_SITE = "http://127.0.0.1:8790";
    static constexpr const char* STUN = "stun://stun.l.google.com:19302";
    std::string signal_site = SIGNAL_SITE;
    std::string stun = STUN;

    // The file name in the per-user folder: PATH, or TEST_PATH for runs that must not touch it.
    std::string path = PATH;
    // The folder the file lives in; "" = the platform's per-user data folder (tests use their own).
    std::string dir;
    // The full path of the settings file; "" when there is no user folder.
    std::string file_path() const;

    // What the UI scale and the window rules read of the display; apply() refreshes it from the game.
    struct Display {
        bool headless = true;
        bool web = false;
        int window_w = 1280;
        int window_h = 720;
        double dpi = 96.0;          // the screen density the platform reports
        double dpr = 1.0;           // the page's device-pixel ratio (web)
        double dpi_arg = 0.0;       // --dpi= (the last one), 0 when absent
        bool fps_blocked = false;   // --bench, --duel-test, --net-test or --run= among the user arguments
        bool fps_display = false;   // the page query asks for "fps=display"
    };
    Display display;

    // Reads the file into the fields: a missing key keeps the field's value; a damaged file keeps its
    // good lines, is moved aside to ".bad" (reported once) and the salvaged settings written back.
    ConfigFile::LoadResult load_cfg();
    // Writes every field, atomically; false when it could not be written (the old file stays).
    bool save_cfg() const;
    // The file's content for the current fields.
    ConfigFile to_cfg() const;
    // The fields from a file's content, coerced into their types and ranges.
    void from_cfg(const ConfigFile& cfg);

    // Pushes the settings into the running game: schemes, bindings, CPU level, volumes, UI scale,
    // frame-rate cap, window mode.
    void apply(Game& game);

    // The SETTINGS overlay: 15 [label, value] rows.
    std::vector<std::array<std::string, 2>> items(const std::vector<std::string>& stage_ids,
                                                  const std::map<std::string, std::string>& stage_names,
                                                  const std::vector<std::string>& level_names) const;
    // Changes one row by d (-1, +1; 0 = accept, counts as +1); true only for BACK.
    bool adjust(int row, int d, const std::vector<std::string>& stage_ids);
    // The overlay's whole change of a row: adjust, apply, save. Returns what adjust returned.
    bool change(int row, int d, Game& game);

    double shake_mult() const;
    int fps_target() const { return fps_cap; }
    bool fps_applies() const;

    double screen_inches() const;
    double ui_factor() const;
    // The 2D canvas size for the UI factor and the window size: 720 / k high, the window's aspect, >= 640 wide.
    std::array<int, 2> canvas_size() const;
    void apply_ui(Game& game);

    // The display facts of a running game.
    static Display display_of(const Game& game);
    // A volume bar: ten squares filled by v, then the percentage.
    static std::string _bar(double v);
};

}  // namespace velmora
