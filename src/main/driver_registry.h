// Compiled-in drivers: alternative roots of the program, registered by name ("test/moves", ...).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// A driver gets the command-line user arguments (after the optional "--") and returns the exit status.
using DriverFn = int (*)(const std::vector<std::string>& args);

class DriverRegistry {
public:
    static void add(std::string_view name, DriverFn fn);
    // nullptr when no driver of that name is compiled in.
    static DriverFn find(std::string_view name);
    static std::vector<std::string> names();
};

// Registers a driver from its own translation unit: VELMORA_DRIVER("test/moves", run_moves);
struct DriverRegistration {
    DriverRegistration(std::string_view name, DriverFn fn) { DriverRegistry::add(name, fn); }
};

#define VELMORA_DRIVER_CAT2(a, b) a##b
#define VELMORA_DRIVER_CAT(a, b) VELMORA_DRIVER_CAT2(a, b)
#define VELMORA_DRIVER(name, fn) \
    static const ::velmora::DriverRegistration VELMORA_DRIVER_CAT(velmora_driver_, __LINE__){name, fn}

// Runs the root entry: picks a driver or the window game from the user arguments.
int run_main(const std::vector<std::string>& args);

// The user arguments of a raw argv: everything after a "--" when one is present, else all of them.
std::vector<std::string> user_args(int argc, char** argv);

}  // namespace velmora
