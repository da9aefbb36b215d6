// The page bridge's parts that need no page: query flags, the page-global script, browser key codes.
#include <gtest/gtest.h>

#include "platform/app/web_bridge.h"
#include "platform/app/web_bridge_html5.h"
#include "platform/input/html5_keys.h"
#include "platform/input/input_event.h"

using velmora::Json;
using velmora::WebBridge;
using velmora::WebBridgeHtml5;

// A flag without "=" asks for the key alone, whatever its value, so prof matches prof=1 but not
// profile=1. A flag with "=" needs both key and value to be equal, so online_auto=10 fails
// online_auto=1. Escapes are decoded before comparing: %64isplay reads as display.
TEST(WebBridge, QueryFlagsMatchWholeKeysAndValues) {
    struct Case { const char* query; const char* flag; bool has; };
    const Case cases[] = {
        {"prof", "prof", true},
        {"?prof", "prof", true},
        {"a=1&prof&b", "prof", true},
        {"prof=1", "prof", true},
        {"profile=1", "prof", false},
        {"xprof", "prof", false},
        {"online_auto=1", "online_auto=1", true},
        {"online_auto=10", "online_auto=1", false},
        {"online_auto=0", "online_auto=1", false},
        {"online_auto", "online_auto=1", false},
        {"x=online_auto=1", "online_auto=1", false},
        {"fps=display&shaderlog", "fps=display", true},
        {"fps=displayx", "fps=display", false},
        {"fps=%64isplay", "fps=display", true},
        {"shader%6Cog", "shaderlog", true},
        {"&&shaderlog&", "shaderlog", true},
        {"", "prof", false},
        {"%", "%", true},
    };
    for (const Case& c : cases) EXPECT_EQ(WebBridge::query_has_in(c.query, c.flag), c.has) << c.query << " / " << c.flag;
    // "+" becomes a space and %3D becomes "=", while %zz is not valid hex and stays as written. A
    // key without "=" gets an empty value.
    auto pairs = WebBridge::parse_query("?a=1+2&b&c=%3D%zz");
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[0], (std::pair<std::string, std::string>{"a", "1 2"}));
    EXPECT_EQ(pairs[1], (std::pair<std::string, std::string>{"b", ""}));
    EXPECT_EQ(pairs[2], (std::pair<std::string, std::string>{"c", "=%zz"}));
}

TEST(WebBridge, GlobalsAreWrittenAsJsonNeverAsScript) {
    // A peer's message that tries to end the statement stays inside a string.
    Json status = {{"state", "failed"}, {"message", "\"; alert(1); //</script>\xE2\x80\xA8"}};
    std::string s = WebBridgeHtml5::global_script("vlOnline", status);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(s.rfind("window[\"vlOnline\"] = {", 0), 0u) << s;
    EXPECT_EQ(s.back(), ';');
    EXPECT_EQ(s.find("</script>"), std::string::npos) << s;
    // These bytes are U+2028, a line separator that JSON allows raw in strings but older
    // JavaScript treats as a line end, so it must be escaped.
    EXPECT_EQ(s.find("\xE2\x80\xA8"), std::string::npos) << s;
    // The text between "= " and ";" reads back as the same value.
    std::string json = s.substr(s.find("= ") + 2);
    json.pop_back();
    Json back;
    ASSERT_TRUE(velmora::JsonText::parse(json, back));
    EXPECT_EQ(back, status);
    // A bad name yields an empty script, so no part of it reaches the page as code.
    for (const char* bad : {"", "a.b", "x;alert(1)", "1st", "window[\"x\"]"})
        EXPECT_EQ(WebBridgeHtml5::global_script(bad, 1), "") << bad;
}

TEST(Html5Keys, BrowserCodesAreKeyPositions) {
    namespace Key = velmora::Key;
    // Codes must match whole and in exact case, and anything else gives 0: Keya and KeyAB fail
    // beside KeyA, and function keys stop at F12, so F0 and F13 give 0.
    struct Case { const char* code; int key; };
    const Case cases[] = {
        {"KeyA", Key::A}, {"KeyZ", Key::Z}, {"Digit1", Key::NUM_1}, {"Digit9", Key::NUM_9}, {"Digit0", Key::NUM_0},
        {"Numpad1", Key::KP_1}, {"Numpad0", Key::KP_0}, {"F1", Key::F1}, {"F12", Key::F12}, {"Enter", Key::ENTER},
        {"Escape", Key::ESCAPE}, {"Space", Key::SPACE}, {"ArrowLeft", Key::LEFT}, {"ArrowUp", Key::UP},
        {"ShiftRight", Key::RIGHT_SHIFT}, {"Backquote", Key::GRAVE}, {"NumpadEnter", Key::KP_ENTER},
        {"", 0}, {"Key", 0}, {"Keya", 0}, {"KeyAB", 0}, {"F0", 0}, {"F13", 0}, {"F1x", 0}, {"Digit", 0}, {"Fn", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(velmora::Html5Keys::physical_of(c.code), c.key) << c.code;
}
