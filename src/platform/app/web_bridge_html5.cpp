// The page bridge in a browser page.
#include "platform/app/web_bridge_html5.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#include <cstdlib>
#endif

namespace velmora {

// Turns a name and a JSON value into one assignment statement, which set_global() hands to the
// browser to run. global_script() stands outside the Emscripten block, so it gives the same text
// in every build, while the page calls have plain answers elsewhere. An empty script means a
// refused name, and set_global() then reports false without running anything.
std::string WebBridgeHtml5::global_script(std::string_view name, const Json& value) {
    if (!valid_global_name(name)) return "";
    std::string text = JsonText::dump(value);
    std::string safe;
    safe.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // U+2028 and U+2029 (E2 80 A8/A9) end a line in older script parsers.
        if (i + 2 < text.size() && static_cast<unsigned char>(text[i]) == 0xE2 &&
            static_cast<unsigned char>(text[i + 1]) == 0x80 &&
            (static_cast<unsigned char>(text[i + 2]) == 0xA8 || static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
            // The cast matters where char is signed: the byte A8 is then -88 and would never equal
            // the int 0xA8.
            safe += text[i + 2] == static_cast<char>(0xA8) ? "\\u2028" : "\\u2029";
            // Skips two bytes here and the third through the loop's own step.
            i += 2;
            continue;
        }
        // "</script>" in a value never closes a script element the text may be put in.
        if (text[i] == '<') {
            // JSON has "<" only inside strings, where this escape reads back as the same
            // character.
            safe += "\\u003c";
            continue;
        }
        safe += text[i];
    }
    // The name "score" with the value 3 gives window["score"] = 3;
    return "window[\"" + std::string(name) + "\"] = " + safe + ";";
}

#ifdef __EMSCRIPTEN__

namespace {

std::string page_text(const char* script) {
    // The returned buffer belongs to Emscripten and may be reused by the next call, so the text is
    // copied at once.
    char* s = emscripten_run_script_string(script);
    return s ? std::string(s) : std::string();
}

}  // namespace

// A worker has no window object, so the web build can also run without a page.
bool WebBridgeHtml5::has_page() const { return EM_ASM_INT({ return typeof window !== "undefined" ? 1 : 0; }) != 0; }

std::string WebBridgeHtml5::origin() const {
    return has_page() ? page_text("String(window.location.origin)") : "";
}

std::string WebBridgeHtml5::query() const {
    if (!has_page()) return "";
    std::string q = page_text("String(window.location.search)");
    if (!q.empty() && q[0] == '?') q.erase(0, 1);
    return q;
}

double WebBridgeHtml5::device_pixel_ratio() const {
    double r = emscripten_get_device_pixel_ratio();
    return r > 0 ? r : 1.0;
}

bool WebBridgeHtml5::set_global(std::string_view name, const Json& value) {
    if (!has_page()) return false;
    std::string script = global_script(name, value);
    if (script.empty()) return false;
    emscripten_run_script(script.c_str());
    return true;
}

#else

bool WebBridgeHtml5::has_page() const { return false; }
std::string WebBridgeHtml5::origin() const { return ""; }
std::string WebBridgeHtml5::query() const { return ""; }
double WebBridgeHtml5::device_pixel_ratio() const { return 1.0; }
bool WebBridgeHtml5::set_global(std::string_view, const Json&) { return false; }

#endif

}  // namespace velmora
