// Scenario files for the replay driver: any file loads or is refused with a message, and a short
// scenario that loads runs and checks its expectations without a crash.
#include <sys/mman.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "fuzz_target.h"
#include "main/scenario.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The driver reads scenarios from a path: the bytes go through the same file reading.
    int fd = memfd_create("scenario", MFD_CLOEXEC);
    if (fd < 0) return 0;
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(fd, data + done, size - done);
        if (n <= 0) break;
        done += size_t(n);
    }
    std::string err;
    auto sc = Scenario::load("/proc/self/fd/" + std::to_string(fd), err);
    close(fd);
    if (!sc) {
        FUZZ_CHECK(!err.empty(), "a refused scenario says why");
        return 0;
    }
    // Long fights are the driver's business, not the parser's: keep each input quick.
    if (sc->frames > 240 || sc->dump_at.size() > 64) return 0;
    sc->check();
    return 0;
}

namespace velmora::fuzz {

std::vector<Seed> seeds() {
    std::vector<Seed> out;
    for (const char* name : {"setup_solo.json", "motion_walk.json", "fight_grab.json", "setup_tag.json"}) {
        std::ifstream f(std::string(VELMORA_TEST_DATA) + "/" + name, std::ios::binary);
        out.push_back({name, std::string((std::istreambuf_iterator<char>(f)), {})});
    }
    out.push_back({"small.json", R"({"teams":[["kapi"],["bao"]],"inputs":[[16,0],[0,8]],"frames":20,"dump_at":[0,20],)"
                                 R"("set":[{"before":1,"fighter":1,"fields":{"x":0.5}},{"before":3,"match":{"timer":5}}],)"
                                 R"("expect":[{"frame":1,"types":[]},{"from":2,"to":5,"no_event":"ko"}]})"});
    return out;
}

}  // namespace velmora::fuzz
