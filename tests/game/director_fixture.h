// A headless director for tests: the headless app on the test clock, the platform input, recording
// stand-ins that log into one call log, and a temporary per-user folder so the player's settings
// are never read or written.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/director/call_log.h"
#include "game/director/game.h"
#include "game/director/settings.h"
#include "platform/app/app.h"
#include "platform/app/backend_headless.h"
#include "platform/input/input.h"
#include "platform/io/config_file.h"
#include "platform/io/files.h"

namespace velmora::test {

// A fresh per-user folder for the life of the object; the environment is put back after.
struct TempUserDir {
    std::string path;
    std::string old;
    bool had_old = false;
    TempUserDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "velmora_game_test_XXXXXX").string();
        path = mkdtemp(tmpl.data()) ? tmpl : "";
        if (const char* e = std::getenv(Files::USER_DIR_ENV)) {
            had_old = true;
            old = e;
        }
        setenv(Files::USER_DIR_ENV, path.c_str(), 1);
    }
    ~TempUserDir() {
        if (had_old) setenv(Files::USER_DIR_ENV, old.c_str(), 1);
        else unsetenv(Files::USER_DIR_ENV);
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string file(const std::string& name) const { return path + "/" + name; }
};

struct DirectorRig {
    TempUserDir dir;
    App app{std::make_unique<BackendHeadless>()};
    Input input;
    std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
    Game* game = nullptr;
    std::vector<std::string> lines;

    DirectorRig() {
        AppConfig cfg;
        cfg.headless = true;
        cfg.window.want_gl = false;
        app.start(cfg);
        input.attach(app);
    }
    ~DirectorRig() {
        if (game) app.scene().root()->remove_child(game);
        input.detach();
    }
    // Writes a settings file into the user folder before the director starts.
    void store(const std::string& name, const std::string& section, const std::string& key, Json value) {
        ConfigFile c;
        c.load(dir.file(name));
        c.set_value(section, key, std::move(value));
        c.save(dir.file(name));
    }
    // Makes and starts the director; `setup` may set the drivers' hooks first.
    Game& start(const std::vector<std::string>& args = {}, int64_t seed = 7) {
        GameServices s;
        s.log = log;
        game = static_cast<Game*>(app.scene().root()->add_child(std::make_unique<Game>(app, input, s)));
        game->fixed_seed = seed;
        game->out = [this](const std::string& l) { lines.push_back(l); };
        game->start(args);
        return *game;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) app.step(App::TICK);
    }
    // The operations logged for one service, in order.
    std::vector<std::string> ops(const std::string& service) const {
        std::vector<std::string> out;
        for (const auto& c : log->of(service)) out.push_back(c.op);
        return out;
    }
};

}  // namespace velmora::test
