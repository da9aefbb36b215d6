// Canonical little-endian serialisation of sim values for checksums: the same state gives the same
// bytes on every machine running this build, whatever the struct layout or padding.
//
// Each value is a one-byte type tag and its payload: integers as 8 bytes, reals as the 8 bytes of
// their IEEE-754 bits, flags as one byte, texts and lists as a 4-byte count and their items, records
// as their fields in field-list order. Named states (enums) are written as their text.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "net/transport.h"
#include "sim/entity.h"
#include "sim/fighter.h"
#include "sim/fighter_ref.h"
#include "sim/fixed_list.h"
#include "sim/move_record.h"

namespace velmora {

class ValueWriter {
public:
    enum Tag : uint8_t { NIL = 0, BOOL = 1, INT = 2, REAL = 3, TEXT = 4, LIST = 5, RECORD = 6, FREF = 7 };

    explicit ValueWriter(Bytes& out) : out_(out) {}

    void nil() { out_.push_back(NIL); }
    void boolean(bool b) {
        out_.push_back(BOOL);
        out_.push_back(b ? 1 : 0);
    }
    void integer(int64_t v) {
        out_.push_back(INT);
        raw64(uint64_t(v));
    }
    void real(double d) {
        out_.push_back(REAL);
        raw64(std::bit_cast<uint64_t>(d));
    }
    void text(std::string_view s) {
        out_.push_back(TEXT);
        raw32(uint32_t(s.size()));
        out_.insert(out_.end(), s.begin(), s.end());
    }
    void list(size_t n) {
        out_.push_back(LIST);
        raw32(uint32_t(n));
    }
    void record() { out_.push_back(RECORD); }
    void fref(const FighterRef& r) {
        out_.push_back(FREF);
        raw64(uint64_t(r.side));
        raw64(uint64_t(r.index));
    }

    // Generic entry point for a field of any sim type.
    template <class T>
    void value(const T& v) {
        if constexpr (std::is_same_v<T, bool>) {
            boolean(v);
        } else if constexpr (std::is_enum_v<T>) {
            if constexpr (requires { to_text(v); })
                text(to_text(v));
            else
                integer(int64_t(v));
        } else if constexpr (std::is_integral_v<T>) {
            integer(int64_t(v));
        } else if constexpr (std::is_floating_point_v<T>) {
            real(double(v));
        } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            text(std::string_view(v));
        } else if constexpr (std::is_same_v<T, FighterRef>) {
            fref(v);
        } else if constexpr (std::is_same_v<T, Wear>) {
            record();
            real(v.head);
            real(v.torso);
            real(v.arms);
            real(v.legs);
        } else if constexpr (std::is_same_v<T, Entity>) {
            // esc0 / esc1 are the CPU opponent's private marks, held only on the machine that runs
            // it: hashing them would report a desync that is none.
            record();
            visit_fields(v, [this](std::string_view name, const auto& f) {
                if (name != "esc0" && name != "esc1") value(f);
            });
        } else if constexpr (std::is_same_v<T, Fighter>) {
            // data and moves never change in a match; the metadata are outside the field list.
            record();
            visit_fields(v, [this](std::string_view name, const auto& f) {
                if (name != "data" && name != "moves") value(f);
            });
        } else if constexpr (std::is_same_v<T, MoveRecord>) {
            record();
            visit_move_fields(v, [this](const char*, const auto& f) { value(f); });
        } else if constexpr (std::is_same_v<T, const RosterEntry*> || std::is_same_v<T, const MoveSet*>) {
            // Immutable tables, skipped by name above; nothing of them is state.
        } else if constexpr (std::is_pointer_v<T>) {
            if (v) value(*v); else nil();
        } else if constexpr (requires { v.has_value(); *v; }) {
            if (v.has_value()) value(*v); else nil();
        } else if constexpr (requires { v.size(); v.begin(); v.end(); }) {
            list(v.size());
            for (const auto& e : v) value(e);
        } else {
            static_assert(sizeof(T) == 0, "ValueWriter: no canonical form for this type");
        }
    }

private:
    void raw32(uint32_t u) {
        for (int i = 0; i < 4; ++i) out_.push_back(uint8_t(u >> (8 * i)));
    }
    void raw64(uint64_t u) {
        for (int i = 0; i < 8; ++i) out_.push_back(uint8_t(u >> (8 * i)));
    }

    Bytes& out_;
};

}  // namespace velmora
