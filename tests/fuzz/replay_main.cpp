// Runs a fuzz target over files without libFuzzer: every file named, and every file in each folder
// named (sorted), once each. The seed corpus and the crash reproducers replay this way under ctest.
//   fuzz_replay_<target> PATH...            replay (a missing folder counts as empty)
//   fuzz_replay_<target> --write-seeds DIR  write the hand-made seeds into DIR
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_target.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--write-seeds") {
        fs::create_directories(argv[2]);
        for (const auto& s : velmora::fuzz::seeds()) {
            std::ofstream out(fs::path(argv[2]) / s.name, std::ios::binary);
            out.write(s.bytes.data(), static_cast<std::streamsize>(s.bytes.size()));
            if (!out) {
                std::fprintf(stderr, "cannot write seed %s\n", s.name.c_str());
                return 1;
            }
        }
        std::printf("wrote %zu seeds to %s\n", velmora::fuzz::seeds().size(), argv[2]);
        return 0;
    }
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        std::error_code ec;
        fs::path p(argv[i]);
        if (fs::is_directory(p, ec)) {
            for (const auto& e : fs::directory_iterator(p, ec))
                if (e.is_regular_file(ec) && e.path().filename().string()[0] != '.') files.push_back(e.path());
        } else if (fs::is_regular_file(p, ec)) {
            files.push_back(p);
        } else if (fs::exists(p, ec)) {
            std::fprintf(stderr, "not a file or folder: %s\n", argv[i]);
            return 1;
        }
    }
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        if (!in.good() && !in.eof()) {
            std::fprintf(stderr, "cannot read %s\n", f.c_str());
            return 1;
        }
        std::fprintf(stderr, "replaying %s (%zu bytes)\n", f.c_str(), bytes.size());
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("replayed %zu inputs\n", files.size());
    return 0;
}
