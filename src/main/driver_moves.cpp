// Data driver "test/moves": prints one fighter's built move set as a JSON object.
#include <cstdio>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "main/driver_registry.h"
#include "sim/moves.h"

namespace velmora {

namespace {

// Looks up the fighter named by the first plain argument, turns each move of its built set into a
// JSON object and prints the whole as one line. run_moves walks the set's entries, move_json
// visits the fields of one record, and value_json picks the JSON form of one value by its type at
// compile time. A missing or unknown id prints one line to stderr and returns 2, with nothing on
// stdout.
template <class T>
struct IsOpt : std::false_type {};
template <class T>
struct IsOpt<std::optional<T>> : std::true_type {};

// Closed sets (tier, zone, beat limbs, ...) as their texts.
template <class V>
nlohmann::json value_json(const V& v) {
    if constexpr (Named<V>) {
        return std::string(to_text(v));
    } else if constexpr (std::is_same_v<V, std::vector<Limb>>) {
        nlohmann::json a = nlohmann::json::array();
        for (Limb l : v) a.push_back(std::string(to_text(l)));
        return a;
    } else {
        return v;
    }
}

nlohmann::json move_json(const MoveRecord& m) {
    nlohmann::json o = nlohmann::json::object();
    visit_move_fields(m, [&](const char* name, const auto& v) {
        using V = std::decay_t<decltype(v)>;
        // V has lost its const and reference, which IsOpt needs: a const std::optional<int>& would
        // not match the specialization.
        if constexpr (IsOpt<V>::value) {
            if (v) o[name] = value_json(*v);  // absent extras are left out
        } else {
            o[name] = value_json(v);
        }
    });
    o["adv_hit"] = adv_hit(m);
    o["adv_block"] = adv_block(m);
    return o;
}

int run_moves(const std::vector<std::string>& args) {
    std::optional<std::string> fid;
    for (const auto& a : args)
        if (a.rfind("--", 0) != 0) { fid = a; break; }
    if (!fid) {
        std::fprintf(stderr, "moves: missing fighter id (usage: --run=test/moves FIGHTER_ID)\n");
        return 2;
    }
    const MoveSet* set = Moves::build(*fid);
    if (!set) {
        std::fprintf(stderr, "moves: unknown fighter id %s\n", fid->c_str());
        return 2;
    }
    nlohmann::json out = nlohmann::json::object();
    // A JSON object sorts its keys, so this array keeps the order in which the set lists its
    // moves: entries b, a come out as keys a, b with order [b, a].
    nlohmann::json order = nlohmann::json::array();
    for (const auto& [key, m] : set->entries()) {
        out[key] = move_json(m);
        order.push_back(key);
    }
    out["order"] = order;
    std::string text = out.dump();
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    return 0;
}

}  // namespace

VELMORA_DRIVER("test/moves", run_moves);

}  // namespace velmora
