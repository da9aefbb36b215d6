// Writes a test tone as an Ogg Vorbis file (the fixture writer for the audio tests).
//   g++ -O2 tools/make_ogg.cpp -o /tmp/make_ogg -lvorbisenc -lvorbis -logg
//   /tmp/make_ogg OUT.ogg SECONDS RATE CHANNELS FREQ [AMPLITUDE]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "ogg_encode.h"

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: make_ogg OUT.ogg SECONDS RATE CHANNELS FREQ [AMPLITUDE]\n");
        return 2;
    }
    const char* out_path = argv[1];
    double seconds = std::atof(argv[2]);
    int rate = std::atoi(argv[3]);
    int channels = std::atoi(argv[4]);
    double freq = std::atof(argv[5]);
    double amp = argc > 6 ? std::atof(argv[6]) : 0.5;
    if (seconds <= 0 || rate < 8000 || (channels != 1 && channels != 2)) {
        std::fprintf(stderr, "make_ogg: bad arguments\n");
        return 2;
    }
    FILE* out = std::fopen(out_path, "wb");
    if (!out) {
        std::fprintf(stderr, "make_ogg: cannot write %s\n", out_path);
        return 1;
    }
    const long total = static_cast<long>(seconds * rate);
    // The tone, the second channel at half the level.
    auto tone = [&](float** buf, long first, long n) {
        for (long i = 0; i < n; ++i) {
            double t = static_cast<double>(first + i) / rate;
            double s = amp * std::sin(2.0 * M_PI * freq * t);
            for (int c = 0; c < channels; ++c) buf[c][i] = static_cast<float>(c == 1 ? s * 0.5 : s);
        }
    };
    // A fixed serial keeps the fixture reproducible.
    if (!encode_ogg(out, channels, rate, 0.1f, 12345, nullptr, total, tone)) {
        std::fprintf(stderr, "make_ogg: encoder refused the settings\n");
        return 1;
    }
    std::fclose(out);
    return 0;
}
