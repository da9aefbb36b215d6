// Driver "test/director": a headless director run from a JSON script (build/velmora --run=test/director FILE).
//
// The script (see game/director/director_script.h for every key):
//   {"args": ["--stage=bamboo"], "frames": 120, "seed": 7,
//    "script": [{"at": 0, "start_match": {"t0": ["kapi"], "t1": ["bao"], "mode": "watch"}},
//               {"at": 0, "set": {"screen": "fight"}},
//               {"at": 60, "key": "escape"},
//               {"at": 120, "dump": ["m", "paused", "screen"]}]}
// "at" counts fixed ticks. Output, one JSON line each in order: the calls the stand-in layers received
// ({"args", "op", "service"}), the requested dumps of the director's fields (keys sorted), and the
// director's own result lines ("SHADERS warmed ..."). A missing, damaged or malformed script prints one
// line naming the problem and exits 2. The run uses a temporary per-user folder unless VELMORA_USER_DIR
// names one, so the player's settings are never touched.
#include <cstdio>
#include <string>
#include <vector>

#include "game/director/director_script.h"
#include "main/driver_registry.h"
#include "platform/io/files.h"
#include "platform/io/json.h"

namespace velmora {

namespace {

int run_director(const std::vector<std::string>& args) {
    std::string path;
    for (const auto& a : args)
        if (a.rfind("--", 0) != 0) {
            path = a;
            break;
        }
    if (path.empty()) {
        std::fprintf(stderr, "director: no script given (usage: --run=test/director FILE.json)\n");
        return 2;
    }
    std::string text;
    if (!Files::read(path, text, 4u << 20)) {
        std::fprintf(stderr, "director: cannot read script %s\n", path.c_str());
        return 2;
    }
    Json script;
    std::string err;
    if (!JsonText::parse(text, script, &err)) {
        std::fprintf(stderr, "director: script %s is not JSON: %s\n", path.c_str(), err.c_str());
        return 2;
    }
    DirectorScript runner;
    if (!runner.load(script, &err)) {
        std::fprintf(stderr, "director: bad script %s: %s\n", path.c_str(), err.c_str());
        return 2;
    }
    return runner.run([](const std::string& line) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    });
}

}  // namespace

VELMORA_DRIVER("test/director", run_director);

}  // namespace velmora
