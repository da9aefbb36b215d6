// Canonical little-endian serialisation of match state for checksums: the same state gives the same
// bytes on every machine running this build, whatever the struct layout or padding.
//
// Records are written as their hashed fields in field-table order, with no names or tags (the
// tables fix the layout): integers as zigzag LEB128 varints, reals as the 8 bytes of their IEEE-754
// bits, flags and named states as one byte, texts and lists as a varint count and their items,
// optional values as a presence byte and the value. A move is named by its key, never by its
// record: a tag byte, then the key in its home set (the fighter's own, or an entity owner's), or the
// fighter id of another built set and the key there.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "net/transport.h"
#include "sim/real_text.h"
#include "sim/entity.h"
#include "sim/fighter.h"
#include "sim/fighter_ref.h"
#include "sim/fixed_list.h"
#include "sim/match.h"
#include "sim/move_record.h"
#include "sim/moves.h"

namespace velmora {

namespace value_writer_detail {

// The most bytes a fixed-size value takes; texts, lists, moves and records count the count or tag
// that opens them (they make their own room for the rest).
template <class T>
constexpr size_t fixed_bound() {
    if constexpr (std::is_same_v<T, bool> || std::is_enum_v<T>) return 1;
    else if constexpr (std::is_integral_v<T>) return 10;
    else if constexpr (std::is_floating_point_v<T>) return 8;
    else if constexpr (std::is_same_v<T, FighterRef>) return 20;
    else if constexpr (std::is_same_v<T, Wear>) return 32;
    else if constexpr (requires(T v) { v.has_value(); *v; }) return 1 + fixed_bound<typename T::value_type>();
    else return 10;
}
template <class R>
constexpr size_t fixed_room() {
    size_t n = 0;
    for_each_field<R, HASH>([&](const auto& f) { n += fixed_bound<typename std::remove_cvref_t<decltype(f)>::Type>(); });
    return n;
}

}  // namespace value_writer_detail

class ValueWriter {
public:
    // How a move reference is written.
    enum MoveTag : uint8_t { NO_MOVE = 0, HOME_KEY = 1, SET_KEY = 2, UNMAPPED = 3 };

    // Writes over `out` from its start. `out` keeps its (larger) size: the bytes written are the
    // first written() ones, so a buffer reused for every checksum is never cleared or shrunk.
    explicit ValueWriter(Bytes& out) : out_(out) {
        using namespace value_writer_detail;
        static_assert(fixed_room<Match>() + fixed_room<Fighter>() + fixed_room<Entity>() <= SLACK);
        if (out_.size() < 2 * SLACK) out_.resize(2 * SLACK);
        p_ = out_.data();
        end_ = p_ + out_.size();
    }
    size_t written() const { return static_cast<size_t>(p_ - out_.data()); }
    ValueWriter(const ValueWriter&) = delete;
    ValueWriter& operator=(const ValueWriter&) = delete;

    void count(uint64_t u) { p_ = put_count(room(p_, 10), u); }

    // The hashed fields of a record, in table order.
    template <class R>
    void record(const R& r, const Match& match) {
        p_ = put_record(p_, r, match);
    }

private:
    // The writers pass the cursor along by value and return it: a byte store through a member
    // cursor could alias the cursor itself, and the compiler would reload it after every byte.
    static uint8_t* put_count(uint8_t* p, uint64_t u) {
        while (u >= 0x80) {
            *p++ = static_cast<uint8_t>(u | 0x80);
            u >>= 7;
        }
        *p++ = static_cast<uint8_t>(u);
        return p;
    }
    static uint8_t* put_int(uint8_t* p, int64_t v) {
        return put_count(p, (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63));
    }
    static uint8_t* put_real(uint8_t* p, double d) {
        const uint64_t u = real_bits(d);
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(p, &u, 8);
        } else {
            for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
        }
        return p + 8;
    }
    uint8_t* put_text(uint8_t* p, std::string_view s) {
        p = put_count(room(p, 10 + s.size()), s.size());
        std::memcpy(p, s.data(), s.size());
        return p + s.size();
    }

