// The sectioned configuration file of typed values (the settings file's format).
//
// Text form, one entry per line, sections and keys sorted:
//   [audio]
//   music = 0.7
//   [controls]
//   keys0 = {"lp":13}
// Values are JSON literals, so booleans, integers, reals, texts, lists and string-keyed tables keep
// their types when read back (a real is always written with a fraction or exponent).
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io/json.h"

namespace velmora {

class ConfigFile {
public:
    enum class LoadStatus { ok, missing, damaged, unreadable };
    struct Issue {
        int line = 0;  // 1-based; 0 for the file as a whole
        std::string what;
    };
    struct LoadResult {
        LoadStatus status = LoadStatus::ok;
        std::vector<Issue> issues;
        std::string kept_as;  // where a damaged file was moved, by load_keeping_damage
        bool ok() const { return status == LoadStatus::ok; }
        // One line for a report: "" when nothing is wrong.
        std::string message(const std::string& path) const;
    };

    static constexpr std::size_t MAX_BYTES = 1u << 20;

    // Replaces the content with the file's. Good lines are kept even when others are damaged.
    LoadResult load(const std::string& path);
    LoadResult parse(std::string_view text);
    // As load; a damaged or unreadable file is then renamed to path + ".bad" and one warning is printed,
    // so that the next save does not destroy what the player had.
    LoadResult load_keeping_damage(const std::string& path);

    // Writes atomically; false when the file could not be written (the old file stays).
    bool save(const std::string& path) const;
    std::string to_text() const;

    void clear() { sections_.clear(); }
    // Non-finite reals are stored as 0.0; a null value erases the key.
    void set_value(const std::string& section, const std::string& key, Json value);
    Json get_value(const std::string& section, const std::string& key, const Json& fallback = nullptr) const;
    bool has_section(const std::string& section) const;
    bool has_key(const std::string& section, const std::string& key) const;
    void erase_key(const std::string& section, const std::string& key);
    void erase_section(const std::string& section);
    std::vector<std::string> sections() const;
    std::vector<std::string> keys(const std::string& section) const;

    // Typed reads with a fallback for a missing key or a value that cannot stand for the type:
    // a boolean also from an integer, an integer also from a finite real (rounded) or a boolean,
    // a real also from an integer; texts, lists and tables only from their own type.
    bool get_bool(const std::string& section, const std::string& key, bool fallback) const;
    long long get_int(const std::string& section, const std::string& key, long long fallback) const;
    double get_real(const std::string& section, const std::string& key, double fallback) const;
    std::string get_text(const std::string& section, const std::string& key, const std::string& fallback) const;
    Json get_list(const std::string& section, const std::string& key, const Json& fallback = Json::array()) const;
    Json get_map(const std::string& section, const std::string& key, const Json& fallback = Json::object()) const;

private:
    std::map<std::string, std::map<std::string, Json>> sections_;
};

}  // namespace velmora
