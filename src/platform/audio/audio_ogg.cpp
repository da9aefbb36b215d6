// Ogg Vorbis decoding over stb_vorbis. The decoder's implementation is compiled here only.
#include "platform/audio/audio_ogg.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmisleading-indentation"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <stb/stb_vorbis.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace velmora {

namespace {

// Turns a complete Ogg Vorbis file held in memory into interleaved float frames. open() has
// check_pages() walk the pages, verify their checksums and pass the first packets to headers_ok();
// only then does stb_vorbis see the bytes. The decoder's state lies inside arena_ and it reads its
// input in place from bytes_, so both must outlive v_. read(), seek() and rewind() share that one
// decoder and its position, and decode_all() runs the same path on a temporary one.
stb_vorbis* sv(void* p) { return static_cast<stb_vorbis*>(p); }

// The Ogg page checksum: CRC-32 with polynomial 0x04c11db7, no reflection, computed with the
// checksum field taken as zero.
std::uint32_t ogg_crc(const std::uint8_t* page, std::size_t len) {
    // Built once, on the first call. Each entry is what a byte leaves after eight shifts from the
    // top of the register: for i = 1 the bit reaches the top after seven, and the eighth gives
    // 0x04c11db7.
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int j = 0; j < 8; ++j) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : (r << 1);
            t[i] = r;
        }
        return t;
    }();
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < len; ++i) {
        // The four checksum bytes are fed in as zeros, not skipped: skipping them would step the
        // register four times fewer and give another sum.
        std::uint8_t b = (i >= 22 && i < 26) ? 0 : page[i];
        crc = (crc << 8) ^ table[((crc >> 24) & 0xFF) ^ b];
    }
    return crc;
}

// Put together byte by byte, so p needs no alignment and the host's byte order doesn't matter: 80
// BB 00 00 gives 48000. The caller makes sure four bytes are there.
std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The identification and comment headers, checked before the decoder reads them: it trusts their
// lengths and counts.
bool headers_ok(const std::vector<std::string>& packets) {
    if (packets.size() < 2) return false;
    const auto* id = reinterpret_cast<const std::uint8_t*>(packets[0].data());
    // Thirty bytes reach up to id[29], the last offset read below.
    if (packets[0].size() < 30 || id[0] != 1 || std::memcmp(id + 1, "vorbis", 6) != 0) return false;
    if (le32(id + 7) != 0 || id[11] < 1 || id[11] > 2 || le32(id + 12) == 0) return false;
    // One byte holds two exponents, the short block's in the low half: 0xB8 gives 8 and 11, blocks
    // of 256 and 2048 samples.
    int b0 = id[28] & 15, b1 = id[28] >> 4;
    if (b0 < 6 || b1 > 13 || b0 > b1 || (id[29] & 1) == 0) return false;
    const std::string& c = packets[1];
    const auto* cm = reinterpret_cast<const std::uint8_t*>(c.data());
    std::size_t n = c.size(), pos = 7;
    if (n < 7 + 4 + 4 + 1 || cm[0] != 3 || std::memcmp(cm + 1, "vorbis", 6) != 0) return false;
    std::uint32_t vendor = le32(cm + pos);
    pos += 4;
    // Compared with what is left instead of added to pos, so a huge length can't wrap round. pos
    // never passes n, which keeps n - pos from underflowing here and below.
    if (vendor > n - pos) return false;
    pos += vendor;
    if (n - pos < 4) return false;
    std::uint32_t count = le32(cm + pos);
    pos += 4;
    // Each comment takes at least its four-byte length, so 40 bytes left allow a count of 10 at
    // most.
    if (count > (n - pos) / 4) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (n - pos < 4) return false;
        std::uint32_t len = le32(cm + pos);
        pos += 4;
        if (len > n - pos) return false;
        pos += len;
    }
    return pos < n && (cm[pos] & 1) != 0;
}

}  // namespace