    // A move named by its key; `home` is the set whose keys need no fighter id.
    uint8_t* put_move(uint8_t* p, const MoveRecord* m, const MoveSet* home) {
        if (!m) {
            *p = NO_MOVE;
            return p + 1;
        }
        if (home) {
            if (std::string_view key = home->key_of(m); !key.empty()) {
                *p = HOME_KEY;
                return put_text(p + 1, key);
            }
        }
        const Moves::Located at = Moves::locate(m);
        if (!at.set) {
            *p = UNMAPPED;
            return p + 1;
        }
        *p = SET_KEY;
        p = put_text(p + 1, at.set->fid());
        return put_text(p, at.key);
    }

    template <class R>
    uint8_t* put_record(uint8_t* p, const R& r, const Match& match) {
        const MoveSet* home = home_of(r, match);
        p = room(p, 0);
        for_each_field<R, HASH>([&](const auto& f) { p = put(p, f.of(r), home, match); });
        return p;
    }

    // One value of any state type. Fixed-size values write without a check: every room() call
    // leaves SLACK bytes beyond what it was asked for, more than all the fixed-size fields of a
    // record and its enclosing records together, and texts, lists and records call room() again.
    template <class T>
    uint8_t* put(uint8_t* p, const T& v, const MoveSet* home, const Match& match) {
        if constexpr (std::is_same_v<T, bool> || std::is_enum_v<T>) {
            *p = static_cast<uint8_t>(v);
            return p + 1;
        } else if constexpr (std::is_integral_v<T>) {
            return put_int(p, static_cast<int64_t>(v));
        } else if constexpr (std::is_floating_point_v<T>) {
            return put_real(p, static_cast<double>(v));
        } else if constexpr (std::is_same_v<T, std::string>) {
            return put_text(p, v);
        } else if constexpr (std::is_same_v<T, const MoveRecord*>) {
            return put_move(p, v, home);
        } else if constexpr (std::is_same_v<T, FighterRef>) {
            return put_int(put_int(p, v.side), v.index);
        } else if constexpr (std::is_same_v<T, Wear>) {
            return put_real(put_real(put_real(put_real(p, v.head), v.torso), v.arms), v.legs);
        } else if constexpr (std::is_same_v<T, Entity> || std::is_same_v<T, Fighter>) {
            return put_record(p, v, match);
        } else if constexpr (requires { v.has_value(); *v; }) {
            *p++ = v.has_value() ? 1 : 0;
            return v.has_value() ? put(p, *v, home, match) : p;
        } else if constexpr (requires { v.size(); v.begin(); v.end(); }) {
            p = put_count(room(p, 10 * v.size()), v.size());
            for (const auto& e : v) p = put(p, e, home, match);
            return p;
        } else {
            static_assert(sizeof(T) == 0, "ValueWriter: no canonical form for this type");
        }
    }

    static constexpr size_t SLACK = 4096;

    // The move set whose keys a record's moves are named in.
    template <class R>
    static const MoveSet* home_of(const R& r, const Match& match) {
        if constexpr (std::is_same_v<R, Fighter>) {
            return r.moves;
        } else if constexpr (std::is_same_v<R, Entity>) {
            const Fighter* owner = match.at(r.owner);
            return owner ? owner->moves : nullptr;
        } else {
            return nullptr;
        }
    }

    // p with at least n + SLACK bytes free after it; the buffer may move.
    uint8_t* room(uint8_t* p, size_t n) {
        if (static_cast<size_t>(end_ - p) >= n + SLACK) return p;
        return grow(p, n + SLACK);
    }
    uint8_t* grow(uint8_t* p, size_t n) {
        const size_t at = static_cast<size_t>(p - out_.data());
        out_.resize(std::max(out_.size() * 2, at + n));
        end_ = out_.data() + out_.size();
        return out_.data() + at;
    }

    Bytes& out_;
    uint8_t* p_ = nullptr;
    uint8_t* end_ = nullptr;
};

}  // namespace velmora
