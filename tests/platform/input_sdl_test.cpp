// The SDL device layer's translation of SDL events, and the input's place in the app loop.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <memory>
#include <vector>

#include "platform/app/app.h"
#include "platform/input/input.h"
#include "platform/input/input_headless.h"
#include "platform/input/input_sdl.h"

using namespace velmora;

TEST(InputSdlEvents, KeysMouseAndFingersBecomePlatformEvents) {
    Input in;
    InputSdl sdl(in);
    std::vector<InputEvent> got;
    in.add_listener([&](const InputEvent& e) {
        got.push_back(e);
        return false;
    });

    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_J;
    e.key.keysym.sym = SDLK_j;
    e.key.keysym.mod = KMOD_LSHIFT;
    sdl.handle(&e);
    e.key.repeat = 1;
    sdl.handle(&e);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].physical, Key::J);
    EXPECT_EQ(got[0].keycode, 'j');
    EXPECT_EQ(got[0].unicode, static_cast<std::uint32_t>('J'));
    EXPECT_FALSE(got[0].echo);
    EXPECT_TRUE(got[1].echo);
    EXPECT_TRUE(in.is_key_pressed(Key::J));

    // SDL's own mouse copies of touches are skipped: the input makes its own.
    got.clear();
    SDL_Event m{};
    m.type = SDL_MOUSEBUTTONDOWN;
    m.button.which = SDL_TOUCH_MOUSEID;
    m.button.button = SDL_BUTTON_LEFT;
    sdl.handle(&m);
    EXPECT_TRUE(got.empty());
    m.button.which = 0;
    m.button.x = 12;
    m.button.y = 34;
    sdl.handle(&m);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].button, static_cast<int>(MouseButton::left));
    EXPECT_EQ(got[0].x, 12);

    got.clear();
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.touchId = 7;
    f.tfinger.fingerId = 1234;
    f.tfinger.x = 0.5f;
    f.tfinger.y = 0.25f;
    sdl.handle(&f);
    SDL_Event f2 = f;
    f2.tfinger.fingerId = 99;
    sdl.handle(&f2);
    f.type = SDL_FINGERUP;
    sdl.handle(&f);
    // Finger ids become indices from 0; the first finger's press and release also come as the mouse.
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0].type, InputEventType::touch);
    EXPECT_EQ(got[0].finger, 0);
    EXPECT_GT(got[0].x, 0.0);
    EXPECT_EQ(got[1].type, InputEventType::mouse_button);
    EXPECT_TRUE(got[1].from_touch);
    EXPECT_EQ(got[2].finger, 1);
    EXPECT_EQ(got[3].type, InputEventType::touch);
    EXPECT_FALSE(got[3].pressed);
    EXPECT_EQ(got[4].type, InputEventType::mouse_button);
    EXPECT_FALSE(got[4].pressed);

    // Focus loss lets go of everything.
    SDL_Event w{};
    w.type = SDL_WINDOWEVENT;
    w.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    sdl.handle(&w);
    EXPECT_FALSE(in.is_key_pressed(Key::J));
}

TEST(InputLoop, AttachedInputCountsFramesOnTheHeadlessApp) {
    App app;
    AppConfig cfg;
    cfg.headless = true;
    cfg.window.want_gl = false;
    ASSERT_TRUE(app.start(cfg));
    Input in;
    in.attach(app);
    auto* dev = dynamic_cast<InputHeadless*>(in.backend());
    ASSERT_NE(dev, nullptr);
    in.feed(InputEvent::key(Key::ENTER, true));
    EXPECT_TRUE(in.is_action_just_pressed(Actions::UI_ACCEPT));
    app.step(1.0 / 60.0);
    EXPECT_FALSE(in.is_action_just_pressed(Actions::UI_ACCEPT));
    EXPECT_TRUE(in.is_action_pressed(Actions::UI_ACCEPT));
    // A press is seen by exactly one fixed tick, however the ticks fall on frames.
    std::vector<bool> seen_by_tick;
    app.on_tick([&] { seen_by_tick.push_back(in.is_action_just_pressed_tick(Actions::UI_CANCEL)); });
    in.feed(InputEvent::key(Key::ESCAPE, true));
    app.step(2.0 / 60.0);  // two ticks in one frame
    app.step(0.0);         // a frame without a tick
    app.step(1.0 / 60.0);
    EXPECT_EQ(seen_by_tick, (std::vector<bool>{true, false, false}));
    in.feed(InputEvent::key(Key::ESCAPE, false));
    in.feed(InputEvent::key(Key::ESCAPE, true));
    app.step(0.0);
    app.step(1.0 / 60.0);
    EXPECT_EQ(seen_by_tick.back(), true);
    in.vibrate(0, 0.5, 1.0, 0.2);
    ASSERT_EQ(dev->requests.size(), 1u);
    EXPECT_DOUBLE_EQ(dev->requests[0].strong, 1.0);
    in.detach();
    app.step(1.0 / 60.0);  // no hook left behind
}

