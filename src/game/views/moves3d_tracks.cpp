// The hand-keyed pose tracks. Times are on the move timeline (0..1 startup, 1..2 active, 2..3
// recovery); angles in radians, lunge in metres. Every track starts from the empty key at 0 and but
// one (she's jumping heavy, which lands in a crouch) returns to it at 3, so it leaves and rejoins the
// fighter's own guard. No track keys the chest or the head, nor the hips sink.
//
// The flurries (mei s1 and super, zui super, ba evo, ying s1) throw one arm out and draw the other
// back on nearly every key of the active phase: one strike per key.
#include "game/views/moves3d.h"

namespace velmora {

namespace {

using enum Joint;
constexpr Hand FIST = Hand::fist, VFIST = Hand::vfist, PALM = Hand::palm, CLAW = Hand::claw, HOOK = Hand::hook,
               BEAK = Hand::beak, SPEAR = Hand::spear, CUP = Hand::cup, PAW = Hand::paw;

// One key: K(time, {joints}).tw(twist).lu(lunge).hd(lead, rear).
struct K {
    KeyPose kp;
    K(double t, std::initializer_list<JointValue> v) {
        kp.time = t;
        kp.pose = make_pose(v);
    }
    K&& tw(double x) && {
        kp.pose.twist = x;
        return std::move(*this);
    }
    K&& lu(double x) && {
        kp.pose.lunge = x;
        return std::move(*this);
    }
    K&& hd(Hand lead, Hand rear) && {
        kp.pose.hands = HandPair{lead, rear};
        return std::move(*this);
    }
    operator KeyPose() const { return kp; }
};

KeyTrack tr(Hand lead, Hand rear, std::initializer_list<KeyPose> keys) { return KeyTrack{HandPair{lead, rear}, keys}; }

K empty(double t) { return K(t, {}); }

}  // namespace

const Moves3d::TrackMap Moves3d::ANY = {
    // The reversal's catch: both palms meet the strike, weight back on a bent rear leg.
    {"rv", tr(PALM, PALM, {
        empty(0),
        K(1, {{sh_l, 1.45}, {el_l, 0.8}, {wr_l, 0.4}, {sh_r, 1.25}, {el_r, 1.3}, {wr_r, 0.4}, {spine, 0.08},
              {hip_l, 0.7}, {kn_l, -0.5}, {hip_r, 0.1}, {kn_r, -1.2}}).tw(0.25).lu(-0.1),
        K(2, {{sh_l, 1.4}, {el_l, 0.85}, {wr_l, 0.4}, {sh_r, 1.2}, {el_r, 1.35}, {wr_r, 0.4}, {spine, 0.1},
              {hip_l, 0.7}, {kn_l, -0.5}, {hip_r, 0.1}, {kn_r, -1.25}}).tw(0.25).lu(-0.12),
        empty(3),
    })},
};

const std::map<std::string, std::map<std::string, Moves3d::Borrowed, std::less<>>, std::less<>> Moves3d::BORROW = {
    {"zhan", {{"s1", {"bao", "s1"}}, {"s2", {"long", "s2"}}}},
};

const std::map<std::string, Moves3d::TrackMap, std::less<>> Moves3d::KEYS = {
    {"kapi", {
        // Staff extend: a coiled chamber, then a lunging double punch held through the active frames.
        {"s1", tr(FIST, FIST, {
            empty(0),
            K(0.55, {{sh_l, 0.6}, {el_l, 1.6}, {sh_r, -0.2}, {el_r, 1.4}, {spine, -0.2}, {hip_l, 0.6}, {kn_l, -0.9},
                     {hip_r, 0.2}, {kn_r, -1.5}}).tw(0.35).lu(-0.08),
            K(1, {{sh_l, 1.55}, {el_l, 0.08}, {sh_r, 1.05}, {el_r, 0.55}, {spine, -0.3}, {hip_l, 1.05}, {kn_l, -1.15},
                  {hip_r, -0.65}, {kn_r, -0.15}}).tw(-0.25).lu(0.22),
            K(2, {{sh_l, 1.55}, {el_l, 0.05}, {sh_r, 1.1}, {el_r, 0.5}, {spine, -0.32}, {hip_l, 1.05}, {kn_l, -1.15},
                  {hip_r, -0.65}, {kn_r, -0.15}}).tw(-0.28).lu(0.24),
            empty(3),
        })},
    }},
    {"bao", {
        // Tiger pounce: coiled low with both claws at the hips, then a long leap with the claws raking out.
        {"s1", tr(CLAW, CLAW, {
            empty(0),
            K(0.65, {{sh_l, 0.3}, {el_l, 1.9}, {wr_l, -0.4}, {sh_r, 0.1}, {el_r, 2.0}, {wr_r, -0.4}, {spine, -0.5},
                     {neck, 0.25}, {hip_l, 1.2}, {kn_l, -1.8}, {hip_r, 0.5}, {kn_r, -1.6}}).tw(0.1).lu(-0.1),
            K(1, {{sh_l, 1.75}, {el_l, 0.4}, {wr_l, -0.6}, {sh_r, 1.65}, {el_r, 0.5}, {wr_r, -0.6}, {spine, -0.6},
                  {neck, -0.1}, {hip_l, 1.05}, {kn_l, -0.95}, {hip_r, -0.7}, {kn_r, -0.1}}).tw(0.05).lu(0.3),
            K(2, {{sh_l, 1.55}, {el_l, 0.6}, {wr_l, -0.5}, {sh_r, 1.45}, {el_r, 0.7}, {wr_r, -0.5}, {spine, -0.55},
                  {neck, -0.05}, {hip_l, 1.05}, {kn_l, -1.0}, {hip_r, -0.65}, {kn_r, -0.15}}).tw(0).lu(0.28),
            K(2.6, {{sh_l, 1.2}, {el_l, 1.2}, {wr_l, -0.3}, {sh_r, 1.5}, {el_r, 1.6}, {wr_r, -0.2}, {spine, -0.3},
                    {neck, 0.05}, {hip_l, 0.85}, {kn_l, -1.3}, {hip_r, -0.35}, {kn_r, -0.7}}).tw(0).lu(0.1),
            empty(3),
        })},
        // Rising claw: a deep dip, then the rear claw tears upward to the head.
        {"s2", tr(CLAW, CLAW, {
            empty(0),
            K(0.7, {{sh_l, 1.1}, {el_l, 1.6}, {sh_r, 0.2}, {el_r, 1.9}, {wr_r, 0.4}, {spine, -0.45}, {neck, 0.2},
                    {hip_l, 1.1}, {kn_l, -1.6}, {hip_r, 0.3}, {kn_r, -1.4}}).tw(0.3).lu(-0.05),
            K(1, {{sh_l, 0.9}, {el_l, 1.8}, {sh_r, 2.5}, {el_r, 0.7}, {wr_r, -0.7}, {spine, 0.2}, {neck, -0.15},
                  {hip_l, 0.6}, {kn_l, -0.5}, {hip_r, -0.3}, {kn_r, -0.2}}).tw(-0.45).lu(0.12),
            K(2, {{sh_l, 0.95}, {el_l, 1.75}, {sh_r, 2.6}, {el_r, 0.6}, {wr_r, -0.6}, {spine, 0.22}, {neck, -0.2},
                  {hip_l, 0.55}, {kn_l, -0.45}, {hip_r, -0.3}, {kn_r, -0.15}}).tw(-0.5).lu(0.12),
            empty(3),
        })},
        // Mountain throw: the lead claw seizes, the rear fist drives in, then both heave up and over.
        {"s3", tr(CLAW, FIST, {
            empty(0),
            K(0.6, {{sh_l, 1.3}, {el_l, 0.9}, {wr_l, -0.5}, {sh_r, 0.6}, {el_r, 2.1}, {spine, -0.35}, {hip_l, 0.95},
                    {kn_l, -1.3}, {hip_r, -0.2}, {kn_r, -0.7}}).tw(0.35).lu(0.05),
            K(1, {{sh_l, 1.6}, {el_l, 0.3}, {wr_l, -0.6}, {sh_r, 1.5}, {el_r, 0.25}, {spine, -0.45}, {hip_l, 1.1},
                  {kn_l, -1.2}, {hip_r, -0.6}, {kn_r, -0.15}}).tw(-0.4).lu(0.2),
            K(2, {{sh_l, 2.3}, {el_l, 0.6}, {wr_l, -0.3}, {sh_r, 2.1}, {el_r, 0.7}, {spine, 0.15}, {hip_l, 0.7},
                  {kn_l, -0.8}, {hip_r, -0.4}, {kn_r, -0.3}}).tw(-0.2).lu(0.1),
            empty(3),
        })},
        // Furnace roar: reared back with both claws cocked, then both driven out with the roar.
        {"super", tr(CLAW, CLAW, {
            empty(0),
            K(0.7, {{sh_l, 0.5}, {el_l, 2.0}, {wr_l, -0.5}, {sh_r, 0.4}, {el_r, 2.1}, {wr_r, -0.5}, {spine, 0.25},
                    {neck, 0.3}, {hip_l, 0.9}, {kn_l, -1.3}, {hip_r, -0.3}, {kn_r, -0.8}}).lu(-0.1),
            K(1, {{sh_l, 1.75}, {el_l, 0.2}, {wr_l, -0.7}, {sh_r, 1.7}, {el_r, 0.25}, {wr_r, -0.7}, {spine, -0.25},
                  {neck, -0.35}, {hip_l, 1.1}, {kn_l, -1.1}, {hip_r, -0.6}, {kn_r, -0.2}}).lu(0.25),
            K(2, {{sh_l, 1.7}, {el_l, 0.25}, {wr_l, -0.6}, {sh_r, 1.65}, {el_r, 0.3}, {wr_r, -0.6}, {spine, -0.2},
                  {neck, -0.3}, {hip_l, 1.1}, {kn_l, -1.1}, {hip_r, -0.6}, {kn_r, -0.2}}).lu(0.22),
            K(2.7, {{sh_l, 1.2}, {el_l, 1.1}, {wr_l, 0.2}, {sh_r, 1.5}, {el_r, 1.6}, {wr_r, 0.3}, {spine, -0.2},
                    {neck, 0}, {hip_l, 0.8}, {kn_l, -1.2}, {hip_r, -0.3}, {kn_r, -0.8}}).lu(0.08),
            empty(3),
        })},
    }},
    {"mei", {
        // Chain punch: fists stacked on the centreline, then lead, rear, lead... stepping in.
        {"s1", tr(VFIST, VFIST, {
            empty(0),
            K(0.6, {{sh_l, 1.3}, {el_l, 1.2}, {sh_r, 1.1}, {el_r, 1.6}, {spine, 0}}).tw(0).lu(0),
            K(1, {{sh_l, 1.55}, {el_l, 0.1}, {sh_r, 1.2}, {el_r, 1.6}, {spine, -0.05}}).tw(0.1).lu(0.06),
            K(1.17, {{sh_l, 1.25}, {el_l, 1.6}, {sh_r, 1.55}, {el_r, 0.1}, {spine, -0.05}}).tw(-0.1).lu(0.09),
            K(1.33, {{sh_l, 1.55}, {el_l, 0.1}, {sh_r, 1.2}, {el_r, 1.6}, {spine, -0.05}}).tw(0.1).lu(0.12),
            K(1.5, {{sh_l, 1.25}, {el_l, 1.6}, {sh_r, 1.55}, {el_r, 0.1}, {spine, -0.06}}).tw(-0.1).lu(0.15),
            K(1.67, {{sh_l, 1.55}, {el_l, 0.1}, {sh_r, 1.2}, {el_r, 1.6}, {spine, -0.06}}).tw(0.1).lu(0.18),
            K(2, {{sh_l, 1.3}, {el_l, 1.4}, {sh_r, 1.55}, {el_r, 0.1}, {spine, -0.08}}).tw(-0.1).lu(0.2),
            empty(3),
        })},
        // Bong sau: the lead forearm rolls up into the wing and holds, then the rear fist answers.
        {"s2", tr(PALM, VFIST, {
            empty(0),
            K(1, {{sh_l, 1.6}, {el_l, 1.3}, {wr_l, -0.4}, {sh_r, 1.2}, {el_r, 1.8}, {spine, 0}}).tw(0.2).lu(-0.05),
            K(1.6, {{sh_l, 1.65}, {el_l, 1.25}, {wr_l, -0.45}, {sh_r, 1.25}, {el_r, 1.75}, {spine, 0.02}}).tw(0.22).lu(-0.06),
            K(2, {{sh_l, 1.1}, {el_l, 1.4}, {wr_l, 0.5}, {sh_r, 1.55}, {el_r, 0.15}, {spine, -0.08}}).tw(-0.3).lu(0.12),
            empty(3),
        })},
        // Sticky hands: rolling arms, a run of straight punches, then a double palm.
        {"super", tr(PALM, PALM, {
            empty(0),
            K(0.5, {{sh_l, 1.3}, {el_l, 1.3}, {wr_l, 0.4}, {sh_r, 1.15}, {el_r, 1.4}, {wr_r, -0.3}}),
            K(0.8, {{sh_l, 1.45}, {el_l, 1.6}, {wr_l, 0.45}, {sh_r, 1.25}, {el_r, 1.2}, {wr_r, 0.2}}),
            K(1, {{sh_l, 1.2}, {el_l, 1.0}, {wr_l, 0.6}, {sh_r, 1.55}, {el_r, 0.1}, {spine, -0.05}}).lu(0.08).hd(PALM, VFIST),
            K(1.2, {{sh_l, 1.55}, {el_l, 0.1}, {sh_r, 1.25}, {el_r, 1.6}}).lu(0.12).hd(VFIST, VFIST),
            K(1.4, {{sh_l, 1.25}, {el_l, 1.6}, {sh_r, 1.55}, {el_r, 0.1}}).lu(0.16).hd(VFIST, VFIST),
            K(1.6, {{sh_l, 1.55}, {el_l, 0.1}, {sh_r, 1.25}, {el_r, 1.6}}).lu(0.2).hd(VFIST, VFIST),
            K(1.8, {{sh_l, 1.1}, {el_l, 1.9}, {sh_r, 1.1}, {el_r, 1.9}}).lu(0.18).hd(PALM, PALM),
            K(2, {{sh_l, 1.5}, {el_l, 0.1}, {wr_l, 0.7}, {sh_r, 1.45}, {el_r, 0.12}, {wr_r, 0.7}, {spine, -0.08}})
                .lu(0.28).hd(PALM, PALM),
            empty(3),
        })},
    }},
    {"zui", {
        // Tipsy uppercut: a drunken dip onto the rear toes, then the rear cup swings up to the chin.
        {"s2", tr(PAW, CUP, {
            empty(0),
            K(0.7, {{sh_l, 0.8}, {el_l, 1.1}, {sh_r, 0.3}, {el_r, 1.8}, {spine, -0.4}, {neck, 0.3}, {hip_l, 1.0},
                    {kn_l, -1.5}, {hip_r, 0.4}, {kn_r, -1.5}, {an_r, 1.0}}).tw(0.35).lu(-0.08),
            K(1, {{sh_l, 0.6}, {el_l, 1.2}, {sh_r, 2.6}, {el_r, 1.3}, {spine, 0.35}, {neck, 0.35}, {hip_l, 0.3},
                  {kn_l, -0.4}, {hip_r, -0.2}, {kn_r, -0.3}, {an_r, 0.9}}).tw(-0.4).lu(0.1),
            K(2, {{sh_l, 0.55}, {el_l, 1.25}, {sh_r, 2.75}, {el_r, 1.5}, {spine, 0.4}, {neck, 0.4}, {hip_l, 0.25},
                  {kn_l, -0.35}, {hip_r, -0.15}, {kn_r, -0.25}, {an_r, 0.8}}).tw(-0.35).lu(0.08),
            K(2.6, {{sh_l, 0.7}, {el_l, 1.0}, {sh_r, 2.0}, {el_r, 1.7}, {spine, 0.3}, {neck, 0.1}, {hip_l, 0.25},
                    {kn_l, -0.5}, {hip_r, 0.2}, {kn_r, -0.7}, {an_r, 0.7}}).tw(-0.1).lu(0.02),
            empty(3),
        })},
        // Eight immortals: a sway back, then cups lurching in one after another, and both together.
        {"super", tr(CUP, CUP, {
            empty(0),
            K(0.8, {{sh_l, 1.0}, {el_l, 1.4}, {sh_r, 0.5}, {el_r, 1.9}, {spine, 0.35}, {neck, -0.2}, {hip_l, 0.3},
                    {kn_l, -0.6}, {hip_r, 0.3}, {kn_r, -0.9}}).tw(0.2).lu(-0.05),
            K(1, {{sh_l, 1.7}, {el_l, 0.5}, {sh_r, 0.6}, {el_r, 1.8}, {spine, -0.3}, {neck, 0.1}, {hip_l, 1.0},
                  {kn_l, -1.2}, {hip_r, -0.3}, {kn_r, -0.4}}).tw(0.3).lu(0.1),
            K(1.13, {{sh_l, 0.8}, {el_l, 1.6}, {sh_r, 1.8}, {el_r, 0.6}, {spine, -0.35}, {neck, 0.15}, {hip_l, 1.05},
                     {kn_l, -1.3}, {hip_r, -0.35}, {kn_r, -0.35}}).tw(-0.4).lu(0.13),
            K(1.26, {{sh_l, 2.0}, {el_l, 0.7}, {sh_r, 0.6}, {el_r, 1.7}, {spine, 0.1}, {neck, -0.1}, {hip_l, 0.6},
                     {kn_l, -0.8}, {hip_r, 0.1}, {kn_r, -0.8}}).tw(0.35).lu(0.15),
            K(1.39, {{sh_l, 0.9}, {el_l, 1.5}, {sh_r, 1.4}, {el_r, 0.5}, {spine, -0.5}, {neck, 0.2}, {hip_l, 1.2},
                     {kn_l, -1.6}, {hip_r, -0.1}, {kn_r, -0.9}}).tw(-0.45).lu(0.18),
            K(1.52, {{sh_l, 1.75}, {el_l, 0.4}, {sh_r, 0.5}, {el_r, 1.9}, {spine, -0.3}, {neck, 0.1}, {hip_l, 1.0},
                     {kn_l, -1.2}, {hip_r, -0.3}, {kn_r, -0.4}}).tw(0.35).lu(0.21),
            K(1.65, {{sh_l, 0.7}, {el_l, 1.7}, {sh_r, 1.85}, {el_r, 0.5}, {spine, -0.4}, {neck, 0.15}, {hip_l, 1.1},
                     {kn_l, -1.3}, {hip_r, -0.4}, {kn_r, -0.3}}).tw(-0.45).lu(0.24),
            K(1.8, {{sh_l, 1.1}, {el_l, 1.8}, {sh_r, 1.0}, {el_r, 1.9}, {spine, 0.2}, {neck, -0.15}, {hip_l, 0.6},
                    {kn_l, -1.0}, {hip_r, 0.2}, {kn_r, -1.0}}).tw(0.15).lu(0.2),
            K(2, {{sh_l, 1.8}, {el_l, 0.6}, {sh_r, 1.7}, {el_r, 0.6}, {spine, -0.5}, {neck, 0.2}, {hip_l, 1.3},
                  {kn_l, -1.6}, {hip_r, -0.5}, {kn_r, -0.3}}).tw(0).lu(0.3),
            K(2.6, {{sh_l, 1.0}, {el_l, 1.2}, {sh_r, 1.6}, {el_r, 1.6}, {spine, 0.3}, {neck, -0.2}, {hip_l, 0.4},
                    {kn_l, -0.7}, {hip_r, 0.3}, {kn_r, -0.8}}).tw(-0.1).lu(0.1),
            empty(3),
        })},
    }},
    {"long", {
        // Flying knee: reaching up to clinch the head, then the rear knee driven up into it.
        {"s2", tr(PALM, PALM, {
            empty(0),
            K(0.6, {{sh_l, 1.8}, {el_l, 1.2}, {sh_r, 1.6}, {el_r, 1.3}, {spine, -0.2}, {neck, 0.1}, {hip_l, 0.7},
                    {kn_l, -1.2}, {hip_r, 0.6}, {kn_r, -1.8}}).lu(-0.05),
            K(1, {{sh_l, 2.1}, {el_l, 1.8}, {sh_r, 2.0}, {el_r, 1.8}, {spine, 0.1}, {neck, -0.2}, {hip_l, -0.3},
                  {kn_l, -0.2}, {hip_r, 2.0}, {kn_r, -2.3}}).lu(0.2),
            K(2, {{sh_l, 1.9}, {el_l, 1.9}, {sh_r, 1.85}, {el_r, 1.9}, {spine, 0.05}, {neck, -0.25}, {hip_l, -0.2},
                  {kn_l, -0.3}, {hip_r, 1.9}, {kn_r, -2.3}}).lu(0.22),
            empty(3),
        })},
        // Spinning back elbow: wound away from the foe, then the rear elbow whips round to the head.
        {"s3", tr(FIST, FIST, {
            empty(0),
            K(0.65, {{sh_l, 0.9}, {el_l, 2.0}, {sh_r, 0.6}, {el_r, 2.3}, {spine, -0.1}, {hip_l, 0.6}, {kn_l, -0.8},
                     {hip_r, -0.2}, {kn_r, -0.6}}).tw(0.65).lu(-0.04),
            K(1, {{sh_l, 1.2}, {el_l, 2.2}, {sh_r, 1.7}, {el_r, 2.5}, {spine, -0.2}, {hip_l, 0.5}, {kn_l, -0.6},
                  {hip_r, -0.4}, {kn_r, -0.3}}).tw(-0.7).lu(0.15),
            K(2, {{sh_l, 1.15}, {el_l, 2.2}, {sh_r, 1.75}, {el_r, 2.5}, {spine, -0.22}, {hip_l, 0.5}, {kn_l, -0.6},
                  {hip_r, -0.45}, {kn_r, -0.25}}).tw(-0.75).lu(0.16),
            empty(3),
        })},
        // Hanuman offers the ring: a crouch, a rise onto the toes with both arms overhead, then the
        // elbows come down with the lead knee.
        {"evo", tr(FIST, FIST, {
            empty(0),
            K(0.65, {{sh_l, 1.4}, {el_l, 2.1}, {sh_r, 1.3}, {el_r, 2.2}, {spine, -0.3}, {neck, 0.2}, {hip_l, 1.0},
                     {kn_l, -1.5}, {an_l, 0.5}, {hip_r, 0.4}, {kn_r, -1.4}, {an_r, 0.9}}).lu(-0.06),
            K(1, {{sh_l, 2.5}, {el_l, 1.2}, {sh_r, 2.4}, {el_r, 1.3}, {spine, 0.1}, {neck, 0.15}, {hip_l, 0.9},
                  {kn_l, -1.3}, {an_l, -0.2}, {hip_r, -0.1}, {kn_r, -0.2}, {an_r, 0.2}}).lu(0.18),
            K(2, {{sh_l, 2.2}, {el_l, 1.9}, {sh_r, 2.1}, {el_r, 2.0}, {spine, -0.1}, {neck, -0.1}, {hip_l, 1.6},
                  {kn_l, -2.0}, {an_l, -0.1}, {hip_r, -0.15}, {kn_r, -0.2}, {an_r, 0.3}}).lu(0.22),
            empty(3),
        })},
    }},
    {"yong", {
        // Axe kick: the lead knee chambers, the straight leg rises far overhead, and the heel chops down
        // through the active frames.
        {"s3", tr(FIST, FIST, {
            empty(0),
            K(0.45, {{sh_l, 0.9}, {el_l, 1.6}, {sh_r, 0.6}, {el_r, 2.0}, {spine, 0.1}, {hip_l, 1.6}, {kn_l, -1.8},
                     {an_l, 0.3}, {hip_r, -0.1}, {kn_r, -0.3}}),
            K(0.8, {{sh_l, 1.0}, {el_l, 1.5}, {sh_r, 0.5}, {el_r, 2.0}, {spine, 0.3}, {hip_l, 2.8}, {kn_l, -0.1},
                    {an_l, 0.2}, {hip_r, -0.15}, {kn_r, -0.1}}),
            K(1, {{sh_l, 0.9}, {el_l, 1.6}, {sh_r, 0.6}, {el_r, 2.0}, {spine, 0.2}, {hip_l, 2.5}, {kn_l, -0.05},
                  {an_l, 0.6}, {hip_r, -0.1}, {kn_r, -0.15}}),
            K(2, {{sh_l, 0.8}, {el_l, 1.7}, {sh_r, 0.6}, {el_r, 2.0}, {spine, -0.1}, {hip_l, 1.3}, {kn_l, -0.1},
                  {an_l, 0.5}, {hip_r, -0.15}, {kn_r, -0.3}}),
            empty(3),
        })},
    }},
    {"she", {
        // Bat's flight: a tucked jump, the lead leg unfolding into a high kick, landing in a crouch.
        {"jH", tr(PALM, PALM, {
            empty(0),
            K(0.45, {{sh_l, 0.9}, {el_l, 1.3}, {sh_r, 0.5}, {el_r, 1.5}, {spine, 0.05}, {neck, -0.1}, {hip_l, 2.0},
                     {kn_l, -2.1}, {an_l, 0.2}, {hip_r, 0.9}, {kn_r, -1.9}}),
            K(0.85, {{sh_l, 1.3}, {el_l, 0.5}, {sh_r, 1.0}, {el_r, 0.5}, {spine, 0.35}, {neck, -0.25}, {hip_l, 1.7},
                     {kn_l, -0.3}, {an_l, 0.4}, {hip_r, 1.05}, {kn_r, -2.2}}).tw(0.12).lu(0.14),
            K(1, {{sh_l, 1.45}, {el_l, 0.25}, {sh_r, 1.1}, {el_r, 0.3}, {spine, 0.42}, {neck, -0.3}, {hip_l, 1.65},
                  {kn_l, -0.02}, {an_l, 0.45}, {hip_r, 1.1}, {kn_r, -2.3}}).tw(0.2).lu(0.2),
            K(2, {{sh_l, 1.4}, {el_l, 0.3}, {sh_r, 1.05}, {el_r, 0.35}, {spine, 0.38}, {neck, -0.28}, {hip_l, 1.55},
                  {kn_l, -0.05}, {an_l, 0.4}, {hip_r, 1.1}, {kn_r, -2.2}}).tw(0.18).lu(0.14),
            K(3, {{spine, 0.1}, {hip_l, 0.8}, {kn_l, -1.0}, {hip_r, 0.7}, {kn_r, -1.2}}),
        })},
        // Rasteira: down onto the lead leg with the hands low, the rear leg sweeping the floor.
        {"s3", tr(PALM, PALM, {
            empty(0),
            K(0.6, {{sh_l, 1.2}, {el_l, 1.4}, {sh_r, 0.6}, {el_r, 1.0}, {spine, -0.6}, {neck, 0.2}, {hip_l, 1.5},
                    {kn_l, -2.1}, {an_l, 0.6}, {hip_r, 0.6}, {kn_r, -1.6}}).tw(0.3).lu(-0.05),
            K(1, {{sh_l, 1.0}, {el_l, 0.2}, {sh_r, 0.9}, {el_r, 0.3}, {spine, -0.9}, {neck, 0.3}, {hip_l, 1.6},
                  {kn_l, -2.2}, {an_l, 0.7}, {hip_r, 1.4}, {kn_r, -0.1}}).tw(-0.5).lu(0.1),
            K(2, {{sh_l, 0.9}, {el_l, 0.25}, {sh_r, 0.85}, {el_r, 0.3}, {spine, -0.85}, {neck, 0.3}, {hip_l, 1.6},
                  {kn_l, -2.2}, {an_l, 0.7}, {hip_r, 1.5}, {kn_r, -0.05}}).tw(-0.7).lu(0.12),
            empty(3),
        })},
        // Compass half-moon: bent low with the hands near the floor, the rear leg wheeling up and round.
        {"super", tr(PALM, PALM, {
            empty(0),
            K(0.7, {{sh_l, 1.2}, {el_l, 1.0}, {sh_r, 0.7}, {el_r, 0.9}, {spine, -0.6}, {neck, 0.2}, {hip_l, 1.2},
                    {kn_l, -1.5}, {hip_r, 0.2}, {kn_r, -1.0}}).tw(0.5).lu(-0.05),
            K(1, {{sh_l, 0.9}, {el_l, 0.1}, {sh_r, 0.8}, {el_r, 0.2}, {spine, -1.1}, {neck, 0.35}, {hip_l, 1.7},
                  {kn_l, -1.6}, {hip_r, -1.2}, {kn_r, -0.1}}).tw(-0.6).lu(0.05),
            K(2, {{sh_l, 0.85}, {el_l, 0.15}, {sh_r, 0.75}, {el_r, 0.2}, {spine, -1.05}, {neck, 0.35}, {hip_l, 1.7},
                  {kn_l, -1.6}, {hip_r, -1.3}, {kn_r, -0.1}}).tw(-1.1).lu(0.08),
            K(2.6, {{sh_l, 1.2}, {el_l, 1.2}, {sh_r, 0.6}, {el_r, 1.0}, {spine, -0.5}, {neck, 0.2}, {hip_l, 1.0},
                    {kn_l, -1.2}, {hip_r, -0.4}, {kn_r, -0.6}}).tw(-0.3).lu(0.03),
            empty(3),
        })},
    }},
    {"lin", {
        // Sanchin double palm: palms drawn to the ribs, then both thrust out heel first.
        {"s1", tr(PALM, PALM, {
            empty(0),
            K(0.6, {{sh_l, 0.6}, {el_l, 2.0}, {wr_l, -0.8}, {sh_r, 0.5}, {el_r, 2.1}, {wr_r, -0.8}, {spine, 0.05},
                    {hip_l, 0.5}, {kn_l, -0.75}, {hip_r, 0.1}, {kn_r, -0.7}}).lu(-0.06),
            K(1, {{sh_l, 1.55}, {el_l, 0.2}, {wr_l, -0.9}, {sh_r, 1.5}, {el_r, 0.25}, {wr_r, -0.9}, {spine, -0.1},
                  {hip_l, 0.55}, {kn_l, -0.7}, {hip_r, -0.2}, {kn_r, -0.3}}).lu(0.16),
            K(2, {{sh_l, 1.5}, {el_l, 0.22}, {wr_l, -0.95}, {sh_r, 1.45}, {el_r, 0.27}, {wr_r, -0.95}, {spine, -0.12},
                  {hip_l, 0.55}, {kn_l, -0.7}, {hip_r, -0.2}, {kn_r, -0.3}}).lu(0.17),
            empty(3),
        })},
        // Crane peck heel drop: the beak hand poised high, the lead leg rising straight and dropping its
        // heel on the head.
        {"s3", tr(BEAK, PALM, {
            empty(0),
            K(0.45, {{sh_l, 1.8}, {el_l, 0.6}, {wr_l, 1.0}, {sh_r, 1.0}, {el_r, 1.2}, {spine, 0.05}, {hip_l, 1.7},
                     {kn_l, -2.0}, {an_l, 0.5}, {hip_r, 0.1}, {kn_r, -0.4}}),
            K(0.8, {{sh_l, 2.0}, {el_l, 0.5}, {wr_l, 1.1}, {sh_r, 1.2}, {el_r, 0.8}, {spine, 0.25}, {hip_l, 2.7},
                    {kn_l, -0.15}, {an_l, 0.3}, {hip_r, -0.1}, {kn_r, -0.1}}),
            K(1, {{sh_l, 1.8}, {el_l, 0.6}, {wr_l, 1.0}, {sh_r, 1.0}, {el_r, 1.0}, {spine, 0.15}, {hip_l, 2.4},
                  {kn_l, -0.1}, {an_l, 0.8}, {hip_r, -0.15}, {kn_r, -0.15}}),
            K(2, {{sh_l, 1.6}, {el_l, 0.7}, {wr_l, 0.9}, {sh_r, 0.9}, {el_r, 1.2}, {spine, -0.1}, {hip_l, 1.2},
                  {kn_l, -0.15}, {an_l, 0.7}, {hip_r, -0.15}, {kn_r, -0.35}}),
            empty(3),
        })},
        // White crane spreads its wings: on one leg with the wings open, a peck and a snap kick, the
        // wings again, then a double peck stepping in.
        {"super", tr(BEAK, BEAK, {
            empty(0),
            K(0.7, {{sh_l, 1.0}, {el_l, 1.6}, {wr_l, 0.8}, {sh_r, 0.8}, {el_r, 1.7}, {wr_r, 0.8}, {spine, 0},
                    {hip_l, 0.9}, {kn_l, -1.4}, {an_l, 0.4}, {hip_r, 0.1}, {kn_r, -0.4}}).lu(-0.04),
            K(1, {{sh_l, 2.7}, {el_l, 0.3}, {wr_l, -1.0}, {sh_r, -0.9}, {el_r, 0.2}, {wr_r, -1.0}, {spine, 0.05},
                  {hip_l, 1.5}, {kn_l, -2.1}, {an_l, 0.5}, {hip_r, -0.05}, {kn_r, -0.1}}).lu(0.05),
            K(1.4, {{sh_l, 1.6}, {el_l, 0.2}, {wr_l, 1.1}, {sh_r, -0.6}, {el_r, 0.3}, {wr_r, -0.9}, {spine, -0.1},
                    {hip_l, 1.6}, {kn_l, -0.4}, {an_l, 0.7}, {hip_r, -0.1}, {kn_r, -0.15}}).lu(0.14),
            K(1.7, {{sh_l, 2.6}, {el_l, 0.35}, {wr_l, -0.9}, {sh_r, -0.85}, {el_r, 0.25}, {wr_r, -1.0}, {spine, 0.05},
                    {hip_l, 1.5}, {kn_l, -2.0}, {an_l, 0.5}, {hip_r, -0.05}, {kn_r, -0.1}}).lu(0.12),
            K(2, {{sh_l, 1.6}, {el_l, 0.3}, {wr_l, 1.2}, {sh_r, 1.5}, {el_r, 0.35}, {wr_r, 1.2}, {spine, -0.15},
                  {hip_l, 1.2}, {kn_l, -1.0}, {an_l, 0.4}, {hip_r, -0.3}, {kn_r, -0.2}}).lu(0.22),
            empty(3),
        })},
        // Kururunfa storm: holding long, then sudden fists lead and rear, opening into two palm thrusts.
        {"evo", tr(FIST, FIST, {
            empty(0),
            K(0.85, {{sh_l, 0.9}, {el_l, 1.9}, {wr_l, 0.2}, {sh_r, 0.5}, {el_r, 2.2}, {wr_r, 0.2}, {spine, 0},
                     {hip_l, 0.6}, {kn_l, -0.9}, {hip_r, 0}, {kn_r, -0.6}}).tw(0.3).lu(-0.05),
            K(1, {{sh_l, 1.6}, {el_l, 0.6}, {wr_l, 0}, {sh_r, 0.4}, {el_r, 2.0}, {wr_r, 0.1}, {spine, -0.2},
                  {hip_l, 1.0}, {kn_l, -1.4}, {hip_r, -0.4}, {kn_r, -0.5}}).tw(0.15).lu(0.1),
            K(1.3, {{sh_l, 0.8}, {el_l, 2.0}, {wr_l, 0.1}, {sh_r, 1.6}, {el_r, 0.1}, {wr_r, 0}, {spine, -0.25},
                    {hip_l, 1.05}, {kn_l, -1.4}, {hip_r, -0.5}, {kn_r, -0.35}}).tw(-0.45).lu(0.16),
            K(1.6, {{sh_l, 1.5}, {el_l, 0.3}, {wr_l, -0.9}, {sh_r, 1.4}, {el_r, 0.4}, {wr_r, -0.9}, {spine, -0.15},
                    {hip_l, 0.9}, {kn_l, -1.2}, {hip_r, -0.3}, {kn_r, -0.4}}).tw(0).lu(0.2).hd(PALM, PALM),
            K(2, {{sh_l, 1.6}, {el_l, 0.15}, {wr_l, -1.0}, {sh_r, 1.55}, {el_r, 0.2}, {wr_r, -1.0}, {spine, -0.25},
                  {hip_l, 1.1}, {kn_l, -1.3}, {hip_r, -0.5}, {kn_r, -0.2}}).tw(-0.1).lu(0.26).hd(PALM, PALM),
            empty(3),
        })},
    }},
    {"ba", {
        // The spear unwound: the lead palm measures out while the rear fist cocks, then the wrapped
        // fist drives straight through with the whole body behind it.
        {"super", tr(PALM, FIST, {
            empty(0),
            K(0.75, {{sh_l, 1.5}, {el_l, 0.6}, {sh_r, 0.2}, {el_r, 2.3}, {spine, -0.05}, {hip_l, 0.6}, {kn_l, -0.8},
                     {hip_r, -0.2}, {kn_r, -0.6}}).tw(0.6).lu(-0.1),
            K(1, {{sh_l, 0.2}, {el_l, 1.4}, {sh_r, 1.7}, {el_r, 0.1}, {spine, -0.5}, {hip_l, 1.1}, {kn_l, -1.2},
                  {hip_r, -0.7}, {kn_r, -0.1}}).tw(-0.7).lu(0.28),
            K(2, {{sh_l, 0.25}, {el_l, 1.45}, {sh_r, 1.65}, {el_r, 0.1}, {spine, -0.48}, {hip_l, 1.1}, {kn_l, -1.2},
                  {hip_r, -0.7}, {kn_r, -0.12}}).tw(-0.65).lu(0.26),
            empty(3),
        })},
        // Thunder of Bukom: a crouched high guard, a storm of jabs, crosses, a hook and an uppercut,
        // then both fists brought down from overhead.
        {"evo", tr(FIST, FIST, {
            empty(0),
            K(0.8, {{sh_l, 1.3}, {el_l, 2.0}, {sh_r, 1.1}, {el_r, 2.2}, {spine, -0.3}, {hip_l, 0.8}, {kn_l, -1.1},
                    {hip_r, -0.3}, {kn_r, -0.6}}).tw(0.2).lu(-0.04),
            K(1, {{sh_l, 1.6}, {el_l, 0.1}, {sh_r, 1.1}, {el_r, 2.2}, {spine, -0.25}, {hip_l, 0.8}, {kn_l, -1.0},
                  {hip_r, -0.35}, {kn_r, -0.5}}).tw(0.25).lu(0.08),
            K(1.17, {{sh_l, 1.2}, {el_l, 2.1}, {sh_r, 1.65}, {el_r, 0.1}, {spine, -0.3}, {hip_l, 0.85}, {kn_l, -1.1},
                     {hip_r, -0.45}, {kn_r, -0.35}}).tw(-0.45).lu(0.12),
            K(1.34, {{sh_l, 1.5}, {el_l, 1.5}, {sh_r, 1.1}, {el_r, 2.2}, {spine, -0.3}, {hip_l, 0.8}, {kn_l, -1.1},
                     {hip_r, -0.3}, {kn_r, -0.5}}).tw(0.5).lu(0.14),
            K(1.51, {{sh_l, 1.2}, {el_l, 2.1}, {sh_r, 2.1}, {el_r, 1.6}, {spine, -0.05}, {hip_l, 0.7}, {kn_l, -0.9},
                     {hip_r, -0.4}, {kn_r, -0.4}}).tw(-0.4).lu(0.16),
            K(1.68, {{sh_l, 1.6}, {el_l, 0.1}, {sh_r, 1.1}, {el_r, 2.2}, {spine, -0.25}, {hip_l, 0.85}, {kn_l, -1.0},
                     {hip_r, -0.35}, {kn_r, -0.5}}).tw(0.25).lu(0.18),
            K(1.85, {{sh_l, 1.2}, {el_l, 2.1}, {sh_r, 1.65}, {el_r, 0.1}, {spine, -0.3}, {hip_l, 0.9}, {kn_l, -1.1},
                     {hip_r, -0.45}, {kn_r, -0.35}}).tw(-0.45).lu(0.2),
            K(2, {{sh_l, 2.6}, {el_l, 0.8}, {sh_r, 2.5}, {el_r, 0.8}, {spine, 0.1}, {hip_l, 0.8}, {kn_l, -1.1},
                  {hip_r, -0.3}, {kn_r, -0.4}}).tw(0).lu(0.2),
            empty(3),
        })},
    }},
    {"wu", {
        // Kuzushi counter: the receiving stance, a reach and a catch, then the pull off balance.
        {"s2", tr(PAW, PAW, {
            empty(0),
            K(0.5, {{sh_l, 1.2}, {el_l, 1.9}, {sh_r, 1.1}, {el_r, 2.0}, {spine, 0.15}, {hip_l, 0.4}, {kn_l, -0.6},
                    {hip_r, 0.3}, {kn_r, -0.8}}).tw(0).lu(-0.03),
            K(1, {{sh_l, 1.4}, {el_l, 1.2}, {sh_r, 1.3}, {el_r, 1.4}, {spine, 0.05}, {hip_l, 0.45}, {kn_l, -0.6},
                  {hip_r, 0.2}, {kn_r, -0.7}}).tw(0.1).lu(0),
            K(1.6, {{sh_l, 1.55}, {el_l, 0.6}, {sh_r, 1.45}, {el_r, 0.8}, {spine, -0.15}, {hip_l, 0.6}, {kn_l, -0.8},
                    {hip_r, -0.1}, {kn_r, -0.5}}).tw(0.15).lu(0.05),
            K(2, {{sh_l, 1.0}, {el_l, 1.9}, {sh_r, 0.8}, {el_r, 2.2}, {spine, 0.25}, {hip_l, 0.3}, {kn_l, -0.7},
                  {hip_r, 0.4}, {kn_r, -1.0}}).tw(0.5).lu(-0.12),
            empty(3),
        })},
        // Nukitsuke: both hands at the sheath, the draw cutting across at full reach, then the flick.
        {"super", tr(FIST, FIST, {
            empty(0),
            K(0.7, {{sh_l, 0.3}, {el_l, 1.4}, {sh_r, 0.2}, {el_r, 1.9}, {spine, -0.2}, {hip_l, 0.8}, {kn_l, -1.1},
                    {hip_r, -0.3}, {kn_r, -0.7}}).tw(0.6).lu(-0.06),
            K(1, {{sh_l, 1.3}, {el_l, 0.4}, {sh_r, 1.5}, {el_r, 0.1}, {spine, -0.3}, {hip_l, 1.1}, {kn_l, -1.3},
                  {hip_r, -0.6}, {kn_r, -0.1}}).tw(-0.5).lu(0.3),
            K(2, {{sh_l, 1.2}, {el_l, 0.45}, {sh_r, 1.6}, {el_r, 0.08}, {spine, -0.32}, {hip_l, 1.1}, {kn_l, -1.3},
                  {hip_r, -0.65}, {kn_r, -0.1}}).tw(-0.7).lu(0.3),
            K(2.5, {{sh_l, 0.6}, {el_l, 1.5}, {sh_r, 2.2}, {el_r, 0.5}, {spine, -0.15}, {hip_l, 0.9}, {kn_l, -1.1},
                    {hip_r, -0.5}, {kn_r, -0.3}}).tw(-0.3).lu(0.15),
            empty(3),
        })},
        // Harai goshi: the grip, turning in with the back to the foe, the rear leg sweeping up, the throw.
        {"evo", tr(PAW, PAW, {
            empty(0),
            K(0.3, {{sh_l, 1.4}, {el_l, 1.0}, {sh_r, 1.3}, {el_r, 1.2}, {spine, -0.05}, {hip_l, 0.45}, {kn_l, -0.6},
                    {hip_r, -0.2}, {kn_r, -0.5}}).tw(0.1).lu(0.05),
            K(0.65, {{sh_l, 1.6}, {el_l, 1.5}, {sh_r, 1.5}, {el_r, 1.7}, {spine, -0.3}, {hip_l, 0.7}, {kn_l, -1.0},
                     {hip_r, 0.1}, {kn_r, -0.9}}).tw(0.6).lu(0.08),
            K(1, {{sh_l, 2.0}, {el_l, 1.4}, {sh_r, 1.6}, {el_r, 1.8}, {spine, -0.7}, {hip_l, 0.3}, {kn_l, -0.5},
                  {hip_r, 1.6}, {kn_r, -0.2}}).tw(0.9).lu(0.1),
            K(2, {{sh_l, 1.2}, {el_l, 1.6}, {sh_r, 0.9}, {el_r, 2.0}, {spine, -0.9}, {hip_l, 0.6}, {kn_l, -0.9},
                  {hip_r, 0.9}, {kn_r, -0.4}}).tw(0.4).lu(0.12),
            empty(3),
        })},
    }},
    {"ying", {
        // Tsuppari rush: sunk low, then palm after palm thrust out, stepping in with each.
        {"s1", tr(PALM, PALM, {
            empty(0),
            K(0.7, {{sh_l, 1.0}, {el_l, 1.8}, {wr_l, -0.8}, {sh_r, 0.9}, {el_r, 1.9}, {wr_r, -0.8}, {spine, -0.4},
                    {hip_l, 0.9}, {kn_l, -1.2}, {hip_r, 0.3}, {kn_r, -1.1}}).tw(0.2).lu(-0.04),
            K(1, {{sh_l, 1.6}, {el_l, 0.2}, {wr_l, -1.0}, {sh_r, 1.2}, {el_r, 1.6}, {wr_r, -0.6}, {spine, -0.35},
                  {hip_l, 0.9}, {kn_l, -1.1}, {hip_r, 0.3}, {kn_r, -1.0}}).tw(0.3).lu(0.08),
            K(1.25, {{sh_l, 1.2}, {el_l, 1.6}, {wr_l, -0.6}, {sh_r, 1.6}, {el_r, 0.2}, {wr_r, -1.0}, {spine, -0.4},
                     {hip_l, 1.0}, {kn_l, -1.2}, {hip_r, 0.25}, {kn_r, -1.0}}).tw(-0.3).lu(0.14),
            K(1.5, {{sh_l, 1.6}, {el_l, 0.2}, {wr_l, -1.0}, {sh_r, 1.2}, {el_r, 1.6}, {wr_r, -0.6}, {spine, -0.35},
                    {hip_l, 0.9}, {kn_l, -1.1}, {hip_r, 0.3}, {kn_r, -1.0}}).tw(0.3).lu(0.2),
            K(1.75, {{sh_l, 1.2}, {el_l, 1.6}, {wr_l, -0.6}, {sh_r, 1.6}, {el_r, 0.2}, {wr_r, -1.0}, {spine, -0.4},
                     {hip_l, 1.0}, {kn_l, -1.2}, {hip_r, 0.25}, {kn_r, -1.0}}).tw(-0.3).lu(0.26),
            K(2, {{sh_l, 1.6}, {el_l, 0.2}, {wr_l, -1.0}, {sh_r, 1.2}, {el_r, 1.6}, {wr_r, -0.6}, {spine, -0.35},
                  {hip_l, 0.9}, {kn_l, -1.1}, {hip_r, 0.3}, {kn_r, -1.0}}).tw(0.3).lu(0.3),
            empty(3),
        })},
        // Eagle takes the prey: the wings spread, a swoop and a seizing squat, the lift overhead and
        // the fall into the slam.
        {"super", tr(PAW, PAW, {
            empty(0),
            K(0.7, {{sh_l, 2.6}, {el_l, 0.3}, {sh_r, 2.5}, {el_r, 0.3}, {spine, 0.2}, {hip_l, 0.9}, {kn_l, -1.2},
                    {hip_r, 0.2}, {kn_r, -0.7}}).lu(0),
            K(1, {{sh_l, 1.6}, {el_l, 0.8}, {sh_r, 1.5}, {el_r, 0.9}, {spine, -0.5}, {hip_l, 1.2}, {kn_l, -1.4},
                  {hip_r, -0.3}, {kn_r, -0.4}}).lu(0.3),
            K(1.6, {{sh_l, 1.4}, {el_l, 1.6}, {sh_r, 1.3}, {el_r, 1.7}, {spine, -0.7}, {hip_l, 1.3}, {kn_l, -1.7},
                    {hip_r, 0.5}, {kn_r, -1.5}}).lu(0.2),
            K(2, {{sh_l, 2.4}, {el_l, 1.3}, {sh_r, 2.3}, {el_r, 1.4}, {spine, 0.3}, {hip_l, 0.6}, {kn_l, -0.8},
                  {hip_r, 0.1}, {kn_r, -0.6}}).lu(0.1),
            K(2.5, {{sh_l, 1.5}, {el_l, 0.5}, {sh_r, 1.4}, {el_r, 0.6}, {spine, -0.6}, {hip_l, 1.2}, {kn_l, -1.5},
                    {hip_r, 0.4}, {kn_r, -1.4}}).lu(0.15),
            empty(3),
        })},
        // Lion of the Naadam: the low lion crouch, the charge and clasp, the lift, then the shove away
        // with open palms.
        {"evo", tr(PAW, PAW, {
            empty(0),
            K(0.7, {{sh_l, 1.0}, {el_l, 1.6}, {wr_l, 0.5}, {sh_r, 0.9}, {el_r, 1.7}, {wr_r, 0.5}, {spine, -0.55},
                    {hip_l, 1.2}, {kn_l, -1.7}, {hip_r, 0.8}, {kn_r, -1.7}}).lu(-0.08),
            K(1, {{sh_l, 1.8}, {el_l, 1.5}, {wr_l, 0.6}, {sh_r, 1.7}, {el_r, 1.5}, {wr_r, 0.6}, {spine, -0.5},
                  {hip_l, 1.2}, {kn_l, -1.6}, {hip_r, 0.8}, {kn_r, -1.6}}).lu(0.3),
            K(1.6, {{sh_l, 2.0}, {el_l, 1.7}, {wr_l, 0.5}, {sh_r, 1.9}, {el_r, 1.7}, {wr_r, 0.5}, {spine, -0.2},
                    {hip_l, 0.9}, {kn_l, -1.2}, {hip_r, 0.4}, {kn_r, -1.0}}).lu(0.25),
            K(2, {{sh_l, 1.5}, {el_l, 0.3}, {wr_l, -1.0}, {sh_r, 1.45}, {el_r, 0.35}, {wr_r, -1.0}, {spine, -0.45},
                  {hip_l, 1.1}, {kn_l, -1.3}, {hip_r, -0.4}, {kn_r, -0.4}}).lu(0.3).hd(PALM, PALM),
            empty(3),
        })},
    }},
    {"kalari", {
        // Elephant charge: the forearms tusked forward and driven low and long.
        {"s1", tr(PALM, PALM, {
            empty(0),
            K(0.7, {{sh_l, 0.8}, {el_l, 1.8}, {wr_l, 0.3}, {sh_r, 0.7}, {el_r, 1.9}, {wr_r, 0.3}, {spine, -0.4},
                    {neck, 0.25}, {hip_l, 1.2}, {kn_l, -1.6}, {hip_r, -0.5}, {kn_r, -0.3}}).lu(-0.08),
            K(1, {{sh_l, 1.4}, {el_l, 0.3}, {wr_l, -0.6}, {sh_r, 1.3}, {el_r, 0.4}, {wr_r, -0.6}, {spine, -0.6},
                  {neck, 0.2}, {hip_l, 1.1}, {kn_l, -1.3}, {hip_r, -0.7}, {kn_r, -0.1}}).lu(0.32),
            K(2, {{sh_l, 1.35}, {el_l, 0.35}, {wr_l, -0.6}, {sh_r, 1.25}, {el_r, 0.45}, {wr_r, -0.6}, {spine, -0.62},
                  {neck, 0.22}, {hip_l, 1.1}, {kn_l, -1.35}, {hip_r, -0.75}, {kn_r, -0.1}}).lu(0.34),
            empty(3),
        })},
        // Snake lunge: coiled low, the spear hand darting out at the legs from a deep lunge.
        {"s3", tr(SPEAR, PALM, {
            empty(0),
            K(0.7, {{sh_l, 0.9}, {el_l, 1.7}, {sh_r, 0.5}, {el_r, 1.2}, {spine, -0.5}, {neck, 0.3}, {hip_l, 1.3},
                    {kn_l, -1.9}, {hip_r, -0.4}, {kn_r, -0.6}}).lu(-0.06),
            K(1, {{sh_l, 1.3}, {el_l, 0.1}, {sh_r, 0.7}, {el_r, 0.6}, {spine, -0.8}, {neck, 0.35}, {hip_l, 1.45},
                  {kn_l, -1.95}, {hip_r, -0.7}, {kn_r, -0.1}}).lu(0.3),
            K(2, {{sh_l, 1.25}, {el_l, 0.1}, {sh_r, 0.65}, {el_r, 0.65}, {spine, -0.82}, {neck, 0.35}, {hip_l, 1.45},
                  {kn_l, -1.95}, {hip_r, -0.75}, {kn_r, -0.1}}).lu(0.3),
            empty(3),
        })},
    }},
    {"tai", {
        // Push (An): sinking back with the palms drawn in, then the push rooted from the rear leg.
        {"s1", tr(PALM, PALM, {
            empty(0),
            K(0.7, {{sh_l, 1.0}, {el_l, 1.5}, {wr_l, -0.6}, {sh_r, 0.9}, {el_r, 1.6}, {wr_r, -0.6}, {spine, 0.05},
                    {hip_l, 0.5}, {kn_l, -0.9}, {hip_r, -0.2}, {kn_r, -0.7}}).lu(-0.1),
            K(1, {{sh_l, 1.4}, {el_l, 0.5}, {wr_l, -0.8}, {sh_r, 1.35}, {el_r, 0.6}, {wr_r, -0.8}, {spine, -0.05},
                  {hip_l, 0.75}, {kn_l, -0.95}, {hip_r, -0.45}, {kn_r, -0.15}}).lu(0.18),
            K(2, {{sh_l, 1.45}, {el_l, 0.4}, {wr_l, -0.85}, {sh_r, 1.4}, {el_r, 0.5}, {wr_r, -0.85}, {spine, -0.08},
                  {hip_l, 0.75}, {kn_l, -0.95}, {hip_r, -0.5}, {kn_r, -0.1}}).lu(0.2),
            empty(3),
        })},
        // Cloud hands: one hand high and one low, circling over as the waist turns, then a release.
        {"s2", tr(PALM, PALM, {
            empty(0),
            K(0.5, {{sh_l, 1.8}, {el_l, 1.2}, {sh_r, 0.8}, {el_r, 1.5}, {hip_l, 0.5}, {kn_l, -0.7}, {hip_r, -0.3},
                    {kn_r, -0.4}}).tw(0.35).lu(0),
            K(1, {{sh_l, 0.8}, {el_l, 1.5}, {sh_r, 1.8}, {el_r, 1.2}, {hip_l, 0.45}, {kn_l, -0.8}, {hip_r, -0.3},
                  {kn_r, -0.5}}).tw(-0.35).lu(0),
            K(1.5, {{sh_l, 1.8}, {el_l, 1.2}, {sh_r, 0.8}, {el_r, 1.5}, {hip_l, 0.5}, {kn_l, -0.7}, {hip_r, -0.3},
                    {kn_r, -0.4}}).tw(0.35).lu(0.02),
            K(2, {{sh_l, 1.45}, {el_l, 0.6}, {sh_r, 1.3}, {el_r, 0.8}, {hip_l, 0.7}, {kn_l, -0.9}, {hip_r, -0.4},
                  {kn_r, -0.2}}).tw(0).lu(0.12),
            empty(3),
        })},
        // Single whip: the rear hand closes into the hook behind, the lead palm turns out at the head.
        {"s3", tr(PALM, HOOK, {
            empty(0),
            K(0.7, {{sh_l, 0.9}, {el_l, 1.7}, {wr_l, 0.3}, {sh_r, 1.4}, {el_r, 0.4}, {wr_r, -1.2}, {spine, 0},
                    {hip_l, 0.5}, {kn_l, -0.8}, {hip_r, -0.3}, {kn_r, -0.5}}).tw(-0.4).lu(-0.04),
            K(1, {{sh_l, 1.5}, {el_l, 0.25}, {wr_l, 0.8}, {sh_r, -0.5}, {el_r, 0.15}, {wr_r, -1.2}, {spine, -0.05},
                  {hip_l, 0.7}, {kn_l, -0.9}, {hip_r, -0.5}, {kn_r, -0.05}}).tw(0.3).lu(0.14),
            K(2, {{sh_l, 1.55}, {el_l, 0.2}, {wr_l, 0.85}, {sh_r, -0.55}, {el_r, 0.15}, {wr_r, -1.25}, {spine, -0.07},
                  {hip_l, 0.72}, {kn_l, -0.92}, {hip_r, -0.52}, {kn_r, -0.05}}).tw(0.32).lu(0.15),
            empty(3),
        })},
        // Grand ultimate: the hands gather a sphere, turn it over, and release it with both palms.
        {"super", tr(PALM, PALM, {
            empty(0),
            K(0.15, {{sh_l, 1.0}, {el_l, 1.4}, {wr_l, 0.3}, {sh_r, 0.8}, {el_r, 1.6}, {wr_r, 0.3}, {spine, 0},
                     {hip_l, 0.5}, {kn_l, -0.7}, {hip_r, -0.3}, {kn_r, -0.3}}).tw(0.2).lu(-0.02),
            K(0.4, {{sh_l, 1.6}, {el_l, 1.4}, {wr_l, 0.4}, {sh_r, 0.9}, {el_r, 1.2}, {wr_r, -0.4}, {spine, 0.05},
                    {hip_l, 0.6}, {kn_l, -0.9}, {hip_r, -0.35}, {kn_r, -0.4}}).tw(0.4).lu(-0.06),
            K(0.75, {{sh_l, 0.9}, {el_l, 1.2}, {wr_l, -0.4}, {sh_r, 1.7}, {el_r, 1.4}, {wr_r, 0.4}, {spine, 0.05},
                     {hip_l, 0.6}, {kn_l, -1.0}, {hip_r, -0.35}, {kn_r, -0.5}}).tw(-0.4).lu(-0.08),
            K(1, {{sh_l, 1.55}, {el_l, 0.3}, {wr_l, -0.9}, {sh_r, 1.5}, {el_r, 0.35}, {wr_r, -0.9}, {spine, -0.1},
                  {hip_l, 0.75}, {kn_l, -0.95}, {hip_r, -0.5}, {kn_r, -0.1}}).tw(0).lu(0.2),
            K(2, {{sh_l, 1.6}, {el_l, 0.25}, {wr_l, -0.95}, {sh_r, 1.55}, {el_r, 0.3}, {wr_r, -0.95}, {spine, -0.12},
                  {hip_l, 0.75}, {kn_l, -0.95}, {hip_r, -0.5}, {kn_r, -0.1}}).tw(0).lu(0.22),
            empty(3),
        })},
        // Return to stillness: standing tall with the arms low, the arms float up, the push, and the
        // sink back into stillness.
        {"evo", tr(PALM, PALM, {
            empty(0),
            K(0.3, {{sh_l, 0.4}, {el_l, 0.6}, {wr_l, -0.3}, {sh_r, 0.4}, {el_r, 0.6}, {wr_r, -0.3}, {hip_l, 0.2},
                    {kn_l, -0.3}, {hip_r, -0.1}, {kn_r, -0.3}}).lu(0),
            K(0.6, {{sh_l, 1.3}, {el_l, 0.9}, {wr_l, 0.2}, {sh_r, 1.3}, {el_r, 0.9}, {wr_r, 0.2}, {hip_l, 0.4},
                    {kn_l, -0.7}, {hip_r, -0.2}, {kn_r, -0.6}}).lu(-0.04),
            K(1, {{sh_l, 1.5}, {el_l, 0.3}, {wr_l, -0.9}, {sh_r, 1.45}, {el_r, 0.35}, {wr_r, -0.9}, {hip_l, 0.7},
                  {kn_l, -0.9}, {hip_r, -0.45}, {kn_r, -0.15}}).lu(0.2),
            K(2, {{sh_l, 1.55}, {el_l, 0.25}, {wr_l, -0.95}, {sh_r, 1.5}, {el_r, 0.3}, {wr_r, -0.95}, {hip_l, 0.7},
                  {kn_l, -0.9}, {hip_r, -0.45}, {kn_r, -0.15}}).lu(0.22),
            K(2.6, {{sh_l, 0.6}, {el_l, 0.7}, {wr_l, -0.2}, {sh_r, 0.6}, {el_r, 0.7}, {wr_r, -0.2}, {hip_l, 0.3},
                    {kn_l, -0.5}, {hip_r, -0.15}, {kn_r, -0.35}}).lu(0.05),
            empty(3),
        })},
    }},
    {"zhan2", {
        // War-god stomp: the lead knee hauled up high, then stamped down into a crouch.
        {"s1", tr(CLAW, CLAW, {
            empty(0),
            K(0.75, {{sh_l, 1.8}, {el_l, 1.1}, {sh_r, 1.6}, {el_r, 1.2}, {spine, 0.15}, {hip_l, 1.9}, {kn_l, -1.8},
                     {hip_r, -0.1}, {kn_r, -0.2}}).lu(-0.05),
            K(1, {{sh_l, 1.2}, {el_l, 1.4}, {sh_r, 1.1}, {el_r, 1.5}, {spine, -0.45}, {hip_l, 0.9}, {kn_l, -1.2},
                  {hip_r, -0.4}, {kn_r, -0.7}}).lu(0.1),
            K(2, {{sh_l, 1.15}, {el_l, 1.45}, {sh_r, 1.05}, {el_r, 1.5}, {spine, -0.5}, {hip_l, 0.95}, {kn_l, -1.3},
                  {hip_r, -0.4}, {kn_r, -0.75}}).lu(0.1),
            empty(3),
        })},
        // Bronze brow: rearing back, then the brow driven forward into the foe.
        {"s2", tr(CLAW, CLAW, {
            empty(0),
            K(0.7, {{sh_l, 1.2}, {el_l, 1.6}, {sh_r, 1.1}, {el_r, 1.7}, {spine, 0.3}, {neck, 0.3}, {hip_l, 0.7},
                    {kn_l, -1.0}, {hip_r, -0.2}, {kn_r, -0.6}}).lu(-0.1),
            K(1, {{sh_l, 0.9}, {el_l, 1.5}, {sh_r, 0.8}, {el_r, 1.6}, {spine, -0.7}, {neck, -0.6}, {hip_l, 0.9},
                  {kn_l, -0.9}, {hip_r, -0.5}, {kn_r, -0.2}}).lu(0.22),
            K(2, {{sh_l, 0.85}, {el_l, 1.55}, {sh_r, 0.75}, {el_r, 1.65}, {spine, -0.72}, {neck, -0.62}, {hip_l, 0.9},
                  {kn_l, -0.9}, {hip_r, -0.55}, {kn_r, -0.2}}).lu(0.24),
            empty(3),
        })},
        // Floor-splitting slam: both fists raised overhead, then hammered down to the floor.
        {"s3", tr(FIST, FIST, {
            empty(0),
            K(0.7, {{sh_l, 2.9}, {el_l, 0.6}, {sh_r, 2.8}, {el_r, 0.7}, {spine, 0.25}, {neck, 0.2}, {hip_l, 0.6},
                    {kn_l, -0.7}, {hip_r, -0.2}, {kn_r, -0.4}}).lu(-0.05),
            K(1, {{sh_l, 1.0}, {el_l, 0.3}, {sh_r, 0.9}, {el_r, 0.4}, {spine, -0.9}, {neck, -0.3}, {hip_l, 1.2},
                  {kn_l, -1.5}, {hip_r, 0.8}, {kn_r, -1.5}}).lu(0.12),
            K(2, {{sh_l, 0.85}, {el_l, 0.3}, {sh_r, 0.8}, {el_r, 0.4}, {spine, -0.95}, {neck, -0.3}, {hip_l, 1.25},
                  {kn_l, -1.6}, {hip_r, 0.85}, {kn_r, -1.6}}).lu(0.12),
            empty(3),
        })},
        // Charge of Zhuolu: lowered behind the lead shoulder, then a long charge with both arms out.
        {"super", tr(FIST, FIST, {
            empty(0),
            K(0.7, {{sh_l, 0.6}, {el_l, 2.0}, {sh_r, 0.5}, {el_r, 2.1}, {spine, -0.3}, {neck, 0.3}, {hip_l, 1.1},
                    {kn_l, -1.5}, {hip_r, -0.3}, {kn_r, -0.8}}).tw(0.5).lu(-0.1),
            K(1, {{sh_l, 1.7}, {el_l, 0.6}, {sh_r, 1.5}, {el_r, 0.7}, {spine, -0.6}, {neck, 0.1}, {hip_l, 1.2},
                  {kn_l, -1.0}, {hip_r, -0.8}, {kn_r, -0.1}}).tw(0.3).lu(0.34),
            K(2, {{sh_l, 1.65}, {el_l, 0.65}, {sh_r, 1.45}, {el_r, 0.75}, {spine, -0.62}, {neck, 0.12}, {hip_l, 1.2},
                  {kn_l, -1.05}, {hip_r, -0.85}, {kn_r, -0.1}}).tw(0.28).lu(0.36),
            empty(3),
        })},
    }},
};

}  // namespace velmora
