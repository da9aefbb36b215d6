// Field tables: each record of the match state lists its members once, in declaration order, with
// what the walkers do with each (snapshot, checksum, JSON dump and patch), and a compile-time check
// that the table and the struct agree, so a member cannot be added without its entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace velmora {

// What the walkers do with a field.
enum FieldUse : uint8_t {
    SNAP = 1,    // copied into a snapshot and back out of it
    HASH = 2,    // part of the checksum
    DUMP = 4,    // written by the JSON dump
    PATCH = 8,   // set by the JSON patch
};
// An ordinary state field: everything.
inline constexpr uint8_t STATE = SNAP | HASH | DUMP | PATCH;
// Metadata and private marks: snapshots carry them and tools see them, but a checksum leaves them out
// (they may differ between two machines that agree on the fight).
inline constexpr uint8_t UNHASHED = SNAP | DUMP | PATCH;
// Shown by the dump only (the frame's events, which belong to the caller).
inline constexpr uint8_t DUMP_ONLY = DUMP;
// Bound at set-up and never changed (the roster entry, the move set): no walker touches it.
inline constexpr uint8_t FIXED = 0;

// The uses are part of the type, so a walker compiles only the fields it takes.
template <uint8_t USE, class R, class T>
struct Field {
    using Record = R;
    using Type = T;
    static constexpr uint8_t use = USE;
    static constexpr bool has(uint8_t u) { return (USE & u) == u; }

    std::string_view name;
    T R::*member;

    constexpr T& of(R& r) const { return r.*member; }
    constexpr const T& of(const R& r) const { return r.*member; }
};

template <uint8_t USE, class R, class T>
constexpr Field<USE, R, T> field(std::string_view name, T R::*member) {
    return {name, member};
}

// Fields<R>::TABLE: a tuple of Field<USE, R, T>, one per member of R in declaration order.
template <class R>
struct Fields;

// fn(field) for every entry of R's table that has all the uses in USE (every entry for 0), in order.
// Each entry is reached as a constant, so a walker compiles to plain member accesses.
template <class R, uint8_t USE = 0, class Fn>
constexpr void for_each_field(Fn&& fn) {
    using Table = std::remove_cvref_t<decltype(Fields<R>::TABLE)>;
    [&]<size_t... I>(std::index_sequence<I...>) {
        ([&] {
            using F = std::tuple_element_t<I, Table>;
            if constexpr (F::has(USE)) {
                constexpr F f = std::get<I>(Fields<R>::TABLE);
                fn(f);
            }
        }(), ...);
    }(std::make_index_sequence<std::tuple_size_v<Table>>{});
}

// fn(field, dst_member, src_member) for every entry that has all the uses in USE.
template <uint8_t USE, class R, class Fn>
void zip_fields(R& dst, const R& src, Fn&& fn) {
    for_each_field<R, USE>([&](const auto& f) { fn(f, f.of(dst), f.of(src)); });
}

// Member-wise equality over the whole table.
template <class R>
bool equal_fields(const R& a, const R& b) {
    bool eq = true;
    for_each_field<R>([&](const auto& f) { eq = eq && f.of(a) == f.of(b); });
    return eq;
}

namespace fields_detail {

template <class R, class Tuple>
struct Agrees;

// R is an aggregate whose members take, in order, exactly the table's types: one value more does
// not fit (so no member lacks an entry) and each entry's type initialises the member at its place.
template <class R, uint8_t... U, class... T>
struct Agrees<R, std::tuple<Field<U, R, T>...>> {
    static constexpr bool value =
        std::is_aggregate_v<R> && requires { R{std::declval<T>()...}; } && !requires { R{std::declval<T>()..., {}}; };
};

// No member is listed twice (with the count above, the table names every member exactly once).
template <class Tuple>
constexpr bool distinct(const Tuple& t) {
    bool ok = true;
    size_t i = 0;
    std::apply([&](const auto&... a) {
        ([&](const auto& fa) {
            size_t j = 0;
            std::apply([&](const auto&... b) {
                ([&](const auto& fb) {
                    if constexpr (std::is_same_v<decltype(fa.member), decltype(fb.member)>)
                        if (j != i && fa.member == fb.member) ok = false;
                    ++j;
                }(b), ...);
            }, t);
            ++i;
        }(a), ...);
    }, t);
    return ok;
}

}  // namespace fields_detail

// The table of R lists every member of R exactly once, in a place whose type fits.
template <class R>
constexpr bool table_matches() {
    using Table = std::remove_cvref_t<decltype(Fields<R>::TABLE)>;
    return fields_detail::Agrees<R, Table>::value && fields_detail::distinct(Fields<R>::TABLE);
}

template <class R>
constexpr size_t field_count() {
    return std::tuple_size_v<std::remove_cvref_t<decltype(Fields<R>::TABLE)>>;
}

}  // namespace velmora
