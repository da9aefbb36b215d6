// The frame profiler: sums of microseconds per key while it is on (--prof-live, or "prof" in the page query).
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace velmora {

class Prof {
public:
    static bool on;
    // Accumulated microseconds per key.
    inline static std::map<std::string, int64_t> acc;
    // Rendered frames since the last reset (the director counts them while profiling).
    static int64_t frames;
    // A timestamp in microseconds while profiling, else 0.
    static int64_t t();
    // Adds the microseconds since t0 under key while profiling.
    static void add(const std::string& key, int64_t t0);
    static const std::map<std::string, int64_t>& sums();
    // "PROF ms/frame over N frames: key ms | key ms ...", the dearest key first.
    static std::string report();
    // Clears the sums and the frame count.
    static void reset();
};

}  // namespace velmora
