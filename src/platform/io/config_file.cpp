// The sectioned configuration file: tolerant reading, stable atomic writing.
#include "platform/io/config_file.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/io/files.h"

namespace velmora {

namespace {

// Keeps typed values in sorted sections and moves them between memory and a tolerant text form.
// load reads the file and hands the text to parse, which fills sections_ line by line and records
// an issue for each line it has to drop; to_text walks the same maps back into text and save
// writes that. Names and values pass the same checks whether they come from text or from
// set_value. The typed getters go through get_value and use their fallback when the stored type
// does not fit.
bool valid_name(std::string_view s) {
    // The character set has no '=', ']', '#', ';' or blank, so a name that passes can be written
    // by to_text and split again by parse without escaping.
    if (s.empty() || s.size() > 128) return false;
    for (char c : s) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

// Returns a view into the caller's buffer, so it lives only as long as that text. Dropping '\r' is
// what lets files with CRLF line ends parse like LF ones.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// JSON has no spelling for infinity or NaN, so such reals become 0.0. Lists and tables are walked
// recursively, because one bad number deep inside would spoil the whole entry.
Json sanitize(Json v) {
    if (v.is_number_float() && !std::isfinite(v.get<double>())) return 0.0;
    if (v.is_array() || v.is_object()) {
        for (auto& item : v) item = sanitize(item);
    }
    return v;
}

}  // namespace

std::string ConfigFile::LoadResult::message(const std::string& path) const {
    switch (status) {
        case LoadStatus::ok:
        case LoadStatus::missing:
            return "";
        case LoadStatus::unreadable:
            return "config: " + path + " cannot be read" + (kept_as.empty() ? "" : "; kept as " + kept_as);
        case LoadStatus::damaged: {
            std::string m = "config: " + path + " is damaged (" + std::to_string(issues.size()) + " bad line" +
                            (issues.size() == 1 ? "" : "s");
            if (!issues.empty()) m += ", first at line " + std::to_string(issues[0].line) + ": " + issues[0].what;
            m += ")";
            if (!kept_as.empty()) m += "; kept as " + kept_as;
            return m;
        }
    }
    return "";
}

// Old content goes first, then each line is judged on its own: a bad one adds an issue and is
// skipped, and reading goes on.
ConfigFile::LoadResult ConfigFile::parse(std::string_view text) {
    sections_.clear();
    LoadResult r;
    std::string section;
    bool have_section = false;
    int line_no = 0;
    std::size_t pos = 0;
    JsonLimits limits;
    // One value may be as long as the largest file load accepts, so the file limit is reached
    // first.
    limits.max_bytes = MAX_BYTES;
    limits.max_depth = 16;
    // Editors may open the file with a UTF-8 mark; it is not part of the first line.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        // A last line without '\n' still counts. pos then becomes size + 1, which ends the loop.
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        pos = end + 1;
        // Counted before blank and comment lines are skipped, so reported numbers match what an
        // editor shows.
        ++line_no;
        std::string_view line = trim(raw);
        // Only whole-line comments exist; a '#' after a value is part of the value text.
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        auto issue = [&](const char* what) { r.issues.push_back({line_no, what}); };
        if (line.find('\0') != std::string_view::npos) {
            issue("stray bytes");
            continue;
        }
        if (line.front() == '[') {
            // The test of the last character comes first for a reason: a lone "[" fails there, so
            // size() - 2 is never computed for a one-character line. "[]" gets through to
            // valid_name and fails as an empty name.
            if (line.back() != ']' || !valid_name(trim(line.substr(1, line.size() - 2)))) {
                issue("bad section header");
                // Keys below a broken header must not land in the previous section.
                have_section = false;
                continue;
            }
            section = std::string(trim(line.substr(1, line.size() - 2)));
            have_section = true;
            // Creates the section even if no entry follows. A header seen twice continues the same
            // section rather than starting afresh.
            sections_[section];
            continue;
        }
        // Only the first '=' splits, so in name = "a=b" the key is name and the value keeps its
        // own '='.
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            issue("no '=' in entry");
            continue;
        }
        std::string_view key = trim(line.substr(0, eq));
        std::string_view value_text = trim(line.substr(eq + 1));
        if (!valid_name(key)) {
            issue("bad key");
            continue;
        }
        // After a broken header each well-named entry below it is reported here too, until the
        // next good header.
        if (!have_section) {
            issue("entry outside a section");
            continue;
        }
        Json v;
        std::string why;
        // Null is refused because get_value uses it to mean "no such key"; set_value keeps it out
        // in the same way.
        if (!JsonText::parse(value_text, v, &why, limits) || v.is_null()) {
            issue("bad value");
            continue;
        }
        // When a key is repeated in a section, the later line wins.
        sections_[section][std::string(key)] = sanitize(std::move(v));
    }
    if (!r.issues.empty()) r.status = LoadStatus::damaged;
    return r;
}

ConfigFile::LoadResult ConfigFile::load(const std::string& path) {
    // Cleared before any early return, so a missing or unreadable file leaves an empty
    // configuration and not the previous one.
    sections_.clear();
    LoadResult r;
    if (!Files::exists(path)) {
        r.status = LoadStatus::missing;
        return r;
    }
    std::string text;
    if (!Files::read(path, text, MAX_BYTES)) {
        r.status = LoadStatus::unreadable;
        r.issues.push_back({0, "cannot be read or too large"});
        return r;
    }
    return parse(text);
}

