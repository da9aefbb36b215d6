// Ogg Vorbis files from the asset tree: any bytes open or are refused, and an opened stream decodes,
// rewinds and seeks. Page checksums are put right before a second try, so that mutations reach the
// Vorbis decoder instead of stopping at the checksum test.
#include <array>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "fuzz_target.h"
#include "platform/audio/audio_ogg.h"

using namespace velmora;

namespace {

uint32_t ogg_crc(const uint8_t* p, size_t n) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int j = 0; j < 8; ++j) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : (r << 1);
            t[i] = r;
        }
        return t;
    }();
    uint32_t crc = 0;
    for (size_t i = 0; i < n; ++i) crc = (crc << 8) ^ table[((crc >> 24) & 0xFF) ^ (i >= 22 && i < 26 ? 0 : p[i])];
    return crc;
}

// Rewrites the checksum of every whole page from the start.
void fix_crcs(std::string& s) {
    auto* p = reinterpret_cast<uint8_t*>(s.data());
    size_t pos = 0, n = s.size();
    while (n - pos >= 27 && std::equal(p + pos, p + pos + 4, "OggS")) {
        size_t segs = p[pos + 26];
        if (n - pos < 27 + segs) return;
        size_t len = 27 + segs;
        for (size_t i = 0; i < segs; ++i) len += p[pos + 27 + i];
        if (n - pos < len) return;
        uint32_t c = ogg_crc(p + pos, len);
        for (int i = 0; i < 4; ++i) p[pos + 22 + i] = uint8_t(c >> (8 * i));
        pos += len;
    }
}

void play(std::shared_ptr<const std::string> bytes) {
    OggDecoder d;
    std::string err;
    if (!d.open(bytes, &err)) {
        FUZZ_CHECK(!err.empty(), "a refused file says why");
        return;
    }
    FUZZ_CHECK(d.channels() >= 1 && d.channels() <= 2, "one or two channels");
    float buf[1024 * 2];
    long long total = 0;
    for (int n; total < (1 << 20) && (n = d.read(buf, 1024)) > 0;) total += n;
    if (d.rewind()) d.read(buf, 1024);
    if (d.length_frames() > 0 && d.seek(d.length_frames() / 2)) d.read(buf, 512);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > OggDecoder::MAX_FILE_BYTES) return 0;
    auto raw = std::make_shared<const std::string>(reinterpret_cast<const char*>(data), size);
    play(raw);
    auto fixed = std::make_shared<std::string>(*raw);
    fix_crcs(*fixed);
    if (*fixed != *raw) play(fixed);
    return 0;
}

namespace velmora::fuzz {

std::vector<Seed> seeds() {
    std::ifstream f(std::string(VELMORA_TEST_DATA) + "/tone_mono.ogg", std::ios::binary);
    std::string mono((std::istreambuf_iterator<char>(f)), {});
    return {{"tone_mono.ogg", mono}, {"cut.ogg", mono.substr(0, mono.size() / 3)}};
}

}  // namespace velmora::fuzz
