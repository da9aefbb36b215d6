// Snapshots and checksums, driven by the records' field tables (never raw struct memory).
#include "net/state.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "net/value_writer.h"

namespace velmora {

namespace {

void report_unmapped(FighterRef r) {
    std::fprintf(stderr, "net/state: unmapped Object reference in sim state: FighterRef{%lld, %lld}\n",
                 (long long)r.side, (long long)r.index);
}

// A reference that names no record of the match cannot be restored: it is reported, and a
// metadata reference is dropped.
template <class R>
void check_refs(const Match& match, R& rec) {
    for_each_field<R>([&](const auto& f) {
        using T = typename std::remove_cvref_t<decltype(f)>::Type;
        if constexpr (std::is_same_v<T, FighterRef>) {
            if (match.flat_index(f.of(rec)) < 0) report_unmapped(f.of(rec));
        } else if constexpr (std::is_same_v<T, std::optional<FighterRef>>) {
            if (f.of(rec) && match.flat_index(*f.of(rec)) < 0) {
                report_unmapped(*f.of(rec));
                f.of(rec).reset();
            }
        }
    });
}

// The canonical bytes of [m, f] at the start of out; returns how many.
size_t write_state(const Match& match, Bytes& out) {
    ValueWriter w(out);
    w.count(2);
    w.record(match, match);
    w.count(match.fighter_count());
    for (const auto& team : match.teams)
        for (const Fighter& f : team) w.record(f, match);
    return w.written();
}

}  // namespace

Snapshot State::save(const Match& match) {
    Snapshot s;
    save_into(match, s);
    return s;
}

void State::save_into(const Match& match, Snapshot& snap) {
    // Fighter copies keep their roster entry and move set, so a snapshot hashes like its match.
    zip_fields<SNAP>(snap.m, match, [](const auto&, auto& dst, const auto& src) { dst = src; });
    snap.m.events.clear();
    for (Entity& e : snap.m.ents) check_refs(snap.m, e);
    for (auto& team : snap.m.teams)
        for (Fighter& f : team) check_refs(snap.m, f);
}

bool State::load(Match& match, const Snapshot& snap) {
    const Match& s = snap.m;
    if (match.teams[0].size() != s.teams[0].size() || match.teams[1].size() != s.teams[1].size()) {
        std::fprintf(stderr, "net/state: fighter count changed\n");
        return false;
    }
    zip_fields<SNAP>(match, s, [](const auto&, auto& dst, const auto& src) {
        using T = std::remove_cvref_t<decltype(dst)>;
        if constexpr (std::is_same_v<T, std::array<std::vector<Fighter>, 2>>) {
            // The match keeps its fighter records (and their roster entries and move sets).
            for (size_t side = 0; side < 2; ++side)
                for (size_t i = 0; i < src[side].size(); ++i)
                    zip_fields<SNAP>(dst[side][i], src[side][i], [](const auto&, auto& d, const auto& v) { d = v; });
        } else {
            dst = src;
        }
    });
    return true;
}

void State::serialise(const Match& match, Bytes& out) { out.resize(write_state(match, out)); }

uint32_t State::checksum_snap(const Snapshot& snap) { return checksum(snap.m); }

uint32_t State::checksum(const Match& match) {
    // One buffer kept for the run: a checksum allocates nothing once it has grown.
    static thread_local Bytes buf;
    const size_t n = write_state(match, buf);
    return murmur3_32(buf.data(), n);
}

// MurmurHash3_x86_32 (Austin Appleby, public domain), read little-endian byte by byte.
uint32_t State::murmur3_32(const uint8_t* data, size_t len, uint32_t seed) {
    auto rotl = [](uint32_t x, int r) { return (x << r) | (x >> (32 - r)); };
    const uint32_t c1 = 0xcc9e2d51, c2 = 0x1b873593;
    uint32_t h = seed;
    const size_t blocks = len / 4;
    for (size_t i = 0; i < blocks; ++i) {
        const uint8_t* p = data + 4 * i;
        uint32_t k = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        k *= c1;
        k = rotl(k, 15);
        k *= c2;
        h ^= k;
        h = rotl(h, 13);
        h = h * 5 + 0xe6546b64;
    }
    const uint8_t* tail = data + 4 * blocks;
    uint32_t k = 0;
    switch (len & 3) {
        case 3: k ^= uint32_t(tail[2]) << 16; [[fallthrough]];
        case 2: k ^= uint32_t(tail[1]) << 8; [[fallthrough]];
        case 1:
            k ^= tail[0];
            k *= c1;
            k = rotl(k, 15);
            k *= c2;
            h ^= k;
    }
    h ^= uint32_t(len);
    h ^= h >> 16;
    h *= 0x85ebca6b;
    h ^= h >> 13;
    h *= 0xc2b2ae35;
    h ^= h >> 16;
    return h;
}

}  // namespace velmora
