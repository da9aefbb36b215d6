// Command-line user arguments.
#include "platform/app/user_args.h"

#include <mutex>

namespace velmora {

namespace {
// Keeps one process-wide list of arguments, empty until set() replaces it whole. from_argv() only
// builds a list and stores nothing, so its result has to be handed to set() before the short forms
// of has() and value() can find anything in it.
std::mutex g_mutex;
std::vector<std::string> g_args;
}  // namespace

std::vector<std::string> UserArgs::from_argv(int argc, char** argv) {
    std::vector<std::string> all;
    for (int i = 1; i < argc; ++i) all.emplace_back(argv[i] ? argv[i] : "");
    // The first "--" decides: "app x -- a -- b" gives "a", "--", "b", and the "x" before it is
    // dropped.
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i] == "--") return std::vector<std::string>(all.begin() + static_cast<long>(i) + 1, all.end());
    return all;
}

void UserArgs::set(std::vector<std::string> args) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_args = std::move(args);
}

const std::vector<std::string>& UserArgs::get() { return g_args; }

bool UserArgs::has(const std::vector<std::string>& args, std::string_view flag) {
    for (const auto& a : args)
        if (a == flag) return true;
    return false;
}

bool UserArgs::has(std::string_view flag) { return has(get(), flag); }

// Later matches overwrite earlier ones: "--dpi=96 --dpi=120" gives "120". A bare "--dpi=" gives an
// empty string, not nullopt.
std::optional<std::string> UserArgs::value(const std::vector<std::string>& args, std::string_view prefix) {
    std::optional<std::string> out;
    for (const auto& a : args)
        if (a.size() >= prefix.size() && std::string_view(a).substr(0, prefix.size()) == prefix)
            out = a.substr(prefix.size());
    return out;
}

std::optional<std::string> UserArgs::value(std::string_view prefix) { return value(get(), prefix); }

bool UserArgs::has_prefix(std::string_view prefix) {
    for (const auto& a : get())
        if (std::string_view(a).substr(0, prefix.size()) == prefix) return true;
    return false;
}

}  // namespace velmora
