// What every fuzz target defines: the libFuzzer entry point, and the hand-made seeds of its corpus
// (written by `fuzz_replay_<target> --write-seeds DIR`).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace velmora::fuzz {

struct Seed {
    std::string name;
    std::string bytes;
};
std::vector<Seed> seeds();

}  // namespace velmora::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// A property the target checks on top of "no crash": a failure aborts, so both libFuzzer and the
// replay tests report the input.
#define FUZZ_CHECK(cond, what)                                                                  \
    do {                                                                                        \
        if (!(cond)) {                                                                          \
            std::fprintf(stderr, "fuzz check failed: %s (%s at %s:%d)\n", what, #cond, __FILE__, \
                         __LINE__);                                                             \
            std::abort();                                                                       \
        }                                                                                       \
    } while (0)