namespace {

// Hands every queued SDL event to the layer.
void pump_sdl(InputSdl& sdl) {
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PollEvent(&e)) sdl.handle(&e);
}

int attach_virtual_pad() {
    return SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                     SDL_CONTROLLER_BUTTON_MAX, 0);
}

SDL_Joystick* open_index(int index) {
    return index >= 0 ? SDL_JoystickOpen(index) : nullptr;
}

}  // namespace

TEST(InputSdlPads, TwoControllersComeAndGoByDeviceNumber) {
    // The test holds the joystick layer, so its virtual pads outlive a device layer of the input.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK), 0);
    Input in;
    auto sdl_owner = std::make_unique<InputSdl>(in);
    InputSdl* sdl = sdl_owner.get();
    pump_sdl(*sdl);
    if (!in.connected_pads().empty()) GTEST_SKIP() << "real controllers are plugged in";
    SDL_Joystick* a = open_index(attach_virtual_pad());
    SDL_Joystick* b = open_index(attach_virtual_pad());
    if (!a || !b) GTEST_SKIP() << "no virtual controllers: " << SDL_GetError();
    pump_sdl(*sdl);
    ASSERT_EQ(in.connected_pads(), (std::vector<int>{0, 1}));
    EXPECT_FALSE(in.pad_name(1).empty());
    EXPECT_EQ(in.pad_type(1), PadType::virtual_pad);

    // Pad 1's button and stick arrive as device 1.
    SDL_JoystickSetVirtualButton(b, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualAxis(b, SDL_CONTROLLER_AXIS_LEFTX, -32767);
    SDL_JoystickUpdate();
    pump_sdl(*sdl);
    EXPECT_TRUE(in.is_pad_button_pressed(1, PadButton::south));
    EXPECT_FALSE(in.is_pad_button_pressed(0, PadButton::south));
    EXPECT_TRUE(in.is_action_pressed(Actions::UI_LEFT));

    // Pulling out pad 0 leaves pad 1 on its number; the next pad plugged in takes 0.
    int a_instance = SDL_JoystickInstanceID(a);
    SDL_JoystickClose(a);
    SDL_JoystickDetachVirtual(0);
    pump_sdl(*sdl);
    EXPECT_EQ(in.connected_pads(), (std::vector<int>{1}));
    EXPECT_TRUE(in.is_action_pressed(Actions::UI_LEFT));
    SDL_Joystick* c = open_index(attach_virtual_pad());
    ASSERT_NE(c, nullptr);
    EXPECT_NE(SDL_JoystickInstanceID(c), a_instance);
    pump_sdl(*sdl);
    EXPECT_EQ(in.connected_pads(), (std::vector<int>{0, 1}));

    // Pulling out pad 1 lets go of what it held.
    SDL_JoystickClose(b);
    SDL_JoystickDetachVirtual(0);
    pump_sdl(*sdl);
    EXPECT_EQ(in.connected_pads(), (std::vector<int>{0}));
    EXPECT_FALSE(in.is_action_pressed(Actions::UI_LEFT));

    // A new device layer (the input attached again) finds the pad still plugged in under the same number.
    sdl_owner.reset();
    EXPECT_TRUE(in.connected_pads().empty());
    sdl_owner = std::make_unique<InputSdl>(in);
    sdl = sdl_owner.get();
    pump_sdl(*sdl);
    EXPECT_EQ(in.connected_pads(), (std::vector<int>{0}));
    sdl_owner.reset();
    SDL_JoystickClose(c);
    SDL_JoystickDetachVirtual(0);
    SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK);
}
