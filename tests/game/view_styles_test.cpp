// The style tables: guard lookups and records, signature forms and poses, striking hands, hand
// shapes and the style layer.
#include <gtest/gtest.h>

#include <string>

#include "game/views/styles.h"

namespace velmora {
namespace {

using J = Joint;

// These fifteen ids must each have two guards and a full set of signatures. The table loops below
// run over this list, so an id left out here misses the per-fighter checks.
const char* const STYLED[] = {"kapi", "bao", "mei", "lin", "she", "zui", "long", "yong",
                              "tai",  "ying", "ba", "wu", "kalari", "zhan", "zhan2"};
// These four ids have neither guard nor signature, yet they can still own a striking hand, as
// sh_lucha does. With the fifteen above they make the 19 that STRIKE_HAND is expected to hold.
const char* const SHADES[] = {"sh_silat", "sh_zulu", "sh_sambo", "sh_lucha"};

// Guards are compared by address, so a clamped stance must hand back the very same table entry and
// not an equal copy: 5 lands on stance 1 and -2 on stance 0. Shades and unknown ids get an empty
// pose, so a caller always has a reference to read.
TEST(ViewStyles, GuardLookupsClampTheStanceAndShadesHaveNone) {
    EXPECT_EQ(&Styles::guard("kapi", 5), &Styles::guard("kapi", 1));
    EXPECT_EQ(&Styles::guard("kapi", -2), &Styles::guard("kapi", 0));
    for (const char* s : SHADES) EXPECT_TRUE(Styles::guard(s, 0).empty()) << s;
    EXPECT_TRUE(Styles::guard("nobody", 1).empty());

    for (const char* fid : STYLED)
        for (int st : {0, 1}) {
            SCOPED_TRACE(std::string(fid) + " " + std::to_string(st));
            const JointPose& g = Styles::guard(fid, st);
            // No guard may set the chest or the right ankle. The left ankle is free to differ:
            // kapi's stance 0 leaves it unset while lin's stance 1 sets it to 0.6.
            EXPECT_FALSE(g.has(J::chest));
            EXPECT_FALSE(g.has(J::an_r));
            EXPECT_TRUE(g.drop.has_value());
            EXPECT_TRUE(g.hands.has_value());
            // These nine joints are the core every guard must fill. Neck, head, wrists and left
            // ankle are not demanded here, since a row may leave them out.
            for (J j : {J::spine, J::sh_l, J::el_l, J::sh_r, J::el_r, J::hip_l, J::kn_l, J::hip_r, J::kn_r}) EXPECT_TRUE(g.has(j));
        }

    // Rows read across the table's columns, dots left alone.
    const JointPose& k0 = Styles::guard("kapi", 0);
    // The 9 is the fallback for an unset joint, far from any expected angle, so a value lost from
    // the row shows up as 9 and fails. Exact equality holds because the angles are plain table
    // values with no arithmetic on them.
    EXPECT_EQ(k0.get(J::spine, 9), -0.45);
    EXPECT_EQ(k0.get(J::neck, 9), 0.3);
    // A dot must leave the joint unset, which differs from an angle of 0: has tells the two apart.
    EXPECT_FALSE(k0.has(J::head));
    EXPECT_EQ(k0.get(J::wr_r, 9), -0.8);
    EXPECT_FALSE(k0.has(J::an_l));
    EXPECT_EQ(*k0.drop, 0.3);
    EXPECT_EQ(*k0.hands, (HandPair{Hand::paw, Hand::paw}));
    const JointPose& l1 = Styles::guard("lin", 1);
    EXPECT_EQ(l1.get(J::an_l, 9), 0.6);
    EXPECT_EQ(l1.get(J::sh_r, 9), -0.7);
    EXPECT_EQ(*l1.hands, (HandPair{Hand::beak, Hand::palm}));
    EXPECT_EQ(Styles::guard("zui", 0).get(J::head, 9), 0.15);
    EXPECT_EQ(*Styles::guard("tai", 1).hands, (HandPair{Hand::palm, Hand::hook}));
    EXPECT_EQ(*Styles::guard("kalari", 1).drop, 0.42);
    EXPECT_EQ(Styles::guard("zhan2", 1).get(J::hip_r, 9), 0.3);
}

// Each styled id is crossed with each key in SIG_KEYS, so adding a key obliges all fifteen
// fighters to supply a form and a pose for it.
TEST(ViewStyles, EverySignatureHasAFormHandsAndAPoseInRange) {
    for (const char* fid : STYLED)
        for (std::string_view key : Styles::SIG_KEYS) {
            SCOPED_TRACE(std::string(fid) + " " + std::string(key));
            const Signature* s = Styles::sig(fid, key);
            // This one is an ASSERT because the pointer is followed on the next line. A missing
            // signature therefore ends the whole test, not just this turn of the loop.
            ASSERT_NE(s, nullptr);
            EXPECT_FALSE(s->form.empty());
            EXPECT_GE(s->pose.count(), 4);
            EXPECT_LE(s->pose.count(), 11);
            // The walk covers the whole angle array but judges only joints that are set, so what
            // an unset slot holds does not matter.
            for (size_t j = 0; j < JOINT_COUNT; ++j)
                if (s->pose.has(static_cast<J>(j))) {
                    // Both bounds are inclusive and in use: long's s2 bends the right knee to -2.3
                    // and she's s2 lifts the shoulders to 2.9. A pose beyond either needs the
                    // bound moved with it.
                    EXPECT_GE(s->pose.angle[j], -2.3);
                    EXPECT_LE(s->pose.angle[j], 2.9);
                }
        }
    // Keys outside the signature set give a null pointer even for a styled fighter, whereas form
    // turns the same miss into empty text, as the kapi L0 check below shows.
    for (const char* k : {"L0", "M1", "g1", "rv", "wS", "s4"}) EXPECT_EQ(Styles::sig("kapi", k), nullptr) << k;
    for (const char* s : SHADES) EXPECT_EQ(Styles::sig(s, "s1"), nullptr);
    EXPECT_EQ(Styles::form("zhan", "s2"), "Absorbed: Flying Knee");
    EXPECT_EQ(Styles::form("kapi", "L0"), "");
    EXPECT_EQ(Styles::form("mei", "super"), "Chi Sau (sticky hands) flow");
    EXPECT_EQ(Styles::form("wu", "evo"), "Ippon: harai goshi (sweeping hip throw)");
    EXPECT_EQ(Styles::sig("tai", "s3")->hands, (HandPair{Hand::palm, Hand::hook}));
    EXPECT_EQ(Styles::sig("zui", "s2")->hands, (HandPair{Hand::cup, Hand::fist}));
    EXPECT_EQ(Styles::sig("kalari", "s3")->hands, (HandPair{Hand::spear, Hand::palm}));
}

// One expected pose. The list must name every joint the signature sets, since its length is
// compared as well as its angles.
struct SigCase {
    const char* fid;
    const char* key;
    std::vector<JointValue> pose;
};

TEST(ViewStyles, TheTellingSignaturePosesStandAsDrawn) {
    // One pose serves all five of zhan's signatures and zhan2's evo, so changing it in the tables
    // for a single key breaks only that key's case here.
    const std::vector<JointValue> zhan = {{J::spine, -0.3}, {J::sh_l, 1.5}, {J::el_l, 0.3}, {J::sh_r, 1.2}, {J::el_r, 0.8}};
    const SigCase cases[] = {
        {"kapi", "s2", {{J::spine, -0.5}, {J::sh_l, 2.6}, {J::el_l, 0.4}, {J::sh_r, 2.6}, {J::el_r, 0.4}, {J::hip_l, 1.6},
                        {J::kn_l, -2.2}, {J::hip_r, 1.4}, {J::kn_r, -2.2}}},
        {"bao", "super", {{J::spine, -0.2}, {J::neck, -0.3}, {J::sh_l, 1.7}, {J::el_l, 0.2}, {J::sh_r, 1.7}, {J::el_r, 0.2}}},
        {"mei", "s1", {{J::spine, 0}, {J::sh_l, 1.55}, {J::el_l, 0.1}, {J::sh_r, 1.5}, {J::el_r, 0.9}}},
        {"lin", "super", {{J::sh_l, 2.7}, {J::el_l, 0.3}, {J::wr_l, -1}, {J::sh_r, -0.9}, {J::el_r, 0.2}, {J::hip_l, 1.5},
                          {J::kn_l, -2.1}, {J::kn_r, -0.1}}},
        {"she", "s2", {{J::spine, -1}, {J::sh_l, 2.9}, {J::el_l, 0.1}, {J::sh_r, 2.9}, {J::el_r, 0.1}, {J::hip_l, 2.2},
                       {J::kn_l, -0.1}, {J::hip_r, 0.4}, {J::kn_r, -0.2}}},
        {"long", "s2", {{J::spine, 0.1}, {J::sh_l, 2.1}, {J::el_l, 1.8}, {J::sh_r, 2}, {J::el_r, 1.8}, {J::hip_l, -0.3},
                        {J::kn_l, -0.2}, {J::hip_r, 2}, {J::kn_r, -2.3}}},
        {"yong", "s3", {{J::spine, 0.2}, {J::sh_l, 0.9}, {J::el_l, 1.6}, {J::sh_r, 0.6}, {J::el_r, 2}, {J::hip_l, 2.6},
                        {J::kn_l, -0.05}, {J::hip_r, -0.1}, {J::kn_r, -0.15}}},
        {"tai", "s3", {{J::sh_l, 1.5}, {J::el_l, 0.25}, {J::wr_l, 0.8}, {J::sh_r, -0.5}, {J::el_r, 0.15}, {J::wr_r, -1.2},
                       {J::hip_l, 0.7}, {J::kn_l, -0.9}, {J::hip_r, -0.5}, {J::kn_r, -0.05}}},
        {"zhan", "s1", zhan}, {"zhan", "s2", zhan}, {"zhan", "s3", zhan}, {"zhan", "super", zhan}, {"zhan", "evo", zhan},
        {"zhan2", "evo", zhan},
    };
    for (const SigCase& c : cases) {
        SCOPED_TRACE(std::string(c.fid) + " " + c.key);
        const JointPose& p = Styles::sig(c.fid, c.key)->pose;
        // The count catches extra joints and the loop below catches wrong or missing ones. For
        // mei's s1 the spine is set to 0: dropping it would leave 4 joints instead of 5, and get
        // would answer 99 instead of 0.
        EXPECT_EQ(p.count(), int(c.pose.size()));
        for (const JointValue& v : c.pose) EXPECT_EQ(p.get(v.j, 99), v.a) << JOINT_NAMES[idx(v.j)];
    }
}

TEST(ViewStyles, HandShapesStrikingHandsAndTheStyleLayer) {
    // HANDS and HANDS_META are indexed by the enum's value, so their rows must stay in the order
    // of Hand.
    EXPECT_EQ(Styles::HANDS[size_t(Hand::fist)].seg1, 1.25);
    EXPECT_EQ(Styles::HANDS[size_t(Hand::hook)].thumb1, 0.95);
    EXPECT_EQ(Styles::HANDS[size_t(Hand::grip)].thumb2, 0.6);
    EXPECT_EQ(Styles::HANDS_META[size_t(Hand::beak)].spread, -0.95);
    EXPECT_EQ(Styles::HANDS_META[size_t(Hand::eagle)].little, 0.46);
    EXPECT_EQ(parse_hand("spear"), Hand::spear);
    EXPECT_EQ(parse_hand("mitten"), std::nullopt);

    EXPECT_EQ(Styles::STRIKE_HAND.size(), 19u);
    EXPECT_EQ(Styles::STRIKE_HAND.at("mei"), Hand::vfist);
    EXPECT_EQ(Styles::STRIKE_HAND.at("zui"), Hand::cup);
    EXPECT_EQ(Styles::STRIKE_HAND.at("sh_lucha"), Hand::palm);

    EXPECT_EQ(Styles::LAYER.size(), 15u);
    // Only bao and mei name signature keys of their own. The vectors are compared in order, so
    // reordering the keys counts as a change.
    for (const auto& [fid, row] : Styles::LAYER) {
        if (fid == "bao") EXPECT_EQ(row.sig_keys, (std::vector<std::string>{"s2", "super", "evo"}));
        else if (fid == "mei") EXPECT_EQ(row.sig_keys, (std::vector<std::string>{"s1", "super", "evo"}));
        else EXPECT_TRUE(row.sig_keys.empty()) << fid;
    }
    const StyleLayer& she = Styles::LAYER.at("she");
    // An unset arms value is kept apart from a number: she has none, while tai has 0.04.
    EXPECT_EQ(she.arms, std::nullopt);
    EXPECT_EQ(she.spine, 0.4);
    EXPECT_EQ(she.sig_spine, 0.4);
    EXPECT_EQ(Styles::LAYER.at("tai").arms, 0.04);
    EXPECT_EQ(Styles::LAYER.at("long").guard3d.get(J::an_l, 9), 0.35);
    EXPECT_EQ(Styles::LAYER.at("mei").guard3d.count(), 9);
}

}  // namespace
}  // namespace velmora
