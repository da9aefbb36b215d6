// The replay driver: steps a scenario file's match and prints its events and dumped states as JSON lines.
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "main/driver_options.h"
#include "main/driver_registry.h"
#include "main/scenario.h"

namespace velmora {

namespace {

int fail(const std::string& msg) {
    std::fprintf(stderr, "REPLAY ERROR: %s\n", msg.c_str());
    return 2;
}

int run_replay(const std::vector<std::string>& args) {
    try {
        const std::optional<std::string> path = DriverOptions::positional(args);
        if (!path || path->empty()) return fail("no scenario file given (usage: --run=test/replay FILE)");
        std::string err;
        std::optional<Scenario> sc = Scenario::load(*path, err);
        if (!sc) return fail(err);
        // Every write is checked before the first step, so an error comes before any output line.
        err = sc->run(sc->dump_at, [](const nlohmann::json& line) {
            const std::string text = line.dump() + "\n";
            std::fwrite(text.data(), 1, text.size(), stdout);
        });
        std::fflush(stdout);
        if (!err.empty()) return fail(err);
        return 0;
    } catch (const std::exception& e) {
        return fail(std::string("internal error: ") + e.what());
    }
}

}  // namespace

VELMORA_DRIVER("test/replay", run_replay);

}  // namespace velmora