ConfigFile::LoadResult ConfigFile::load_keeping_damage(const std::string& path) {
    LoadResult r = load(path);
    if (r.status == LoadStatus::damaged || r.status == LoadStatus::unreadable) {
        // Moved before the message is built, so that the warning can name the copy. The good lines
        // already parsed stay in memory, and the next save to this path creates a new file. If the
        // move fails, kept_as stays empty and the message leaves it out.
        r.kept_as = Files::keep_aside(path);
        std::fprintf(stderr, "%s\n", r.message(path).c_str());
    }
    return r;
}

std::string ConfigFile::to_text() const {
    std::string out;
    for (const auto& [name, keys] : sections_) {
        // erase_key can leave a section with no keys; it is not written, just as has_section and
        // sections() do not report it.
        if (keys.empty()) continue;
        if (!out.empty()) out += "\n";
        out += "[" + name + "]\n";
        for (const auto& [key, value] : keys) out += key + " = " + JsonText::dump(value) + "\n";
    }
    return out;
}

bool ConfigFile::save(const std::string& path) const { return Files::write_atomic(path, to_text()); }

void ConfigFile::set_value(const std::string& section, const std::string& key, Json value) {
    // A bad name is dropped silently. Storing it would produce text that parse rejects on the next
    // load.
    if (!valid_name(section) || !valid_name(key)) return;
    if (value.is_null()) {
        erase_key(section, key);
        return;
    }
    sections_[section][key] = sanitize(std::move(value));
}

Json ConfigFile::get_value(const std::string& section, const std::string& key, const Json& fallback) const {
    auto s = sections_.find(section);
    if (s == sections_.end()) return fallback;
    auto k = s->second.find(key);
    return k == s->second.end() ? fallback : k->second;
}

bool ConfigFile::has_section(const std::string& section) const {
    auto s = sections_.find(section);
    return s != sections_.end() && !s->second.empty();
}

bool ConfigFile::has_key(const std::string& section, const std::string& key) const {
    auto s = sections_.find(section);
    return s != sections_.end() && s->second.count(key) > 0;
}

void ConfigFile::erase_key(const std::string& section, const std::string& key) {
    auto s = sections_.find(section);
    // The emptied section stays in the map; readers treat it as absent.
    if (s != sections_.end()) s->second.erase(key);
}

void ConfigFile::erase_section(const std::string& section) { sections_.erase(section); }

std::vector<std::string> ConfigFile::sections() const {
    std::vector<std::string> out;
    for (const auto& [name, keys] : sections_)
        if (!keys.empty()) out.push_back(name);
    return out;
}

std::vector<std::string> ConfigFile::keys(const std::string& section) const {
    std::vector<std::string> out;
    auto s = sections_.find(section);
    if (s != sections_.end())
        for (const auto& [key, value] : s->second) out.push_back(key);
    return out;
}

bool ConfigFile::get_bool(const std::string& section, const std::string& key, bool fallback) const {
    // A missing key comes back as null, which matches no type test below and so ends at the
    // fallback. The other typed getters rely on this too.
    Json v = get_value(section, key);
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number_integer()) return v.get<long long>() != 0;
    return fallback;
}

long long ConfigFile::get_int(const std::string& section, const std::string& key, long long fallback) const {
    Json v = get_value(section, key);
    // Tested before the signed case, since is_number_integer is also true for unsigned values.
    // 18446744073709551615 gives the fallback here instead of wrapping to -1.
    if (v.is_number_unsigned()) {
        auto u = v.get<unsigned long long>();
        return u > static_cast<unsigned long long>(std::numeric_limits<long long>::max()) ? fallback
                                                                                          : static_cast<long long>(u);
    }
    if (v.is_number_integer()) return v.get<long long>();
    if (v.is_number_float()) {
        double d = v.get<double>();
        // The bound lies just under 2^53 (9007199254740992), up to which a double holds every
        // integer exactly. It also keeps llround within range.
        if (!std::isfinite(d) || std::fabs(d) > 9.0e15) return fallback;
        // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
        return std::llround(d);
    }
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    return fallback;
}

double ConfigFile::get_real(const std::string& section, const std::string& key, double fallback) const {
    Json v = get_value(section, key);
    if (v.is_number()) {
        double d = v.get<double>();
        return std::isfinite(d) ? d : fallback;
    }
    return fallback;
}

std::string ConfigFile::get_text(const std::string& section, const std::string& key,
                                 const std::string& fallback) const {
    Json v = get_value(section, key);
    return v.is_string() ? v.get<std::string>() : fallback;
}

Json ConfigFile::get_list(const std::string& section, const std::string& key, const Json& fallback) const {
    Json v = get_value(section, key);
    return v.is_array() ? v : fallback;
}

Json ConfigFile::get_map(const std::string& section, const std::string& key, const Json& fallback) const {
    Json v = get_value(section, key);
    return v.is_object() ? v : fallback;
}

}  // namespace velmora
