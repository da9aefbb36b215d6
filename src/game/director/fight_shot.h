// A CPU fight seen from the fight camera: the director with a fighter view per fighter in an arena,
// stepped at the fixed rate. Shared by the fight shot driver, its picture test and the frame-rate
// benchmark.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace velmora {

class App;
class Game;
class Input;

class FightShot {
public:
    // The fight camera's look height while the camera stands where start-up put it.
    static constexpr float LOOK_Y = 1.05f;

    struct Options {
        std::array<std::vector<std::string>, 2> teams = {{{"kapi"}, {"bao"}}};
        std::string stage = "courtyard";   // one of the arena ids; the caller checks it
        // The fight as the player sees it: the HUD over it, the effects layer and the sound player
        // (on the null device when there is no sound device); otherwise the 3D scene alone.
        bool full = false;
        // Further start-up arguments of the director ("--quality=2", "--prof-live").
        std::vector<std::string> args;
        std::string assets;                // a packaged tree to read instead ("" keeps the usual one)
        bool greybox = false;              // procedural bodies even where a model exists
    };

    // Adds the director to app's scene (app must be started, with GL for pictures), starts it
    // unattended with the options and opens the fight at once. The director's result lines go to
    // standard error, so a driver's own line stays the only one on standard output.
    FightShot(App& app, const Options& opt);
    ~FightShot();
    FightShot(const FightShot&) = delete;
    FightShot& operator=(const FightShot&) = delete;

    // False when the match could not be set up.
    bool fighting() const;
    // One rendered frame at the fixed step.
    void frame();

    Game* game = nullptr;

private:
    App& app_;
    std::unique_ptr<Input> input_;
};

}  // namespace velmora
