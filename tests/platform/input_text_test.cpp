// Text entry for room codes and names: on and off at the platform, typed text to the listeners only
// while a field wants it, cleaned of anything that is not a printable character.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/app/app.h"
#include "platform/input/input.h"
#include "platform/input/input_headless.h"
#include "platform/input/input_sdl.h"

namespace velmora {
namespace {

struct Typed {
    Input in;
    std::vector<InputEvent> got;
    Typed() {
        in.add_listener([this](const InputEvent& e) {
            got.push_back(e);
            return false;
        });
    }
    std::string texts() const {
        std::string s;
        for (const auto& e : got)
            if (e.is_text()) s += e.text + "|";
        return s;
    }
};

TEST(InputText, TypedTextReachesListenersOnlyWhileEntryIsOn) {
    Typed t;
    InputHeadless dev;
    t.in.set_backend(&dev);
    EXPECT_FALSE(t.in.text_entry_active());
    t.in.type_text("ignored");
    EXPECT_EQ(t.texts(), "");

    t.in.start_text_entry();
    EXPECT_TRUE(dev.text_entry);
    t.in.set_text_entry_area(100, 200, 300, 40);
    EXPECT_EQ(dev.text_area, (std::array<double, 4>{100, 200, 300, 40}));
    t.in.type_text("AB");
    t.in.type_text("\xE8\xA9\xA0");  // one CJK character from an input method
    EXPECT_EQ(t.texts(), "AB|\xE8\xA9\xA0|");
    EXPECT_EQ(t.got[0].describe(), "text \"AB\"");

    // Text binds nothing: the key that typed it does.
    t.in.actions().add_action("lp");
    t.in.actions().add_event("lp", InputEvent::key(Key::A, true));
    t.in.type_text("a");
    EXPECT_FALSE(t.in.is_action_pressed("lp"));
    EXPECT_FALSE(t.in.is_key_pressed(Key::A));

    t.in.stop_text_entry();
    EXPECT_FALSE(dev.text_entry);
    t.got.clear();
    t.in.type_text("late");
    EXPECT_TRUE(t.got.empty());
    // A device layer plugged in later learns the state in force.
    t.in.start_text_entry();
    InputHeadless other;
    t.in.set_backend(&other);
    EXPECT_TRUE(other.text_entry);
}

TEST(InputText, OnlyPrintableCharactersOfValidUtf8Pass) {
    struct Case {
        const char* what;
        std::string in, out;
    } cases[] = {
        {"plain", "Kapi 2", "Kapi 2"},
        {"control characters", "a\tb\r\n\x1B[31mc\x7F", "ab[31mc"},
        {"C1 controls", "x\xC2\x85y\xC2\x9Bz", "xyz"},
        {"stray and cut bytes", "\xFF" "a\x80\xE8\xA9", "a"},
        {"overlong slash and NUL", std::string("\xC0\xAF\xE0\x80\xAF\xC0\x80", 7), ""},
        {"surrogate half", "\xED\xA0\x80" "b", "b"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80" "c", "c"},
        {"four-byte character kept", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"latin with accents kept", "Jos\xC3\xA9", "Jos\xC3\xA9"},
        {"embedded NUL", std::string("a\0b", 3), "ab"},
    };
    for (const Case& c : cases) EXPECT_EQ(InputEvent::clean_text(c.in), c.out) << c.what;

    Typed t;
    t.in.start_text_entry();
    t.in.type_text("\x1B\x07");  // nothing printable left: no event at all
    InputEvent raw;
    raw.type = InputEventType::text;
    raw.text = "\x01ok";  // fed without the constructor's cleaning
    t.in.feed(raw);
    EXPECT_EQ(t.texts(), "ok|");
}

TEST(InputText, SdlTextEventsAndTheTextInputSwitch) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    {
        Typed t;
        InputSdl sdl(t.in);
        t.in.set_backend(&sdl);
        // SDL composes text from the start; the layer turns it off until a field asks.
        EXPECT_FALSE(SDL_IsTextInputActive());
        t.in.start_text_entry();
        EXPECT_TRUE(SDL_IsTextInputActive());

        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::snprintf(e.text.text, sizeof e.text.text, "%s", "Q7");
        sdl.handle(&e);
        // A full buffer with no terminator is read to its end and no further.
        std::memset(e.text.text, 'z', sizeof e.text.text);
        sdl.handle(&e);
        EXPECT_EQ(t.texts(), "Q7|" + std::string(sizeof e.text.text, 'z') + "|");

        t.in.stop_text_entry();
        EXPECT_FALSE(SDL_IsTextInputActive());
        t.got.clear();
        sdl.handle(&e);
        EXPECT_TRUE(t.got.empty());
        t.in.set_backend(nullptr);
    }
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

}  // namespace
}  // namespace velmora
