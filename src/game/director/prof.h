// The frame profiler: sums of microseconds per key while it is on (--prof-live, or "prof" in the page query).
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace velmora {

class Prof {
public:
    static bool on;
    // A timestamp in microseconds while profiling, else 0.
    static int64_t t();
    // Adds the microseconds since t0 under key while profiling.
    static void add(const std::string& key, int64_t t0);
    static const std::map<std::string, int64_t>& sums();
    static void reset();
};

}  // namespace velmora
