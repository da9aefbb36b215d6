// Snapshots and checksums, driven by the sim's field lists (never raw struct memory).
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

// Visits the fields of dst and src side by side: fn(name, dst_field, src_field). Both walks come
// from the same field list, so the i-th field has the same type in both.
template <class T, class Fn>
void zip_fields(T& dst, const T& src, Fn&& fn) {
    std::array<const void*, 96> addr{};
    size_t n = 0;
    visit_fields(src, [&](std::string_view, const auto& field) { addr[n++] = &field; });
    size_t i = 0;
    visit_fields(dst, [&](std::string_view name, auto& field) {
        using F = std::remove_cvref_t<decltype(field)>;
        fn(name, field, *static_cast<const F*>(addr[i++]));
    });
}

// A reference that names no record of the match cannot be restored: it is reported, and a
// metadata reference is dropped.
void check_refs(Match& match) {
    auto bad = [&](FighterRef r) {
        std::fprintf(stderr, "net/state: unmapped Object reference in sim state: FighterRef{%lld, %lld}\n",
                     (long long)r.side, (long long)r.index);
    };
    for (const auto& e : match.ents)
        if (match.flat_index(e.owner) < 0) bad(e.owner);
    for (auto& team : match.teams)
        for (auto& f : team)
            if (f.grip_src && match.flat_index(*f.grip_src) < 0) {
                bad(*f.grip_src);
                f.grip_src.reset();
            }
}

}  // namespace

Snapshot State::save(const Match& match) {
    Snapshot s;
    save_into(match, s);
    return s;
}

void State::save_into(const Match& match, Snapshot& snap) {
    zip_fields(snap.m, match, [](std::string_view name, auto& dst, const auto& src) {
        if (name != "events") dst = src;   // teams: fighter copies with their metadata
    });
    snap.m.events.clear();
    check_refs(snap.m);
}

bool State::load(Match& match, const Snapshot& snap) {
    const Match& s = snap.m;
    if (match.teams[0].size() != s.teams[0].size() || match.teams[1].size() != s.teams[1].size()) {
        std::fprintf(stderr, "net/state: fighter count changed\n");
        return false;
    }
    zip_fields(match, s, [](std::string_view name, auto& dst, const auto& src) {
        if (name != "teams" && name != "events") dst = src;
    });
    for (int side = 0; side < 2; ++side) {
        for (size_t i = 0; i < s.teams[side].size(); ++i) {
            // Every field and the metadata come back; the roster entry and move set stay the match's own.
            Fighter& f = match.teams[side][i];
            const RosterEntry* data = f.data;
            const MoveSet* moves = f.moves;
            f = s.teams[side][i];
            f.data = data;
            f.moves = moves;
        }
    }
    return true;
}

void State::serialise(const Match& match, Bytes& out) {
    out.clear();
    ValueWriter w(out);
    w.list(2);
    w.record();
    visit_fields(match, [&](std::string_view name, const auto& field) {
        if constexpr (!std::is_same_v<std::remove_cvref_t<decltype(field)>, std::array<std::vector<Fighter>, 2>> &&
                      !std::is_same_v<std::remove_cvref_t<decltype(field)>, std::vector<FightEvent>>)
            w.value(field);
    });
    w.list(match.teams[0].size() + match.teams[1].size());
    for (const auto& team : match.teams)
        for (const auto& f : team) w.value(f);
}

uint32_t State::checksum_snap(const Snapshot& snap) { return checksum(snap.m); }

uint32_t State::checksum(const Match& match) {
    // One buffer kept for the run: a checksum allocates nothing once it has grown.
    static thread_local Bytes buf;
    serialise(match, buf);
    return murmur3_32(buf.data(), buf.size());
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
