// A headless effects layer for tests: the headless app (no GL) on a test clock, the layer in its
// scene, and an unstarted director for the shake it raises and the arena cracks it asks for.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/arena/recording_arena.h"
#include "game/arena/vfx.h"
#include "game/director/call_log.h"
#include "game/director/game.h"
#include "platform/app/app.h"
#include "platform/app/backend_headless.h"
#include "platform/input/input.h"
#include "platform/render/material.h"
#include "platform/render/mesh_instance.h"
#include "platform/render/particles.h"
#include "sim/match.h"

namespace velmora::test {

struct VfxRig {
    App app{std::make_unique<BackendHeadless>()};
    Input input;
    std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
    std::unique_ptr<Game> game;
    std::unique_ptr<RecordingStage> stage;
    Vfx* vfx = nullptr;

    explicit VfxRig(bool with_director = true) {
        AppConfig cfg;
        cfg.headless = true;
        cfg.window.want_gl = false;
        app.start(cfg);
        vfx = app.scene().root()->add<Vfx>(app);
        vfx->log_bursts = true;
        if (with_director) {
            game = std::make_unique<Game>(app, input);
            stage = std::make_unique<RecordingStage>(log);
            game->stage = stage.get();
            vfx->game = game.get();
        }
    }
    ~VfxRig() {
        if (vfx) app.scene().root()->remove_child(vfx);
    }

    // Rendered frames of dt real seconds each (the platform shortens them by the time scale).
    void frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) app.step(dt);
    }
    // Real seconds in 1/60 s frames.
    void run(double seconds) { frames(int(std::lround(seconds * 60.0))); }

    const Vfx::Piece& newest() const { return vfx->pieces.back(); }
    std::vector<std::string> piece_texs() const {
        std::vector<std::string> out;
        for (const auto& p : vfx->pieces) out.push_back(vfx->tex_of(p.node));
        return out;
    }
    std::vector<std::string> burst_texs() const {
        std::vector<std::string> out;
        for (const auto& b : vfx->burst_log) out.push_back(b.tex);
        return out;
    }
    static const StandardMaterial& mat(const MeshInstance* n) {
        return *static_cast<const StandardMaterial*>(n->material_override.get());
    }
    // The pieces showing a texture, in spawn order.
    std::vector<const Vfx::Piece*> with_tex(const std::string& tex) const {
        std::vector<const Vfx::Piece*> out;
        for (const auto& p : vfx->pieces)
            if (vfx->tex_of(p.node) == tex) out.push_back(&p);
        return out;
    }
};

inline Color rgb(const Color& c) { return {c.r, c.g, c.b, 1.f}; }

inline void expect_color(const Color& got, const Color& want, const char* what = "") {
    EXPECT_NEAR(got.r, want.r, 1e-4) << what;
    EXPECT_NEAR(got.g, want.g, 1e-4) << what;
    EXPECT_NEAR(got.b, want.b, 1e-4) << what;
}

// A match of the given teams standing as set up.
inline std::unique_ptr<Match> make_match(const std::vector<std::string>& t0, const std::vector<std::string>& t1) {
    auto m = std::make_unique<Match>();
    m->setup(t0, t1);
    return m;
}

}  // namespace velmora::test
