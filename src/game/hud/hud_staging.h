// A headless director with the real HUD, set up on one screen in a fixed state: the title, the
// select screen, a one-against-one fight or a tag fight. The HUD's reference pictures, the picture
// driver and the benchmarks paint from it, so they all show the same frames.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/app/app.h"
#include "platform/input/input.h"

namespace velmora {

class Game;
class Hud;
class Image;
class Seal;
class Souls;

class HudStaging {
public:
    static constexpr std::array<std::string_view, 19> SCENES = {
        "title", "select", "fight", "tag", "seal", "results", "story", "victory", "souls",
        "scrolls", "scroll_page", "settings", "howto", "credits", "movelist",
        "story_art", "pause", "controls", "controls_pad"};
    static bool known(std::string_view scene);

    // gl: draw offscreen (EGL surfaceless); otherwise no GL at all and the canvas only collects.
    HudStaging(bool gl, int width = 1280, int height = 720);
    ~HudStaging();
    HudStaging(const HudStaging&) = delete;
    HudStaging& operator=(const HudStaging&) = delete;

    // False when the app could not start (or, with gl, has no renderer).
    bool ok() const { return ok_; }
    // Puts the director on the scene and runs the frames that get it there; false for an unknown scene.
    bool stage(std::string_view scene);
    // Whole frames of 1/60 s.
    void frames(int n);
    // The last drawn frame (empty without a renderer).
    Image picture();

    App app;
    Input input;
    Game* game = nullptr;
    Hud* hud = nullptr;

private:
    void _fight(bool tag);
    // The Legend Seal half-way through, the results after it, an opening story page, the victory
    // caption typing its quote, a story fight with held souls and one sliding in.
    void _flow(std::string_view scene);
    std::unique_ptr<Seal> seal_;
    std::unique_ptr<Souls> souls_;
    bool ok_ = false;
    bool gl_ = false;
};

}  // namespace velmora
