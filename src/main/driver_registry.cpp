// The driver table and the root entry's choice between drivers and the window game.
#include "main/driver_registry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace velmora {

namespace {
// Function-local so registrations from other objects' static initialisers are safe in any order.
std::map<std::string, DriverFn, std::less<>>& table() {
    // The transparent std::less<> lets find() look up a string_view without building a std::string
    // first. The map also keeps the names sorted, whatever order they were registered in.
    static std::map<std::string, DriverFn, std::less<>> t;
    return t;
}
}  // namespace

// Assigning through operator[] means a second registration under the same name silently replaces
// the first. Static initialisers in different translation units have no fixed order, so each name
// has to be unique.
void DriverRegistry::add(std::string_view name, DriverFn fn) { table()[std::string(name)] = fn; }

DriverFn DriverRegistry::find(std::string_view name) {
    auto it = table().find(name);
    return it == table().end() ? nullptr : it->second;
}

std::vector<std::string> DriverRegistry::names() {
    std::vector<std::string> out;
    for (const auto& [k, v] : table()) out.push_back(k);
    return out;
}

// argv[0] is skipped only when argc is above zero, so an empty argv gives an empty list. Only the
// first "--" separates: "velmora x -- --run=n -- y" yields "--run=n", "--", "y". A trailing "--"
// yields nothing rather than the arguments before it.
std::vector<std::string> user_args(int argc, char** argv) {
    std::vector<std::string> all(argv + (argc > 0 ? 1 : 0), argv + argc);
    auto sep = std::find(all.begin(), all.end(), "--");
    if (sep != all.end()) return {sep + 1, all.end()};
    return all;
}

namespace {

const char* USAGE =
    "usage: velmora [ARGS] [-- USER_ARGS]\n"
    "  Without a driver the window game starts. The user arguments (those after \"--\", or all of\n"
    "  them) may instead start one of the compiled-in drivers:\n"
    "  --duel-test [--teams=a,b:c,d] [--levels=L0:L1] [--seed=N] [--matches=N] [--random-teams]\n"
    "                      CPU against CPU matches headless (--duel-test --help)\n"
    "  --net-test [options]  two rollback sessions in one process (--net-test --help)\n"
    "  --run=NAME [ARGS]   the driver NAME, e.g. --run=test/replay FILE, --run=test/moves FIGHTER_ID\n"
    "  --help              this text\n";

std::string joined_names() {
    std::string out;
    for (const auto& n : DriverRegistry::names()) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// The driver receives the whole list, including the option that chose it, so its own parsing has
// to pass over that option. An unknown name returns 2 and lists the known ones.
int start_driver(const std::string& name, const std::vector<std::string>& args) {
    DriverFn fn = DriverRegistry::find(name);
    if (!fn) {
        std::fprintf(stderr, "velmora: no driver named %s (known: %s)\n", name.c_str(), joined_names().c_str());
        return 2;
    }
    return fn(args);
}

}  // namespace

// The order of the tests is the precedence: --duel-test, --net-test, the first --run=, then help.
// Help comes after the drivers so that "--duel-test --help" reaches the driver instead of printing
// the general text.
int run_main(const std::vector<std::string>& args) {
    auto has = [&](const char* flag) { return std::find(args.begin(), args.end(), flag) != args.end(); };
    if (has("--duel-test")) return start_driver("test/duel_test", args);
    if (has("--net-test")) return start_driver("test/net_test", args);
    for (const auto& a : args)
        if (a.rfind("--run=", 0) == 0) return start_driver(a.substr(6), args);
    if (has("--help") || has("-h")) {
        std::printf("%sdrivers: %s\n", USAGE, joined_names().c_str());
        return 0;
    }
    if (DriverFn game = DriverRegistry::find("game")) return game(args);
    const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    std::fprintf(stderr, "velmora: %s; the headless drivers run: --duel-test, --net-test, --run=test/...\n",
                 display ? "the window game is not built yet" : "no display here, so no window can open");
    return 3;
}

}  // namespace velmora
