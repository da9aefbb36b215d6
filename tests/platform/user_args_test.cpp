// Command-line user arguments and the desktop form of the page bridge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/user_args.h"
#include "platform/app/web_bridge.h"

using velmora::Json;
using velmora::UserArgs;
using velmora::WebBridge;

TEST(UserArgs, EverythingAfterTheSeparatorElseAll) {
    const char* with_sep[] = {"velmora", "--verbose", "--", "--touch", "--dpi=96", "--dpi=120"};
    const char* without[] = {"velmora", "--run=test/sound", "a.ogg"};
    // Only what follows the bare "--" is kept, so --verbose is dropped. Without a separator, just
    // the program name is left out.
    auto a = UserArgs::from_argv(6, const_cast<char**>(with_sep));
    EXPECT_EQ(a, (std::vector<std::string>{"--touch", "--dpi=96", "--dpi=120"}));
    EXPECT_EQ(UserArgs::from_argv(3, const_cast<char**>(without)),
              (std::vector<std::string>{"--run=test/sound", "a.ogg"}));
    // A count of 1 covers the program name alone; the entries after it in the array must not be
    // read.
    EXPECT_TRUE(UserArgs::from_argv(1, const_cast<char**>(without)).empty());

    UserArgs::set(a);
    EXPECT_TRUE(UserArgs::has("--touch"));
    EXPECT_FALSE(UserArgs::has("--verbose"));
    // value takes the prefix including "=" and returns the rest of the argument.
    EXPECT_EQ(UserArgs::value("--dpi=").value_or(""), "120");  // the last one wins
    EXPECT_FALSE(UserArgs::value("--stage=").has_value());
    EXPECT_TRUE(UserArgs::has_prefix("--dpi"));
    // The arguments are shared by the whole process, so they are emptied again for the tests that
    // run later.
    UserArgs::set({});
}

TEST(WebBridge, DesktopHasNoPage) {
    WebBridge& b = WebBridge::instance();
    EXPECT_FALSE(b.is_web());
    EXPECT_FALSE(b.has_page());
    EXPECT_EQ(b.origin(), "");
    EXPECT_EQ(b.query(), "");
    EXPECT_FALSE(b.query_has("prof"));
    EXPECT_EQ(b.device_pixel_ratio(), 1.0);
    // The name is valid, so the refusal comes from there being no page to write to.
    EXPECT_FALSE(b.set_global("vlOnline", Json{{"state", "idle"}}));
    // A name starts with a letter, "_" or "$", and digits may only follow. The check is static and
    // needs no page.
    const char* good[] = {"vlOnline", "vlOnlineResult", "_x", "$y1"};
    const char* bad[] = {"", "1abc", "a.b", "a;alert(1)", "window['x']", "a b"};
    for (const char* n : good) EXPECT_TRUE(WebBridge::valid_global_name(n)) << n;
    for (const char* n : bad) EXPECT_FALSE(WebBridge::valid_global_name(n)) << n;
}
