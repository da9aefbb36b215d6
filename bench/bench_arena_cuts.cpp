// Where an arena's frame goes, piece by piece: the whole frame, then the same frame with one kind of
// scenery hidden (each emitter on its own, each non-batched node name, the static batches by material,
// the lamps) or one environment feature off. The difference to the whole frame is that piece's cost.
// Registered for the arenas named in ARENA_CUTS (comma separated; "all" for the ten), none otherwise.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/arena/arena_shot.h"
#include "game/arena/stage.h"
#include "platform/app/app.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_instance.h"
#include "platform/render/particles.h"
#include "platform/render/render.h"
#include "bench_common.h"
#include "platform/render/scene.h"

namespace {

using namespace velmora;

using velmora::bench::process_cpu_ms;

std::string material_kind(const Stage& s, const MeshInstance& mi) {
    const Material* m = mi.material_override.get();
    if (auto* st = dynamic_cast<const StandardMaterial*>(m)) {
        std::string k = st->name.empty() ? (st->unshaded ? "unshaded" : st->emission_enabled ? "emit" : "plain") : st->name;
        if (st->is_transparent()) k += "_alpha";
        else if (st->transparency == Transparency::AlphaScissor) k += "_cut";
        if (st->normal_enabled && st->normal_texture) k += "_nm";
        return k;
    }
    for (const auto& w : s._gust_mats)
        if (m == w.get()) return "wind";
    return m ? "shader" : "none";
}

// Every drawn or lighting node under the arena's content, with the cut it belongs to.
void walk(const Stage& s, Node* n, int& emitter, const std::function<void(Node*, const std::string&)>& f) {
    for (const auto& c : n->children()) {
        Node* k = c.get();
        if (auto* p = dynamic_cast<Particles*>(k)) {
            char b[64];
            std::snprintf(b, sizeof b, "ptc%02d_%dx%.2g", emitter++, p->amount, double(p->scale_max));
            f(k, b);
        } else if (dynamic_cast<OmniLight*>(k)) {
            f(k, "omni");
        } else if (auto* mi = dynamic_cast<MeshInstance*>(k)) {
            if (k->name == "Batch") f(k, "batch_" + material_kind(s, *mi));
            else if (k->name == "Part") f(k, "part_" + n->name);
            else f(k, k->name);
        }
        walk(s, k, emitter, f);
    }
}

std::vector<std::string> cuts_of(const Stage& s) {
    std::set<std::string> names;
    int e = 0;
    if (s._content) walk(s, s._content, e, [&](Node*, const std::string& c) { names.insert(c); });
    std::vector<std::string> out{"whole", "env_glow", "env_shadow", "env_panorama", "env_fog"};
    out.insert(out.end(), names.begin(), names.end());
    return out;
}

void cut(Stage& s, const std::string& what) {
    Scene* sc = s.scene();
    if (what == "whole" || !sc) return;
    if (what == "env_glow") sc->environment.glow_enabled = false;
    else if (what == "env_panorama") sc->environment.sky = Environment::Sky::Gradient;
    else if (what == "env_fog") sc->environment.fog_enabled = false;
    else if (what == "env_shadow") {
        if (s._sun()) s._sun()->shadow_enabled = false;
    } else {
        int e = 0;
        walk(s, s._content, e, [&](Node* n, const std::string& c) {
            if (c == what) n->visible = false;
        });
    }
}

void BM_ArenaCut(benchmark::State& st, std::string id, std::string what) {
    App app(make_headless_backend());
    if (!bench::start_offscreen(st, app, 1280, 720)) return;
    ArenaShot shot(app, id);
    app.step(App::TICK);  // the environment reaches the scene on the arena's first step
    cut(*shot.stage, what);
    for (int i = 0; i < 8; ++i) app.step(App::TICK);
    app.renderer()->finish();
    const double cpu0 = process_cpu_ms();
    for (auto _ : st) {
        app.step(App::TICK);
        app.renderer()->finish();
    }
    st.counters["cpu_ms_all_threads"] = (process_cpu_ms() - cpu0) / double(std::max<int64_t>(st.iterations(), 1));
    st.counters["draws"] = app.renderer()->stats().draws;
}

const bool registered = [] {
    const char* env = std::getenv("ARENA_CUTS");
    if (!env || !*env) return false;
    std::vector<std::string> ids;
    std::stringstream ss(env);
    for (std::string id; std::getline(ss, id, ',');)
        if (id == "all")
            for (auto a : StageService::IDS) ids.emplace_back(a);
        else if (!id.empty())
            ids.push_back(id);
    for (const auto& id : ids) {
        if (!StageService::known(id)) {  // an unknown id would build the courtyard under its name
            std::fprintf(stderr, "bench_arena_cuts: unknown arena id \"%s\"\n", id.c_str());
            continue;
        }
        Scene scene;
        auto* s = scene.root()->add<Stage>();
        s->build(id);
        for (const auto& c : cuts_of(*s))
            benchmark::RegisterBenchmark(("BM_ArenaCut/" + id + "/" + c).c_str(), BM_ArenaCut, id, c)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
    }
    return true;
}();

}  // namespace