bool OggDecoder::check_pages(const std::string& bytes, std::string* err) {
    auto fail = [&](const char* why) {
        if (err) *err = why;
        return false;
    };
    // This limit also keeps the size within the int that open() hands to stb_vorbis.
    if (bytes.size() > MAX_FILE_BYTES) return fail("file too large");
    if (bytes.size() < 4 || std::memcmp(bytes.data(), "OggS", 4) != 0) return fail("not an Ogg Vorbis file");
    // Walk the pages: each must be whole, and the last one must close the stream.
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    std::size_t pos = 0, n = bytes.size();
    bool last_eos = false;
    int pages = 0;
    // The first two packets, put together from their segments, for headers_ok.
    std::vector<std::string> packets(1);
    while (pos < n) {
        if (n - pos < 27 || std::memcmp(p + pos, "OggS", 4) != 0) return fail("truncated or damaged Ogg pages");
        std::uint8_t flags = p[pos + 5];
        std::size_t segs = p[pos + 26];
        if (n - pos < 27 + segs) return fail("truncated");
        std::size_t body = 0;
        // The segment table gives the body's length as a sum of bytes, so a page has at most 27 +
        // 255 + 255 * 255 = 65307 bytes.
        for (std::size_t i = 0; i < segs; ++i) body += p[pos + 27 + i];
        std::size_t page = 27 + segs + body;
        if (n - pos < page) return fail("truncated");
        // A damaged page never reaches the decoder.
        std::uint32_t stored = static_cast<std::uint32_t>(p[pos + 22]) | static_cast<std::uint32_t>(p[pos + 23]) << 8 |
                               static_cast<std::uint32_t>(p[pos + 24]) << 16 | static_cast<std::uint32_t>(p[pos + 25]) << 24;
        if (ogg_crc(p + pos, page) != stored) return fail("damaged Ogg page");
        std::size_t at = pos + 27 + segs;
        // Stops once two packets are complete, when a third entry has been started. A packet may
        // run over several pages, so the list outlives the page loop.
        for (std::size_t i = 0; i < segs && packets.size() <= 2; ++i) {
            std::size_t lace = p[pos + 27 + i];
            if (packets.back().size() + lace > (1u << 20)) return fail("damaged Ogg page");
            packets.back().append(reinterpret_cast<const char*>(p + at), lace);
            at += lace;
            // A segment shorter than 255 ends its packet: 600 bytes are laced as 255, 255, 90, and
            // 510 bytes as 255, 255, 0.
            if (lace < 255) packets.emplace_back();
        }
        // Overwritten by each page, so after the loop it tells about the final page alone.
        last_eos = (flags & 0x04) != 0;
        pos += page;
        ++pages;
    }
    if (pages < 2) return fail("truncated");
    if (!last_eos) return fail("truncated");
    if (!headers_ok(packets)) return fail("not an Ogg Vorbis file");
    return true;
}

OggDecoder::~OggDecoder() { close(); }

void OggDecoder::close() {
    // The decoder goes before its arena and input, since its own state lies in the arena.
    if (v_) stb_vorbis_close(sv(v_));
    v_ = nullptr;
    arena_.reset();
    bytes_.reset();
}

