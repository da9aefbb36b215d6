// The ONLINE VERSUS lobby and the status lines of online and spectated fights as painted on the
// recording canvas: what each session state shows, the menu's rows and zones, the code entry with and
// without the touch keyboard, and the lines over a netted fight.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/director/game.h"
#include "game/director/online_service.h"
#include "game/hud_fixture.h"
#include "net/session.h"

namespace velmora {
namespace {

// Paints the lobby and the lines over a fight from an online service that stands still: the
// overrides of StillOnline do nothing or return empty values, so what a test writes into its
// state, room or err stays until the test changes it. HudOnline lends its own service to the
// director and takes it back afterwards, while DeepSession stands in for a running round with a
// known rollback depth. Each test sets fields, calls paint() and then reads texts and zones from
// the recording, repeating the paint after every change.
struct StillOnline : OnlineService {
    StillOnline() : OnlineService("online") {}
    void tick() override {}
    void host(const std::vector<std::string>&, bool, const std::string&, bool) override {}
    void join(const std::string&, bool) override {}
    void watch(const std::string&) override {}
    void set_team(const std::vector<std::string>&) override {}
    bool host_tag() const override { return false; }
    void new_round(Match&, int64_t) override {}
    void vote_rematch() override {}
    void leave() override {}
    void reset() override {}
    std::vector<int64_t> spec_pairs(int64_t, int64_t) const override { return {}; }
};

// A round's session that only reports its deepest rollback.
struct DeepSession : Session {
    // Keeps a reference and owns nothing, so the match has to outlive the session.
    explicit DeepSession(Match& m) : m_(m) {}
    SessionTick tick(int64_t, int64_t) override { return {}; }
    bool round_over() const override { return false; }
    SessionStats stats() const override {
        SessionStats s;
        // Only the depth is set; the other figures keep their defaults, which is why the fight
        // line below reads a ping of 0 ms.
        s.max_depth = 3;
        return s;
    }
    Match& match() override { return m_; }
    const Match& match() const override { return m_; }
    Match& m_;
};

// Shared by a session's error and by the lobby's own message.
const Color WARM_RED{1.0f, 0.55f, 0.45f, 1.0f};

struct HudOnline : test::HudPainting {
    StillOnline net;
    void SetUp() override {
        // The base fixture comes first because the director has to exist before its fields are
        // set.
        HudPainting::SetUp();
        g().screen = "online";
        g().mode = "online";
        g().online = &net;
        // With no team picked the player line consists of the controls alone, which the menu test
        // looks up as a whole text.
        g().sel.clear();
    }
    // The service is a member of this derived fixture and is destroyed before the base fixture's
    // members, so the director must not keep its address.
    void TearDown() override { g().online = nullptr; }
    // Matches the whole text, so a longer line that merely begins with it does not count.
    bool shows(const std::string& s) { return rec.find_text(s) != nullptr; }
};

TEST_F(HudOnline, TheLobbyMenuListsItsRowsWithTheirZonesAndThePlayerLine) {
    g().online_i = 2;
    paint();
    // 0.6 W x 0.72 H centred: 768 x 518.4 from (256, 100.8); the content 150 below its top.
    const Rect2 p{256.f, 100.8f, 768.f, 518.4f};
    ASSERT_TRUE(shows("ONLINE VERSUS  (beta)"));
    const DrawCall* who = rec.find_text("EASY controls");
    ASSERT_TRUE(who);
    EXPECT_NEAR(who->pos.y, p.y + 92.f, 1e-3);
    const auto rows = zones("online");
    ASSERT_EQ(rows.size(), 5u);
    const float y = p.y + 150.f;
    // The panel leaves (619.2 - 60 - 250.8) / 5 = 61.68 per row, so the upper limit of 46 applies
    // here.
    const float pitch = std::min(46.f, (p.y + p.h - 60.f - y) / 5.f);
    for (int i = 0; i < 5; ++i) {
        const DrawCall* t = rec.find_text(Game::ONLINE_ITEMS[size_t(i)]);
        ASSERT_TRUE(t) << i;
        EXPECT_EQ(t->size, 30.f);
        EXPECT_EQ(t->c, i == 2 ? Hud::GOLD : Hud::WHITE) << i;
        // Row 2 has its text at 250.8 + 10 + 92 = 352.8 and its zone from 318.8 to 362.8. Zones
        // are 44 high on a pitch of 46, so neighbours do not overlap.
        EXPECT_NEAR(t->pos.y, y + 10.f + pitch * float(i), 1e-3) << i;
        EXPECT_EQ(rows[size_t(i)].idx, i);
        EXPECT_NEAR(rows[size_t(i)].r.x, p.x + 60.f, 1e-3);
        EXPECT_NEAR(rows[size_t(i)].r.w, p.w - 120.f, 1e-3);
        EXPECT_NEAR(rows[size_t(i)].r.y, t->pos.y - 34.f, 1e-3);
        EXPECT_EQ(rows[size_t(i)].r.h, 44.f);
    }
    EXPECT_TRUE(shows("Rollback netcode \u00B7 1 v 1 best of 3, or TAG 2 v 2 \u00B7 up to 4 spectators per room"));

    // A picked team names its fighters; a short view still fits all five rows inside the panel.
    g().sel = {"kapi", "lin"};
    g().easy[0] = false;
    rec.set_size({1280, 500});
    paint();
    EXPECT_TRUE(shows("Your team: KAPI, LIN  \u00B7  CLASSIC controls")) << "roster names";
    const auto short_rows = zones("online");
    ASSERT_EQ(short_rows.size(), 5u);
    // On a canvas 500 high the panel takes 94 % of the height instead of 72 %: it runs from 15 to
    // 485, and the last row has to end above that.
    const float bottom = (1.f - 0.94f) * 500.f * 0.5f + 0.94f * 500.f;
    EXPECT_LT(short_rows[4].r.y + short_rows[4].r.h, bottom);
}

TEST_F(HudOnline, EachSessionStateShowsItsOwnLines) {
    struct Row {
        const char* state;
        // The spectator flag changes the wording while connecting, tag changes the room's
        // description, and picked tells whether the other side's team is known.
        bool spectator, tag, picked;
        std::string room;
        std::vector<std::string> want;
    };
    // The texts are compared whole, including the spaces put between the letters of a room code,
    // and LOCAL shows that a code of five letters is spread the same way.
    const std::vector<Row> rows = {
        {"creating", false, false, false, "", {"Creating a room..."}},
        {"waiting", false, false, false, "LOCAL",
         {"ROOM CODE", "L O C A L", "1 v 1 room. Friend: ONLINE VERSUS > JOIN A ROOM.  Spectators: WATCH A ROOM.",
          "waiting for them to join...   (Esc to cancel)"}},
        {"waiting", false, true, false, "K7QZ",
         {"K 7 Q Z", "TAG 2 v 2 room. Friend: ONLINE VERSUS > JOIN A ROOM.  Spectators: WATCH A ROOM."}},
        {"connecting", false, false, false, "K7QZ", {"Connecting to room K7QZ...", "(Esc to cancel)"}},
        {"connecting", true, false, false, "K7QZ", {"Joining room K7QZ as a spectator...", "(Esc to cancel)"}},
        {"handshake", false, false, false, "K7QZ", {"Connected! Waiting for the other player to choose..."}},
        {"handshake", false, false, true, "K7QZ", {"Connected! Starting the fight..."}},
        {"pick", false, false, false, "K7QZ", {"Connected! Starting the fight...", "(Esc to cancel)"}},
        {"watching", true, false, false, "K7QZ", {"Watching room K7QZ: waiting for the next fight...", "(Esc to cancel)"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.state) + " " + r.room);
        // One service is used for all rows, so each field is written again every time and nothing
        // carries over from the row before.
        net.state = r.state;
        net.spectator = r.spectator;
        net.mine_tag = r.tag;
        // Only whether the team is empty matters here: one fighter turns the waiting line of the
        // handshake into the starting line.
        net.theirs_team = r.picked ? std::vector<std::string>{"bao"} : std::vector<std::string>{};
        net.room = r.room;
        paint();
        for (const auto& w : r.want) EXPECT_TRUE(shows(w)) << w;
        EXPECT_TRUE(zones("online").empty()) << "the menu is gone";
        EXPECT_TRUE(zones("back").empty());
    }
    const DrawCall* code = nullptr;
    net.state = "waiting";
    net.room = "K7QZ";
    paint();
    code = rec.find_text("K 7 Q Z");
    ASSERT_TRUE(code);
    EXPECT_EQ(code->size, 72.f);
    EXPECT_EQ(code->c, Hud::GOLD);
    EXPECT_FALSE(shows("Connected! Starting the fight...")) << "playing shows nothing below the player line";
}

TEST_F(HudOnline, AFailureShowsTheSessionsMessageAndThePanelGoesBack) {
    // Set before the failures are painted, so the test can show that a session's error takes its
    // place until the lobby is idle again.
    g().online_msg = "You left the match.";
    // Both states are painted alike, with the session's own text and a way back.
    for (const char* st : {"error", "lost"}) {
        net.state = st;
        net.err = "No room with that code.";
        paint();
        const DrawCall* e = rec.find_text("No room with that code.");
        ASSERT_TRUE(e) << st;
        EXPECT_EQ(e->size, 24.f);
        EXPECT_EQ(e->c, WARM_RED);
        EXPECT_TRUE(shows("press A / Enter to go back"));
        EXPECT_FALSE(shows("You left the match.")) << "the lobby message is the idle lobby's";
        const auto back = zones("back");
        ASSERT_EQ(back.size(), 1u);
        // Any point across the panel's width goes back, so touch needs no separate button.
        EXPECT_NEAR(back[0].r.w, 768.f, 1e-3) << "the whole panel";
    }
    // The idle lobby shows the message above the menu, which moves down by 20.
    net.state = "idle";
    paint();
    const DrawCall* m = rec.find_text("You left the match.");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->c, WARM_RED);
    EXPECT_NEAR(m->pos.y, 100.8f + 150.f - 14.f, 1e-3);
    // The first row's text moves from 260.8 to 280.8 to make room for the message at 236.8.
    EXPECT_NEAR(rec.find_text("HOST 1 v 1")->pos.y, 100.8f + 170.f + 10.f, 1e-3);
    // Without a session object at all the lobby is the idle one.
    g().online = nullptr;
    paint();
    EXPECT_EQ(zones("online").size(), 5u);
}

TEST_F(HudOnline, TheCodeEntryHintsThePadOrDrawsTheTouchKeyboard) {
    g().online_entry = true;
    g().online_kind = "watch";
    g().code_buf = "K7";
    // The pick is an index counted from 0 for A, so 3 is offered as the letter D.
    g().code_pick = 3;
    g().touch_on = false;
    paint();
    EXPECT_TRUE(shows("Type the room code to WATCH"));
    // Letters still to be typed appear as underscores, so two of four give K 7 _ _.
    const DrawCall* slots = rec.find_text("K 7 _ _");
    ASSERT_TRUE(slots);
    EXPECT_EQ(slots->size, 64.f);
    EXPECT_TRUE(shows("pad: \u25B2\u25BC pick  \u00B7  A add  \u00B7  B delete      next letter: D"));
    EXPECT_TRUE(zones("code_key").empty()) << "no keyboard without touch";
    EXPECT_TRUE(zones("online").empty());
    // A full code has no next letter, so the pad hint gives way to the prompt to join.
    g().code_buf = "K7QZ";
    paint();
    EXPECT_TRUE(shows("Enter / A to join"));
    EXPECT_FALSE(rec.find_text("pad: ", true));

    // Touch: 34 keys in 12 columns, the last two DEL and GO, and none of the pad hints.
    g().touch_on = true;
    g().code_buf = "K";
    paint();
    const auto keys = zones("code_key");
    ASSERT_EQ(keys.size(), 34u);
    const Rect2 p{256.f, 100.8f, 768.f, 518.4f};
    const float y = p.y + 150.f;
    // The key size is the smallest of three limits: 56, 728 / 12 = 60.7 across and 92.4 down, so
    // 56 holds here.
    const float k = std::min({56.f, (p.w - 40.f) / 12.f, (p.y + p.h - y - 130.f) / 3.f / 0.86f});
    const float x0 = p.x + (p.w - 12.f * k) / 2.f;
    for (int i = 0; i < 34; ++i) {
        EXPECT_EQ(keys[size_t(i)].idx, i);
        // The 12 columns take 672 of the 768, so the first starts at 304. Key 33, the last, is in
        // column 9 of row 2, with x = 304 + 504 + 2 = 810 and y = 250.8 + 112 + 96.32 + 2 =
        // 461.12.
        EXPECT_NEAR(keys[size_t(i)].r.x, x0 + float(i % 12) * k + 2.f, 1e-3) << i;
        EXPECT_NEAR(keys[size_t(i)].r.y, y + 112.f + float(i / 12) * 0.86f * k + 2.f, 1e-3) << i;
        EXPECT_NEAR(keys[size_t(i)].r.w, k - 4.f, 1e-3);
    }
    const DrawCall* go = rec.find_text("GO");
    ASSERT_TRUE(go);
    // Words on a key are smaller than the single letters at 22.
    EXPECT_EQ(go->size, 16.f);
    EXPECT_EQ(rec.find_text("A")->size, 22.f);
    EXPECT_FALSE(rec.find_text("pad: ", true));
    EXPECT_FALSE(shows("Enter / A to join"));
}

TEST_F(HudOnline, NettedFightsShowWhoIsWhoThePingAndTheViewers) {
    ASSERT_TRUE(st.stage("fight"));
    // The service and the mode are set after the staging, so whatever stage() leaves there does
    // not decide the result. The staged match is also what the session below refers to.
    g().online = &net;
    g().mode = "online";
    net.side = 1;
    net.session = nullptr;
    g().screen = "round";
    paint();
    const DrawCall* you = rec.find_text("YOU");
    ASSERT_TRUE(you);
    EXPECT_EQ(you->size, 20.f);
    // Right alignment keeps the label at the outer edge of side 1; on side 0 it has to begin
    // within 100 of the left edge.
    EXPECT_EQ(you->align, HAlign::Right);
    EXPECT_GT(you->r.x, 1000.f) << "at side 1's outer edge";
    EXPECT_FALSE(rec.find_text("online \u00B7 ping", true)) << "no ping line off the fight screen";

    DeepSession deep(*g().m);
    net.session = &deep;
    net.side = 0;
    g().screen = "fight";
    paint();
    ASSERT_TRUE(rec.find_text("YOU"));
    EXPECT_LT(rec.find_text("YOU")->r.x, 100.f);
    // The whole text is matched, so this also proves that no viewer count follows while there are
    // none.
    const DrawCall* ping = rec.find_text("online \u00B7 ping 0 ms \u00B7 rollback 3");
    ASSERT_TRUE(ping) << "ends right after the rollback depth without viewers";
    EXPECT_EQ(ping->size, 13.f);
    net.spec_n = 2;
    paint();
    EXPECT_TRUE(shows("online \u00B7 ping 0 ms \u00B7 rollback 3  \u00B7  2 watching"));

    // A spectator has no side of their own, so the room line appears and YOU does not.
    g().mode = "spectate";
    net.room = "K7QZ";
    paint();
    EXPECT_TRUE(shows("WATCHING  \u00B7  room K7QZ"));
    EXPECT_FALSE(shows("YOU"));
    // The session is still attached, yet a fight against the computer shows neither label: the
    // mode decides, not the presence of a session.
    g().mode = "cpu";
    paint();
    EXPECT_FALSE(shows("YOU"));
    EXPECT_FALSE(rec.find_text("WATCHING", true));
    // The session is a local of this test and is gone before the fixture is torn down, so the
    // service lets go of it first.
    net.session = nullptr;
}

}  // namespace
}  // namespace velmora
