// The strike rules one by one, on prepared fighters: move choice, cancels, clashes, reach, strike
// resolution (reversal, counter, armour, guard), landed-hit factors, juggles, walls and strings.
#include "strike_fixture.h"

namespace velmora::strike_test {
namespace {

using FE = FightEvent;
using FS = FighterState;

// Puts f in move key at move_frame (state attack, or jump for an air move).
void in_move(Fighter& f, const char* key, int64_t move_frame, bool contact = false) {
    f.move = f.find_move(key);
    // A fatal assertion inside a helper leaves only the helper. With a wrong key the test itself
    // goes on, with f.move null and the state unchanged.
    ASSERT_NE(f.move, nullptr) << key;
    f.state = f.move->air ? FS::jump : FS::attack;
    f.move_frame = move_frame;
    f.contact = contact;
    // The chain is replaced by this one move, so a test that needs a longer string must set it
    // after calling in_move.
    f.chain = {key};
}

// Points into the record's own id, so the result may be used only while that record lives. A null
// move becomes "none", which lets the tables expect no move at all.
const char* key_of(const MoveRecord* m) { return m ? m->id.c_str() : "none"; }

// Directions are given oldest first, so the last one in the list is the newest input.
void set_hist(Fighter& f, std::initializer_list<int64_t> dirs) {
    f.hist.clear();
    for (int64_t d : dirs) f.hist.push_drop_oldest(d);
}

// ---- move choice ----

struct PickCase {
    const char* what;
    bool easy;
    // pressed holds the buttons that went down in this frame, bits those held, and num the
    // direction as on a number pad seen from the fighter: 5 neutral, 6 forward, 4 back, 2 down.
    int64_t pressed, bits, num;
    const char* want;
};

// Pins the order in which button combinations are tried. All three buttons also contain the pairs
// for reversal and grapple, yet they give L0, so the three-button case has to be settled before
// the pairs.
TEST(StrikePick, ButtonsDirectionsAndSchemesChooseTheMove) {
    const PickCase cases[] = {
        {"three buttons: the light wins", true, B::LP | B::MP | B::HP, 0, 5, "L0"},
        {"medium and heavy: reversal", true, B::MP | B::HP, 0, 5, "rv"},
        {"light and medium: clinch grapple", true, B::LP | B::MP, 0, 5, "g1"},
        {"light and medium held back: signature grapple", true, B::LP | B::MP, 0, 1, "g2"},
        {"medium pressed with light held: grapple chord", true, B::MP, B::LP | B::MP, 5, "g1"},
        {"heavy down-forward: launcher", true, B::HP, 0, 3, "dfH"},
        {"heavy down: sweep", true, B::HP, 0, 2, "cH"},
        {"medium down-back: crouching light", true, B::MP, 0, 1, "cL"},
        {"easy special neutral", true, B::SP, 0, 5, "s1"},
        {"easy special down", true, B::SP, 0, 2, "s2"},
        {"easy special back", true, B::SP, 0, 4, "s3"},
        {"easy special forward without s4", true, B::SP, 0, 6, "s1"},
        {"easy special with heavy held but 0 chi", true, B::SP, B::HP, 5, "s1"},
        {"classic special without a motion", false, B::SP, 0, 5, "none"},
    };
    for (const auto& c : cases) {
        Match m;
        m.setup({"long"}, {"long"}, c.easy, c.easy);
        // EXPECT_STREQ compares the characters; EXPECT_EQ on two char pointers would compare
        // addresses.
        EXPECT_STREQ(key_of(m._pick(m.cur(0), c.pressed, c.bits, c.num)), c.want) << c.what;
    }
}

TEST(StrikePick, SpecialsSupersAndEvolution) {
    Match m;
    m.setup({"kapi"}, {"long"}, true, false);
    Fighter& e = m.cur(0);   // easy
    Fighter& c = m.cur(1);   // classic
    EXPECT_STREQ(key_of(m._pick(e, B::SP, 0, 6)), "s4");   // kapi has a fourth special
    EXPECT_STREQ(key_of(m._pick(e, B::SP | B::HP, 0, 5)), "s1");   // no chi for the super
    // The super needs 100 chi and exactly 100 is enough; 99.99 further down falls back to s1.
    m.chi[0] = 100.0;
    EXPECT_STREQ(key_of(m._pick(e, B::SP | B::HP, 0, 5)), "super");
    // While evolved is above zero the same input gives evo in place of super, at the same chi
    // threshold.
    e.evolved = 10;
    EXPECT_STREQ(key_of(m._pick(e, B::SP | B::HP, 0, 5)), "evo");
    m.chi[0] = 99.99;
    EXPECT_STREQ(key_of(m._pick(e, B::SP | B::HP, 0, 5)), "s1");

    // Classic: motions from the history, newest last; the super falls back to s1 only on 2,3,6.
    set_hist(c, {2, 3, 6});
    // The motions end at the newest input: 2,3,6 gives s1, 6,2,3 gives s2 and 2,1,4 gives s3. The
    // direction passed as num is the last one of each motion.
    EXPECT_STREQ(key_of(m._pick(c, B::SP, 0, 6)), "s1");
    set_hist(c, {6, 2, 3});
    EXPECT_STREQ(key_of(m._pick(c, B::SP, 0, 3)), "s2");
    set_hist(c, {2, 1, 4});
    EXPECT_STREQ(key_of(m._pick(c, B::SP, 0, 4)), "s3");
    set_hist(c, {2, 3, 6, 2, 3, 6});
    // The double motion also ends in 2,3,6, so without chi the player still gets s1 and not an
    // empty input.
    EXPECT_STREQ(key_of(m._pick(c, B::SP, 0, 6)), "s1");   // no chi: the super falls back
    m.chi[1] = 100.0;
    EXPECT_STREQ(key_of(m._pick(c, B::SP, 0, 6)), "super");
    // Partly filled chi counts as none for the super; there is no weaker form of it.
    m.chi[1] = 60.0;
    set_hist(c, {2, 3, 6, 5, 2, 3, 6});
    EXPECT_STREQ(key_of(m._pick(c, B::SP, 0, 6)), "s1");
}

TEST(StrikePick, AirAndWeaponChoices) {
    Match m;
    m.setup({"long"}, {"long"});
    Fighter& f = m.cur(0);
    f.state = FS::jump;
    EXPECT_STREQ(key_of(m._pick(f, B::LP, 0, 5)), "jL");
    // There are just two air normals, so medium shares jL with light.
    EXPECT_STREQ(key_of(m._pick(f, B::MP, 0, 5)), "jL");
    EXPECT_STREQ(key_of(m._pick(f, B::HP, 0, 5)), "jH");
    EXPECT_STREQ(key_of(m._pick(f, B::SP, 0, 5)), "none");
    EXPECT_STREQ(key_of(m._pick(f, B::MP | B::HP, 0, 5)), "jL");   // no reversal in the air
    f.weapon = WeaponState::drawn;
    EXPECT_STREQ(key_of(m._pick(f, B::HP, 0, 5)), "jH");           // air attacks ignore the weapon
    // Back on the ground the drawn weapon takes over: the same buttons now give the w moves,
    // chosen again by direction.
    f.state = FS::idle;
    EXPECT_STREQ(key_of(m._pick(f, B::LP, 0, 5)), "wL");
    EXPECT_STREQ(key_of(m._pick(f, B::MP, 0, 5)), "wM");
    EXPECT_STREQ(key_of(m._pick(f, B::HP, 0, 5)), "wH");
    EXPECT_STREQ(key_of(m._pick(f, B::LP, 0, 2)), "wLow");
    EXPECT_STREQ(key_of(m._pick(f, B::HP, 0, 3)), "wDF");
    EXPECT_STREQ(key_of(m._pick(f, B::SP, 0, 5)), "wS");
    EXPECT_STREQ(key_of(m._pick(f, B::SP | B::HP, 0, 5)), "wS");   // no chi
    m.chi[0] = 100.0;
    EXPECT_STREQ(key_of(m._pick(f, B::SP | B::HP, 0, 5)), "super");
    // With the weapon drawn, the pairs for reversal and grapple give nothing at all; they do not
    // fall back to a single-button weapon move.
    EXPECT_STREQ(key_of(m._pick(f, B::MP | B::HP, 0, 5)), "none");
    EXPECT_STREQ(key_of(m._pick(f, B::LP | B::MP, 0, 5)), "none");
}

TEST(StrikePick, EasyAutoComboOnlyAfterAConnectedLightOrMedium) {
    Match m;
    m.setup({"long"}, {"long"});
    Fighter& f = m.cur(0);
    // L0 has startup 4 and active 2, so its window ends at frame 4 + 2 + 8 = 14. Frame 14 still
    // continues to M0, frame 15 starts a fresh L0.
    in_move(f, "L0", 14, true);
    EXPECT_STREQ(key_of(m._pick(f, B::LP, 0, 5)), "M0");
    EXPECT_STREQ(key_of(m._pick(f, B::LP, 0, 2)), "cL");   // down: the crouching rules decide
    f.move_frame = 15;                                       // past startup + active + 8
    EXPECT_STREQ(key_of(m._pick(f, B::LP, 0, 5)), "L0");
    in_move(f, "M0", 5, true);
    // After a medium, down is ignored and the combo goes on to the heavy; after a light, down led
    // to cL instead.
    EXPECT_STREQ(key_of(m._pick(f, B::LP, 0, 2)), "H0");
    f.stance = 1;
    // The follow-up comes from the current stance, so stance 1 gives H1 where stance 0 gave H0.
    EXPECT_STREQ(key_of(m._pick(f, B::LP, 0, 5)), "H1");
    f.stance = 0;
    in_move(f, "M0", 5, false);                               // whiffed
    EXPECT_STREQ(key_of(m._pick(f, B::LP, 0, 5)), "L0");
    // In the classic scheme a repeated light stays a light even after contact.
    f.easy = false;
    in_move(f, "L0", 5, true);
    EXPECT_STREQ(key_of(m._pick(f, B::LP, 0, 5)), "L0");
}

// ---- cancels ----

struct CancelCase {
    const char* what;
    const char* cur;
    int64_t move_frame;
    bool contact;
    // The moves done so far, the current one last. It matters for weapon strings, where three
    // entries already close the way to wS but not to the super.
    std::vector<std::string> chain;
    const char* into;
    bool want;
};

// A cancel needs contact, an open window and a target of higher rank: light, medium, heavy,
// special, super. Equal rank is refused, which stops L0 into L0 and s1 into s3.
TEST(StrikeCancel, RanksWindowsAndWeaponChains) {
    const CancelCase cases[] = {
        {"light into medium at the window's end", "L0", 14, true, {"L0"}, "M0", true},
        {"light into medium past the window", "L0", 15, true, {"L0"}, "M0", false},
        {"whiffed light", "L0", 5, false, {"L0"}, "M0", false},
        {"light into light", "L0", 5, true, {"L0"}, "L0", false},
        {"heavy into medium", "H0", 12, true, {"H0"}, "M0", false},
        {"heavy into special", "H0", 12, true, {"H0"}, "s1", true},
        {"special into special", "s1", 12, true, {"s1"}, "s3", false},
        {"special into super", "s1", 12, true, {"s1"}, "super", true},
        {"super into anything", "super", 9, true, {"super"}, "evo", false},
        {"air move", "jL", 7, true, {"jL"}, "jH", false},
        {"weapon light into weapon medium", "wL", 7, true, {"wL"}, "wM", true},
        {"weapon light into a normal", "wL", 7, true, {"wL"}, "M0", false},
        {"weapon light into the super", "wL", 7, true, {"wL"}, "super", true},
        {"third weapon move into the weapon special", "wH", 14, true, {"wL", "wM", "wH"}, "wS", false},
        {"third weapon move into the super", "wH", 14, true, {"wL", "wM", "wH"}, "super", true},
    };
    for (const auto& c : cases) {
        Match m;
        m.setup({"long"}, {"long"});
        Fighter& f = m.cur(0);
        in_move(f, c.cur, c.move_frame, c.contact);
        // Written after in_move, which has just reset the chain to the current move.
        f.chain = c.chain;
        EXPECT_EQ(m._can_cancel(f, *f.find_move(c.into)), c.want) << c.what;
    }
}

// The kara cancel is the one that wants no contact: a light and a medium pressed a frame or two
// apart should still become the grapple. Frame 3 is the last one that allows it.
TEST(StrikeCancel, KaraOnlyFromAWhiffedLightWithinThreeFrames) {
    Match m;
    m.setup({"long"}, {"long"});
    Fighter& f = m.cur(0);
    const MoveRecord& g1 = *f.find_move("g1");
    in_move(f, "L0", 3, false);
    EXPECT_TRUE(m._kara(f, g1));
    EXPECT_FALSE(m._kara(f, *f.find_move("M0")));   // not a grapple
    f.move_frame = 4;
    EXPECT_FALSE(m._kara(f, g1));
    in_move(f, "L0", 2, true);
    EXPECT_FALSE(m._kara(f, g1));                    // connected
    in_move(f, "M0", 2, false);
    EXPECT_FALSE(m._kara(f, g1));                    // not a light
}

// ---- move start, guard counter, weapon drop ----

TEST(StrikeStart, AirMoveKeepsMomentumAndTurnsCostsPayChi) {
    Match m;
    m.setup({"long"}, {"long"});
    Fighter& f = m.cur(0);
    Fighter& o = m.cur(1);
    // The fighter stands at x 1.0 facing right while the opponent is at 0.0, so starting the move
    // has to turn it to the left.
    f.state = FS::jump;
    f.x = 1.0;
    f.y = 1.2;
    f.vx = 3.0;
    f.vy = 2.0;
    f.facing = 1;
    o.x = 0.0;
    // A buffered press with time left. Starting a move must clear both the buttons and the timer,
    // or the same press could start another move afterwards.
    f.buf = B::LP;
    f.buf_t = 4;
    m._start(f, f.find_move("jL"), 0);
    EXPECT_EQ(f.state, FS::jump);
    // An air move keeps the jump's speed; the ground move below stops the fighter, taking vx from
    // 3.0 to 0.
    EXPECT_DOUBLE_EQ(f.vx, 3.0);
    EXPECT_EQ(f.facing, -1);
    EXPECT_EQ(f.buf, 0);
    EXPECT_EQ(f.buf_t, 0);
    expect_events(m.events, {FE::swing(0, Tier::medium, Limb::leg, false, false)});

    // Events pile up in the match when _start is called directly, so they are cleared to compare
    // the second start on its own.
    m.events.clear();
    f.state = FS::idle;
    f.y = 0.0;
    f.inv = 3;
    // 150 less the super's cost of 100 leaves 50.
    m.chi[0] = 150.0;
    m._start(f, f.find_move("super"), 0);
    EXPECT_EQ(f.state, FS::attack);
    EXPECT_DOUBLE_EQ(f.vx, 0.0);
    EXPECT_EQ(f.inv, 10);   // the move's own invulnerability replaces what was left
    EXPECT_DOUBLE_EQ(m.chi[0], 50.0);
    std::vector<std::string> want_chain = {"super"};
    EXPECT_EQ(f.chain, want_chain);
    expect_events(m.events, {FE::swing(0, Tier::super, Limb::leg, false, true),
                             FE::super(0, "Wai Khru Salute and Strike", "wai_khru", false)});
}

// The guard counter is a changed copy of the heavy of the current stance. Reach and id stay those
// of the heavy, while startup, invulnerability, damage and effects are set anew.
TEST(StrikeStart, GuardCounterIsTheStanceHeavyChanged) {
    struct Case { const char* fid; int64_t stance; const char* name; const char* heavy; };
    const Case cases[] = {
        {"sh_silat", 0, "Kuda-kuda Counter", "H0"},
        {"mei", 1, "Sticky Hands Counter", "H1"},
        {"long", 0, "Muay Counter", "H0"},
    };
    for (const auto& c : cases) {
        Match m;
        m.setup({c.fid}, {"long"});
        Fighter& f = m.cur(0);
        f.stance = c.stance;
        const MoveRecord* gc = m.guard_counter(f);
        ASSERT_NE(gc, nullptr);
        const MoveRecord& h = *f.find_move(c.heavy);
        EXPECT_EQ(gc->name, c.name);
        // The copy keeps the heavy's id, so code that looks at the id alone cannot tell the two
        // apart.
        EXPECT_EQ(gc->id, c.heavy);
        EXPECT_EQ(gc->startup, 5);
        EXPECT_EQ(gc->inv, 14);
        EXPECT_TRUE(gc->kd);
        EXPECT_FALSE(gc->launch);
        // For long, whose H0 deals 85, this gives 63.75.
        EXPECT_DOUBLE_EQ(gc->dmg, 0.75 * h.dmg);
        EXPECT_EQ(gc->hits, 1);
        EXPECT_EQ(gc->tier, Tier::special);
        EXPECT_TRUE(gc->special);
        EXPECT_DOUBLE_EQ(gc->cost, 0.0);
        // 22 is a lower bound: long's H0 recovers in 19 frames, so its counter takes 22, while a
        // slower heavy keeps its own value.
        EXPECT_EQ(gc->recovery, std::max<int64_t>(h.recovery, 22));
        EXPECT_EQ(gc->vfx, f.find_move("s1")->vfx);
        EXPECT_EQ(gc->reach, h.reach);
        // The same pointer must come back on the second call, since a fighter's move field may go
        // on pointing at this record while it is being played.
        EXPECT_EQ(m.guard_counter(f), gc);   // built once, kept
    }
}

TEST(StrikeStart, DroppedWeaponLandsWithinTheWallsAndADisarmSaysSo) {
    Match m;
    m.setup({"long"}, {"long"});
    Fighter& f = m.cur(0);
    f.weapon = WeaponState::drawn;
    f.weapon_t = 300;
    f.x = 6.0;
    f.facing = 1;
    // The weapon falls 1.0 ahead of the fighter, which would be 7.0 here, and is held at 6.2
    // inside the wall. The flag adds the disarm event in front of the drop event.
    m._drop_weapon(f, true);
    EXPECT_EQ(f.weapon, WeaponState::dropped);
    EXPECT_EQ(f.weapon_t, 0);
    EXPECT_NEAR(f.weapon_x, 6.2, 1e-12);
    expect_events(m.events, {FE::disarm(0, "long", 6.2), FE::weapon_drop(0, "long", 6.2)});
    m.events.clear();
    // The weapon is already on the floor, so the second call changes nothing and reports nothing.
    m._drop_weapon(f);   // only a drawn weapon falls
    EXPECT_TRUE(m.events.empty());
}

// ---- clashes and reach ----

TEST(StrikeClash, SuperBeatsStrikeStrikeBeatsGrab) {
    // want is the side whose move goes through, 0 or 1, and -1 means that neither has priority.
    // Each uneven pair is listed both ways round to show that the side itself gives no advantage.
    struct Case { const char* a; const char* b; int64_t want; };
    // "bao" s3 is a command throw (grab).
    const Case cases[] = {
        {"super", "L0", 0}, {"L0", "super", 1}, {"super", "super", -1}, {"L0", "M0", -1},
        {"s3", "L0", 1},    {"L0", "s3", 0},    {"s3", "s3", -1},        {"super", "s3", 0},
    };
    for (const auto& c : cases) {
        Match m;
        m.setup({"bao"}, {"bao"});
        in_move(m.cur(0), c.a, 5);
        in_move(m.cur(1), c.b, 5);
        EXPECT_EQ(m._clash_winner(), c.want) << c.a << " vs " << c.b;
    }
}

TEST(StrikeReach, DistanceHeightsStatesAndSidesteps) {
    Match m;
    m.setup({"long"}, {"long"});
    const Fighter& a = m.cur(0);
    Fighter& o = m.cur(1);
    const MoveRecord& L0 = *a.find_move("L0");    // reach 1.0
    const MoveRecord& cL = *a.find_move("cL");    // low, reach 0.95
    const MoveRecord& s2 = *a.find_move("s2");    // anti-air
    const MoveRecord& jL = *a.find_move("jL");
    const MoveRecord& g1 = *a.find_move("g1");
    const MoveRecord& H0 = *a.find_move("H0");    // tracks
    // Captures by reference, so every change to o below applies to the next call. The attacker's
    // position is passed in and its facing fixed at 1, which leaves the attacker itself untouched.
    auto reaches = [&](const MoveRecord& mv, double ax, double ay) { return m._reaches(ax, ay, 1, mv, o); };
    o.x = 1.35;
    // The limit is the move's reach plus 0.35, for L0 1.0 + 0.35 = 1.35, and the limit itself
    // still counts.
    EXPECT_TRUE(reaches(L0, 0.0, 0.0));
    o.x = 1.3501;
    EXPECT_FALSE(reaches(L0, 0.0, 0.0));
    o.x = -0.2;
    EXPECT_TRUE(reaches(L0, 0.0, 0.0));           // reach_min 0.0 less 0.2
    o.x = -0.21;
    EXPECT_FALSE(reaches(L0, 0.0, 0.0));
    o.x = 1.0;
    o.y = 0.99;
    // An ordinary ground move reaches a defender below height 1.0. The anti-air move goes higher,
    // but no longer reaches at 2.6.
    EXPECT_TRUE(reaches(L0, 0.0, 0.0));
    o.y = 1.0;
    EXPECT_FALSE(reaches(L0, 0.0, 0.0));
    EXPECT_TRUE(reaches(s2, 0.0, 0.0));
    o.y = 2.6;
    EXPECT_FALSE(reaches(s2, 0.0, 0.0));
    o.state = FS::hitstun;
    o.y = 1.59;
    // In hitstun the height limit rises to 1.6, which lets plain normals continue a juggle they
    // could not have started at that height.
    EXPECT_TRUE(reaches(L0, 0.0, 0.0));           // juggled
    o.y = 1.6;
    EXPECT_FALSE(reaches(L0, 0.0, 0.0));
    EXPECT_FALSE(reaches(g1, 0.0, 0.0));          // grabs only on the floor, never in hitstun
    o.y = 0.0;
    // Now on the floor but still in hitstun, so it is the state and not the height that refuses
    // the grab.
    EXPECT_FALSE(reaches(g1, 0.0, 0.0));
    o.state = FS::idle;
    EXPECT_TRUE(reaches(g1, 0.0, 0.0));
    // Air moves: attacker below 2.2 and within 1.6 in height.
    EXPECT_TRUE(reaches(jL, 0.0, 1.5));
    // With o on the floor the height difference equals the attacker's height: 1.5 is within 1.6,
    // while 1.7 fails that rule although it is below 2.2.
    EXPECT_FALSE(reaches(jL, 0.0, 2.2));
    EXPECT_FALSE(reaches(jL, 0.0, 1.7));
    // Sidestep frames 2 to 14 evade what does not track.
    o.state = FS::side;
    o.st_t = 2;
    // The evasion starts at frame 2 and is over at frame 15; H0 tracks and connects in the middle
    // of it.
    EXPECT_FALSE(reaches(L0, 0.0, 0.0));
    EXPECT_TRUE(reaches(H0, 0.0, 0.0));
    o.st_t = 15;
    EXPECT_TRUE(reaches(L0, 0.0, 0.0));
    // Knocked down: only a low ground move that does not grab, once per knockdown.
    o.state = FS::kd;
    EXPECT_FALSE(reaches(L0, 0.0, 0.0));
    EXPECT_TRUE(reaches(cL, 0.0, 0.0));
    // otg marks that the one ground hit of this knockdown has been used.
    o.otg = true;
    EXPECT_FALSE(reaches(cL, 0.0, 0.0));
    o.otg = false;
    o.inv = 1;
    EXPECT_FALSE(reaches(cL, 0.0, 0.0));
    o.inv = 0;
    for (FS s : {FS::exhausted, FS::tagin}) {
        // Neither an exhausted fighter nor one that is tagging in can be struck, even at a
        // distance L0 covers.
        o.state = s;
        EXPECT_FALSE(reaches(L0, 0.0, 0.0));
    }
}

// ---- strike resolution ----

struct Res {
    // Places two fighters 1.0 apart and resolves a strike directly, without stepping the match.
    // Reach and active frames are not tested on this path, so each test sets up just the state it
    // is about.
    Match m;
    Res(const char* a, const char* d, double xa = -0.5, double xd = 0.5) {
        m.setup({a}, {d});
        m.cur(0).x = xa;
        m.cur(1).x = xd;
    }
    Fighter& att() { return m.cur(0); }
    Fighter& def() { return m.cur(1); }
    // The struck move is looked up by key and need not be the one the attacker is in. Position and
    // facing come from the attacker, also when the strike is marked as coming from an entity.
    void strike(const char* key, bool from_ent = false) {
        Fighter& a = att();
        m._apply_hit(a, def(), *a.find_move(key), a.x, a.facing, from_ent);
    }
};

TEST(StrikeResolve, ReversalCatchesMidAndHighStrikesOnTheGround) {
    Res r("long", "mei");
    in_move(r.att(), "M0", 7);
    // A drawn weapon makes the catch visible in the events: the reversal disarms the attacker
    // before it is announced.
    r.att().weapon = WeaponState::drawn;
    in_move(r.def(), "rv", 2);   // catch active from move_frame 2 to 10
    r.strike("M0");
    // The caught strike still counts as done, so the move cannot hit a second time with it.
    EXPECT_EQ(r.att().hits_done, 1);
    ASSERT_GE(r.m.events.size(), 3u);
    // Only the first three events are compared; whatever the reversal causes after them is left
    // open. The weapon lands at -0.5 + 1.0 = 0.5, and the reversal is shown at 0.0, midway between
    // the fighters.
    expect_events({r.m.events.begin(), r.m.events.begin() + 3},
                  {FE::disarm(0, "long", 0.5), FE::weapon_drop(0, "long", 0.5),
                   FE::reversal(1, "Bong Sau Deflect", 0.0, 1.2)});
    EXPECT_EQ(r.att().move, nullptr);
    EXPECT_EQ(r.def().facing, -1);

    // Not against a low move, a super, a grab, an entity, or anything in the air.
    struct Miss { const char* key; bool ent; double att_y; };
    for (Miss c : {Miss{"cL", false, 0.0}, Miss{"super", false, 0.0}, Miss{"M0", true, 0.0},
                   Miss{"M0", false, 0.5}}) {
        Res q("long", "mei");
        in_move(q.att(), c.key, 7);
        q.att().y = c.att_y;
        in_move(q.def(), "rv", 2);
        q.strike(c.key, c.ent);
        // Looks for the absence of one event type only, since these strikes may well land or be
        // answered in some other way.
        for (const auto& e : q.m.events) EXPECT_NE(e.type(), EventType::reversal) << c.key;
    }
    Res late("long", "mei");
    // The catch covers move frames 2 to 10, so 11 is the first frame on which the strike gets
    // through.
    in_move(late.def(), "rv", 11);   // past its active frames
    late.strike("M0");
    for (const auto& e : late.m.events) EXPECT_NE(e.type(), EventType::reversal);
}

TEST(StrikeResolve, CounterStanceAnswersEvenASuperAndAbsorbsEntities) {
    Res r("long", "tai");   // tai s2 "Cloud Hands": counter, kd, startup 3+1, active 26
    in_move(r.att(), "super", 8);
    in_move(r.def(), "s2", 10);
    r.def().facing = 1;     // turned away: the counter turns toward the strike
    r.strike("super");
    ASSERT_GE(r.m.events.size(), 1u);
    // Just the first event is compared, because the counter's own strike adds more after it.
    expect_events({r.m.events[0]}, {FE::counter(1, 0.5, 1.1)});
    const MoveRecord& c = *r.def().find_move("s2");
    EXPECT_EQ(r.def().facing, -1);
    EXPECT_EQ(r.def().state, FS::attack);
    EXPECT_EQ(r.def().move, &c);
    // The stance jumps to four frames before startup + active, so a successful counter does not
    // have to wait out the rest of its long active time.
    EXPECT_EQ(r.def().move_frame, c.startup + c.active - 4);
    EXPECT_TRUE(r.def().contact);
    // The counter's own strike knocked the attacker down (a counter hit: it was in its startup).
    EXPECT_EQ(r.att().state, FS::kd);
    // 100 x 1.02 x 0.85 x 1.15 = 99.705. Here 0.85 is the easy scheme's factor for specials and
    // 1.15 the counter hit factor.
    EXPECT_DOUBLE_EQ(r.att().hp, r.att().max_hp - 100.0 * 1.02 * 0.85 * 1.15);
    EXPECT_DOUBLE_EQ(r.def().hp, r.def().max_hp);

    Res e("long", "tai");
    in_move(e.def(), "s2", 10);
    e.strike("s1", true);   // from an entity
    expect_events(e.m.events, {FE::counter(1, 0.5, 1.1)});
    // A strike from an entity is swallowed and the stance simply ends. The fighter who sent it is
    // not hit back, so its health stays full.
    EXPECT_EQ(e.def().state, FS::idle);
    EXPECT_EQ(e.def().move, nullptr);
    EXPECT_DOUBLE_EQ(e.att().hp, e.att().max_hp);
}

TEST(StrikeResolve, ArmourAbsorbsButNotSupersOrGrabs) {
    // ying s1 "Tsuppari Rush": armour 12, startup 7 + 1.
    Res r("long", "ying");
    // The last armoured frame; the same strike on frame 21 below puts the defender in hitstun.
    in_move(r.def(), "s1", 20);   // startup 8 + armour 12
    r.strike("H0");
    const double ad = 0.8 * 85.0;
    expect_events(r.m.events, {FE::armor(1, 0.5, 1.2, ad)});
    // Armour lets 80% of the damage through: 0.8 x 85 = 68. The same 68 gives wear of 68 / 300 and
    // 6.8 chi to the defender.
    EXPECT_DOUBLE_EQ(r.def().hp, r.def().max_hp - ad);
    EXPECT_NEAR(r.def().wear.head, ad / 300.0, 1e-12);
    EXPECT_DOUBLE_EQ(r.m.chi[1], 0.1 * ad);
    EXPECT_EQ(r.m.hitstop, 6);
    // The move goes on, and neither a combo nor red health is started: an armoured hit costs
    // health but is not treated as a landed one.
    EXPECT_EQ(r.def().state, FS::attack);
    EXPECT_NE(r.def().move, nullptr);
    EXPECT_EQ(r.def().combo, 0);
    EXPECT_DOUBLE_EQ(r.def().red, 0.0);

    Res late("long", "ying");
    in_move(late.def(), "s1", 21);
    late.strike("H0");
    EXPECT_EQ(late.def().state, FS::hitstun);
    Res sup("long", "ying");
    in_move(sup.def(), "s1", 10);
    // Frame 10 is well within the armour, so the knockdown comes from the super ignoring it.
    sup.strike("super");
    EXPECT_EQ(sup.def().state, FS::kd);
}

TEST(StrikeResolve, GuardHeightsAndTheFloorOfABlock) {
    struct Case { const char* key; bool low_guard; bool blocked; };
    const Case cases[] = {
        {"M0", false, true}, {"M0", true, true},    // mid: either way
        {"cL", false, false}, {"cL", true, true},   // low: only crouching
        {"s3", true, true},                          // long s3 is mid
        {"jL", false, true}, {"jL", true, false},   // air: only standing
    };
    for (const auto& c : cases) {
        Res r("long", "long");
        r.def().blocking = true;
        r.def().block_low = c.low_guard;
        // Long enough held back for an ordinary block; with a back_t of 1 it would be a just
        // guard, which has its own event.
        r.def().back_t = 10;
        r.strike(c.key);
        // The attacker stands in the same place for every row, so the guard height follows from
        // the move and not from where the attacker is.
        EXPECT_EQ(r.def().state == FS::blockstun, c.blocked) << c.key << " low guard " << c.low_guard;
    }
    // An airborne or acting-unable defender does not block.
    Res air("long", "long");
    air.def().blocking = true;
    air.def().back_t = 10;
    // Even slightly off the floor the guard does not hold, although blocking is set.
    air.def().y = 0.3;
    air.strike("M0");
    EXPECT_EQ(air.def().state, FS::hitstun);

    // Chip of a special (0.12) never takes health below 1; below 1 it stays.
    for (auto [before, after] : {std::pair{3.0, 1.0}, std::pair{0.5, 0.5}, std::pair{100.0, 100.0 - 72.0 * 0.12}}) {
        Res r("long", "long");
        r.def().blocking = true;
        r.def().back_t = 10;
        r.def().hp = before;
        r.strike("s1");
        // Chip is 72 x 0.12 = 8.64, without the easy factor of 0.85. From 100 that leaves 91.36,
        // from 3 it stops at 1, and 0.5 must not be raised to 1 by that floor.
        EXPECT_DOUBLE_EQ(r.def().hp, after) << before;
    }
    // A weapon move chips 0.08 of its damage; a plain normal nothing.
    Res w("long", "long");
    w.def().blocking = true;
    w.def().back_t = 10;
    w.strike("wL");
    // 30 x 0.08 = 2.4 damage through the guard.
    EXPECT_DOUBLE_EQ(w.def().hp, w.def().max_hp - 30.0 * 0.08);
}

// ---- landed hits ----

TEST(StrikeLand, DamageFactorsMultiplyInOrder) {
    struct Case {
        const char* what;
        const char* att;
        bool easy;
        const char* key;
        // The count before this hit, so 4 stands for the fifth hit. The scaling reaches 40% at the
        // seventh and goes no lower.
        int64_t combo;
        double zone_wear, arm_wear, leg_wear;
        int64_t evolved;
        // Damage written as the product of its factors, so a failing row shows which factor is
        // concerned.
        double want;
    };
    const Case cases[] = {
        {"fifth hit: 60%", "long", true, "L0", 4, 0, 0, 0, 0, 30.0 * 0.6},
        {"seventh hit on: 40%", "long", true, "L0", 6, 0, 0, 0, 0, 30.0 * 0.4},
        {"ninth hit: still 40%", "long", true, "L0", 8, 0, 0, 0, 0, 30.0 * 0.4},
        {"full torso wear: +25%", "long", true, "L0", 0, 1.0, 0, 0, 0, 30.0 * 1.25},
        {"fully worn arms: -10%", "long", true, "L0", 0, 0, 1.0, 0, 0, 30.0 * 0.9},
        {"worn arms do not weaken a kick", "long", true, "M0", 0, 0, 1.0, 0, 0, 55.0},
        {"fully worn legs: kick -10%", "long", true, "M0", 0, 0, 0, 1.0, 0, 55.0 * 0.9},
        {"staff strike weakened by the arms", "kapi", true, "M1", 0, 0, 1.0, 0, 0, 62.0 * 0.92 * 0.9},
        {"easy special: 85%", "long", true, "s1", 0, 0, 0, 0, 0, 72.0 * 0.85},
        {"classic special: full", "long", false, "s1", 0, 0, 0, 0, 0, 72.0},
        {"easy normal: full", "long", true, "L0", 0, 0, 0, 0, 0, 30.0},
        {"evolved: +15%", "long", false, "L0", 0, 0, 0, 0, 5, 30.0 * 1.15},
    };
    for (const auto& c : cases) {
        Match m;
        // Only the attacker's scheme varies; the damage cut for easy specials depends on who
        // strikes.
        m.setup({c.att}, {"long"}, c.easy, true);
        Fighter& a = m.cur(0);
        Fighter& d = m.cur(1);
        const MoveRecord& mv = *a.find_move(c.key);
        a.wear.arms = c.arm_wear;
        a.wear.legs = c.leg_wear;
        a.evolved = c.evolved;
        d.combo = c.combo;
        // Wear is set on the zone this move hits. The attacker's arms and legs count separately,
        // depending on which limb the move uses.
        d.wear[mv.zone] = c.zone_wear;
        m._land(a, d, mv, a.x, 1, true);
        // The worn staff strike, for example, comes to 62 x 0.92 x 0.9 = 51.336.
        EXPECT_NEAR(d.max_hp - d.hp, c.want, 1e-9) << c.what;
    }
}

TEST(StrikeLand, RedHealthNeverExceedsTheHealthMissing) {
    // Training refills side 0's health but leaves its red health: the cap then binds.
    Match m;
    m.setup({"long"}, {"long"});
    Fighter& d = m.cur(0);
    // Red health of 50 with nothing missing. The hit takes 30, and red health may not exceed what
    // is missing, so it drops to 30.
    d.red = 50.0;
    m._land(m.cur(1), d, *m.cur(1).find_move("L0"), 0.0, -1, true);
    EXPECT_DOUBLE_EQ(d.hp, d.max_hp - 30.0);
    EXPECT_DOUBLE_EQ(d.red, 30.0);
}

TEST(StrikeLand, JuggleLiftDecaysAndStopsAfterEightAirHitsOneTornadoPerCombo) {
    Match m;
    m.setup({"long"}, {"long"});
    Fighter& a = m.cur(0);
    Fighter& d = m.cur(1);
    const MoveRecord& L0 = *a.find_move("L0");
    const MoveRecord& H0 = *a.find_move("H0");
    d.state = FS::hitstun;
    d.y = 1.0;
    // A combo already under way, so the following hits are counted as part of a juggle.
    d.combo = 1;
    for (int64_t k = 1; k <= 9; ++k) {
        // Reset on every pass, so each lift can be read by itself and does not build on the one
        // before.
        d.vy = -1.0;
        m._land(a, d, L0, a.x, 1, true);
        EXPECT_EQ(d.air_hits, k);
        // The lift is 3.0 less 0.25 for each air hit: 2.75 on the first, 1.25 on the seventh. From
        // the eighth on there is none, so the fighter comes down and the juggle ends.
        if (k < 8)
            EXPECT_DOUBLE_EQ(d.vy, 3.0 - 0.25 * static_cast<double>(k)) << k;
        else
            EXPECT_DOUBLE_EQ(d.vy, -1.0) << k;   // no lift: min(vy, 0)
        EXPECT_EQ(d.react_kind, ReactKind::launch);
    }
    // A heavy on an airborne fighter in a combo spins it once; the next heavy lifts normally.
    d.reset_combo();
    d.combo = 1;
    d.vy = -1.0;
    m._land(a, d, H0, a.x, 1, true);
    // screwed remembers that the one spin of this combo is used; reset_combo clears it for the
    // next one.
    EXPECT_TRUE(d.screwed);
    EXPECT_DOUBLE_EQ(d.vy, 5.0);
    EXPECT_EQ(d.react_kind, ReactKind::tornado);
    m.events.clear();
    d.vy = -1.0;
    m._land(a, d, H0, a.x, 1, true);
    EXPECT_EQ(d.react_kind, ReactKind::launch);
    // The spin counted as the first air hit, so this second one lifts by 3.0 - 0.5 = 2.5.
    EXPECT_DOUBLE_EQ(d.vy, 3.0 - 0.25 * 2.0);
    for (const auto& e : m.events) EXPECT_NE(e.type(), EventType::tornado);

    // A projectile special never spins a juggled fighter.
    Match p;
    p.setup({"kapi"}, {"long"});
    Fighter& pd = p.cur(1);
    pd.state = FS::hitstun;
    pd.y = 1.0;
    pd.vy = -1.0;
    pd.combo = 1;
    p._land(p.cur(0), pd, *p.cur(0).find_move("s4"), 0.0, 1, true);
    EXPECT_FALSE(pd.screwed);
    // An ordinary first air hit: 3.0 - 0.25.
    EXPECT_DOUBLE_EQ(pd.vy, 2.75);
}

TEST(StrikeLand, WallPinOncePerComboThenWallReactionLauncherEndsPinAndNeverSplats) {
    Match m;
    m.setup({"long"}, {"long"});
    Fighter& a = m.cur(0);
    Fighter& d = m.cur(1);
    const MoveRecord& H0 = *a.find_move("H0");   // kb 0.45
    const MoveRecord& L0 = *a.find_move("L0");   // kb 0.2
    const MoveRecord& dfH = *a.find_move("dfH");
    a.x = 5.5;
    // Close to the wall at 6.5, so it is the strength of the hit that decides between the next two
    // strikes.
    d.x = 6.15;
    m._land(a, d, L0, a.x, 1, true);             // too weak for a splat
    EXPECT_FALSE(d.splatted);
    m._land(a, d, H0, a.x, 1, true);
    EXPECT_TRUE(d.splatted);
    // splat is the time left of the pin, while splatted stays set for the rest of the combo and
    // forbids a second one.
    EXPECT_EQ(d.splat, 40);
    // The pin puts the fighter exactly on the wall.
    EXPECT_DOUBLE_EQ(d.x, 6.5);
    // The launcher ends the pin and launches instead.
    m._land(a, d, dfH, a.x, 1, true);
    EXPECT_EQ(d.splat, 0);
    EXPECT_EQ(d.react_kind, ReactKind::launch);
    // Back on the floor at the wall, the same combo: a strong hit gives the "wall" reaction.
    d.y = 0.0;
    d.vy = 0.0;
    d.state = FS::hitstun;
    m.events.clear();
    // The launcher ended the pin but not the combo, so splatted is still set and the strong hit
    // gives the wall reaction instead of pinning again.
    m._land(a, d, H0, a.x, 1, true);
    EXPECT_EQ(d.react_kind, ReactKind::wall);
    ASSERT_EQ(m.events.size(), 2u);
    expect_events({m.events[0]}, {FE::wall(1, 6.5, 1.0)});
    // A launcher never splats, even against the wall.
    d.reset_combo();
    d.x = 6.3;
    m._land(a, d, dfH, a.x, 1, true);
    EXPECT_FALSE(d.splatted);
    // Pushed away from the wall: no splat either.
    d.reset_combo();
    d.state = FS::idle;
    d.y = 0.0;
    d.x = 6.3;
    // Direction -1 drives the fighter away from the wall, so being near it is not enough for a
    // splat.
    m._land(a, d, H0, a.x, -1, true);
    EXPECT_FALSE(d.splatted);
}

TEST(StrikeLand, MultiHitHitstopAndStringOnlyOnTheLastHit) {
    Match m;
    m.setup({"long"}, {"long"});
    Fighter& a = m.cur(0);
    Fighter& d = m.cur(1);
    const MoveRecord& s2 = *a.find_move("s2");   // 2 hits
    // These three moves form one of long's strings, so the only thing that can hold back its
    // announcement is the last-hit flag.
    a.chain = {"L0", "M0", "H0"};
    // An earlier hit of a multi-hit move freezes for 3 frames and the last one for 10, which keeps
    // the move flowing until its end.
    m._land(a, d, s2, a.x, 1, false);
    EXPECT_EQ(m.hitstop, 3);
    for (const auto& e : m.events) EXPECT_NE(e.type(), EventType::string);
    m.events.clear();
    m._land(a, d, s2, a.x, 1, true);
    EXPECT_EQ(m.hitstop, 10);
    // The string is announced ahead of the events of the hit that completes it.
    EXPECT_EQ(m.events.front().type(), EventType::string);
}

TEST(StrikeString, ABlockedOrJustGuardedFinalMoveAnnouncesNothing) {
    // 10 gives an ordinary block and 1 a just guard. Both take the path on which the string check
    // is not reached, although the chain would match.
    for (int64_t back_t : {10, 1}) {
        Res r("long", "long");
        in_move(r.att(), "H0", 11, true);
        r.att().chain = {"L0", "M0", "H0"};
        r.def().blocking = true;
        r.def().back_t = back_t;
        r.strike("H0");
        // Exactly one event, so a string event in addition to the guard event would fail here.
        ASSERT_EQ(r.m.events.size(), 1u);
        EXPECT_EQ(r.m.events[0].type(), back_t == 1 ? EventType::just_guard : EventType::block);
    }
}

TEST(StrikeString, LongestMatchingTailWinsWeaponStringsCount) {
    struct Case { std::vector<std::string> chain; const char* name; const char* kind; };
    // Matching looks at the end of the chain: the leading cL in the second row is ignored, while
    // M0, H0 alone is too short and L0, H0, M0 has the wrong order.
    const Case cases[] = {
        {{"L0", "M0", "H0", "s1"}, "Art of Eight Limbs", "long"},
        {{"cL", "L0", "M0", "H0"}, "Jab, Teep, Te Chiang", "basic"},
        {{"wL", "wM", "wS"}, "Board Thrown, Board Caught", "weapon_sp"},
        {{"M0", "H0"}, nullptr, nullptr},
        {{"L0", "H0", "M0"}, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        Match m;
        m.setup({"long"}, {"long"});
        m.cur(0).chain = c.chain;
        m._string_check(m.cur(0));
        // A null name stands for a chain that matches nothing and so leaves the event list empty.
        if (!c.name) {
            EXPECT_TRUE(m.events.empty());
            continue;
        }
        expect_events(m.events, {FE::string(0, c.name, c.kind, m.cur(0).x, 2.0)});
    }
}

TEST(StrikeLand, GroundHitHalfDamageNoWearOnce) {
    Match m;
    m.setup({"long"}, {"long"});
    Fighter& a = m.cur(0);
    Fighter& d = m.cur(1);
    d.state = FS::kd;
    // Four hits before this one, so the fifth-hit scaling of 60% applies in addition to the
    // halving on the ground.
    d.combo = 4;
    d.stun = 10;
    d.react_kind = ReactKind::sweep;
    d.react_t = 7;
    const MoveRecord& cL = *a.find_move("cL");
    m._land(a, d, cL, a.x, 1, true);
    // 25 x 0.6 x 0.5 = 7.5.
    const double dmg = 25.0 * 0.6 * 0.5;
    EXPECT_DOUBLE_EQ(d.max_hp - d.hp, dmg);
    EXPECT_DOUBLE_EQ(d.wear.legs, 0.0);
    // Time on the floor is set to 20 and the fighter is invulnerable for as long, so the ground
    // hit cannot be repeated before it gets up.
    EXPECT_EQ(d.stun, 20);
    EXPECT_EQ(d.inv, 20);
    EXPECT_TRUE(d.otg);
    // The sweep reaction and its timer run on; starting a new one would make the fighter on the
    // floor fall again.
    EXPECT_EQ(d.react_kind, ReactKind::sweep);
    EXPECT_EQ(d.react_t, 7);
    EXPECT_EQ(d.state, FS::kd);
    // The ground hit is reported before the ordinary hit. The 5 is the combo count including this
    // hit.
    expect_events(m.events, {FE::ground_hit(0, d.x, 0.3),
                             FE::hit(1, d.x - 0.15, 0.3, Tier::light, Zone::legs, dmg, "fire", 5, "Low Jab", "", "cL", false, 0)});
}

// ---- hit detection ----

TEST(StrikeDetect, EntityStrikesAreLastHitsWithoutContact) {
    Res r("long", "long");
    in_move(r.att(), "s2", 5);   // a 2-hit move: from an entity every strike is the last
    r.strike("s2", true);
    // The strike belongs to the entity: the fighter's own move has neither used up a hit nor made
    // contact, so it gains no right to cancel.
    EXPECT_EQ(r.att().hits_done, 0);
    EXPECT_FALSE(r.att().contact);
    // The freeze of a last hit; an earlier hit of s2 would give 3.
    EXPECT_EQ(r.m.hitstop, 10);
}

TEST(StrikeDetect, ProjectileMoveReleasesOnceAndNeverStrikes) {
    Duel d("kapi", "long", -0.5, 2.5);   // kapi s4: projectile, startup 13
    // Special with forward on frame 1, which the easy scheme turns into s4.
    d.press(0, 1, B::SP | B::RIGHT);
    d.run_to(13);
    ASSERT_EQ(d.at(13).size(), 1u);
    EXPECT_EQ(d.at(13)[0].type(), EventType::proj);
    // Keeps the move from releasing another projectile while it is still in its active frames.
    EXPECT_TRUE(d.f0().proj_fired);
    EXPECT_EQ(d.m.ents.size(), 1u);
    d.run_to(20);
    // Frames 14 to 20 must be silent: no second release, no strike by the move itself, and the
    // projectile has not yet crossed the distance of 3.0.
    for (int64_t fr = 14; fr <= 20; ++fr) EXPECT_TRUE(d.at(fr).empty()) << fr;
    EXPECT_EQ(d.m.ents.size(), 1u);
}

TEST(StrikeDetect, CounterReversalAndDrawNeverStrikeByThemselves) {
    for (const char* key : {"s2", "rv", "wdraw"}) {
        Match m;
        m.setup({"tai"}, {"long"});
        m.cur(0).x = -0.3;
        m.cur(1).x = 0.3;
        // One frame short of the startup, so the single step below brings the move to its first
        // active frame, with the opponent only 0.6 away.
        in_move(m.cur(0), key, m.cur(0).find_move(key)->startup - 1);
        m.step(0, 0);
        EXPECT_DOUBLE_EQ(m.cur(1).hp, m.cur(1).max_hp) << key;
        // Both checks are needed: unchanged health alone would not rule out a blocked or absorbed
        // contact.
        EXPECT_EQ(m.cur(1).state, FS::idle) << key;
    }
}

TEST(StrikeDetect, SuperWinsTheClashAgainstAStrikeOfTheSameFrame) {
    // zhan2's super has no invulnerability, so both strikes reach in the same frame.
    Match m;
    m.setup({"zhan2"}, {"long"});
    m.cur(0).x = -0.5;
    m.cur(1).x = 0.5;
    const MoveRecord& sup = *m.cur(0).find_move("super");
    in_move(m.cur(0), "super", sup.startup - 1);
    // L0 starts up in 4 frames, so this step makes it active together with the super.
    in_move(m.cur(1), "L0", 3);
    auto evs = m.step(0, 0);
    ASSERT_FALSE(evs.empty());
    EXPECT_EQ(evs.back().type(), EventType::hit);
    // The side in a hit event is the one that was struck, so 1 means that the super landed.
    EXPECT_EQ(evs.back().integer("side"), 1);
    // The losing strike is dropped altogether and does not trade damage with the super.
    EXPECT_DOUBLE_EQ(m.cur(0).hp, m.cur(0).max_hp);
    EXPECT_EQ(m.cur(1).state, FS::kd);
}

TEST(StrikeStart, GuardCounterEndsTheCombo) {
    // A throw break leaves the freed fighter in blockstun with the beats in its combo.
    Duel d("kapi", "bao", -1.0, 0.0);
    Fighter& f = d.f1();
    // Recreates the state after a throw break by hand: in blockstun, but with combo count, combo
    // damage and air hits still set.
    f.set_state(FS::blockstun);
    f.stun = 10;
    f.jg = 5;
    f.combo = 1;
    f.combo_dmg = 18.0;
    f.air_hits = 1;
    d.press(1, 1, B::LEFT | B::HP);   // forward for a fighter facing left
    d.run_to(1);
    // Shows first that the input really started the guard counter; otherwise the zeros below would
    // prove nothing about it.
    ASSERT_EQ(f.state, FS::attack);
    // Attacking ends the combo taken so far. Left standing, the count would scale down the next
    // hit on this fighter as if it continued the throw.
    EXPECT_EQ(f.combo, 0);
    EXPECT_DOUBLE_EQ(f.combo_dmg, 0.0);
    EXPECT_EQ(f.air_hits, 0);
}

}  // namespace
}  // namespace velmora::strike_test