bool OggDecoder::open(std::shared_ptr<const std::string> bytes, std::string* err) {
    close();
    if (!bytes) {
        if (err) *err = "no data";
        return false;
    }
    if (!check_pages(*bytes, err)) return false;
    // The decoder works in a buffer of ours: on its own it leaks what it allocated when a damaged
    // header stops it half way, and allocates whatever sizes a header asks for. The buffer grows until
    // the stream's tables and its decoding work space fit, up to MAX_DECODER_BYTES.
    stb_vorbis* v = nullptr;
    std::unique_ptr<char[]> arena;
    for (std::size_t cap = 256u << 10; !v;) {
        // A fresh buffer for each attempt; the decoder of the last one has been closed or never
        // opened, so nothing points into the old buffer.
        arena.reset(new char[cap]);
        stb_vorbis_alloc a{arena.get(), static_cast<int>(cap)};
        int error = 0;
        v = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes->data()),
                                   static_cast<int>(bytes->size()), &error, &a);
        std::size_t need = cap;
        if (v) {
            stb_vorbis_info in = stb_vorbis_get_info(v);
            // Opening can succeed with too little room left for decoding, so setup and work space
            // are summed. With cap 262144, setup 200000 and temp 100000, need is 304096 and a
            // larger buffer is tried.
            need = static_cast<std::size_t>(in.setup_memory_required) + static_cast<std::size_t>(in.temp_memory_required) + 4096;
            if (need <= cap) break;
            stb_vorbis_close(v);
            v = nullptr;
        } else if (error != VORBIS_outofmem) {
            if (err) *err = "not an Ogg Vorbis file";
            return false;
        }
        if (cap >= MAX_DECODER_BYTES) {
            if (err) *err = "needs too much decoder memory";
            return false;
        }
        // The sizes go 256 KiB, 1 MiB, 4 MiB, 16 MiB, 32 MiB, or straight to need when that is
        // larger than the next step; a failure at the limit ends the loop above.
        cap = std::min(MAX_DECODER_BYTES, std::max(cap * 4, need));
    }
    stb_vorbis_info info = stb_vorbis_get_info(v);
    if (info.channels < 1 || info.channels > 2 || info.sample_rate < 4000 || info.sample_rate > 192000) {
        stb_vorbis_close(v);
        if (err) *err = "unsupported channel count or rate";
        return false;
    }
    // The members are set only after every check, so a failed open leaves the object closed.
    // Moving the arena's pointer doesn't move its memory, so v stays valid.
    v_ = v;
    arena_ = std::move(arena);
    bytes_ = std::move(bytes);
    channels_ = info.channels;
    rate_ = static_cast<int>(info.sample_rate);
    length_ = stb_vorbis_stream_length_in_samples(v);
    return true;
}

int OggDecoder::read(float* out, int frames) {
    if (!v_ || frames <= 0) return 0;
    int got = 0;
    while (got < frames) {
        // The offset and the room are in floats while n counts frames: with 600 of 1024 stereo
        // frames read, it asks for 848 floats at out + 1200. If the stream ends first, the caller
        // gets the shorter count.
        int n = stb_vorbis_get_samples_float_interleaved(sv(v_), channels_, out + static_cast<long>(got) * channels_,
                                                         (frames - got) * channels_);
        if (n <= 0) break;
        got += n;
    }
    return got;
}

bool OggDecoder::rewind() { return v_ && stb_vorbis_seek_start(sv(v_)) != 0; }

bool OggDecoder::seek(long long frame) {
    // A length of 0 counts as unknown and leaves the judgement to the decoder. A frame equal to
    // the length is already past the end.
    if (!v_ || frame < 0 || (length_ > 0 && frame >= length_)) return false;
    return stb_vorbis_seek_frame(sv(v_), static_cast<unsigned int>(frame)) != 0;
}

bool OggDecoder::decode_all(const std::string& bytes, std::vector<float>& pcm, int& channels, int& rate,
                            std::string* err) {
    pcm.clear();
    OggDecoder d;
    // The decoder only borrows the bytes for the length of this call.
    auto view = std::shared_ptr<const std::string>(&bytes, [](const std::string*) {});
    if (!d.open(view, err)) return false;
    channels = d.channels();
    rate = d.rate();
    // The length is what the stream claims, so it serves as a hint only when plausible; otherwise
    // pcm grows as frames arrive.
    if (d.length_frames() > 0 && d.length_frames() < (1ll << 28)) pcm.reserve(static_cast<std::size_t>(d.length_frames() * channels));
    std::vector<float> chunk(4096 * static_cast<std::size_t>(channels));
    for (;;) {
        int n = d.read(chunk.data(), 4096);
        if (n <= 0) break;
        pcm.insert(pcm.end(), chunk.begin(), chunk.begin() + static_cast<long>(n) * channels);
        if (pcm.size() > (1u << 28)) break;  // a bound on what a damaged header can make us hold
    }
    // A stream that opens but yields no frame is a failure, so success means pcm holds samples.
    if (pcm.empty()) {
        if (err) *err = "no audio decoded";
        return false;
    }
    return true;
}

}  // namespace velmora
