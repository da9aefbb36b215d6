// The style tables: hand shapes, guards, signatures, striking hands and the style layer.
#include "game/views/styles.h"

#include <cmath>
#include <limits>

namespace velmora {

namespace {

using J = Joint;
// NaN works as the gap marker because no real angle compares like it and 0 is already taken: a row
// that says 0 sets the joint to 0. Only guard_row tests for this marker. The signature and layer
// rows are lists of joint and value pairs, so there a joint is left alone by not listing it, and a
// NaN put in such a list would go in as an angle and spread through the blends.
constexpr double _ = std::numeric_limits<double>::quiet_NaN();   // the record leaves the joint alone
// Short names keep the table rows to one or two lines. The eagle, dragon and grip shapes have rows
// in the curl tables below but no short name here, because no guard, signature or striking-hand
// row uses them.
constexpr Hand FIST = Hand::fist, VFIST = Hand::vfist, PALM = Hand::palm, CLAW = Hand::claw, HOOK = Hand::hook,
               BEAK = Hand::beak, SPEAR = Hand::spear, CUP = Hand::cup, PAW = Hand::paw;

// A guard row in the table's column order: spine, neck, head, sh_l, el_l, wr_l, sh_r, el_r, wr_r,
// hip_l, kn_l, an_l, hip_r, kn_r; then drop and the hands.
JointPose guard_row(std::array<double, 14> v, double drop, Hand lead, Hand rear) {
    // This list is what ties a bare number to a joint, so it has to match the column heading over
    // the guard table. Everything is a double, so a swapped pair compiles and just bends the wrong
    // joint. Chest and the right ankle have no column, so a guard row cannot set them. A row with
    // fewer than 14 numbers also compiles: its missing tail becomes 0, which counts as an angle
    // and not as a gap. More than 14 is a compile error.
    static constexpr std::array<Joint, 14> COLS = {J::spine, J::neck, J::head, J::sh_l, J::el_l, J::wr_l, J::sh_r,
                                                   J::el_r, J::wr_r, J::hip_l, J::kn_l, J::an_l, J::hip_r, J::kn_r};
    // Starts with no joint named, so whatever the loop skips stays unset and a reader can put its
    // own value there, as _attack does with PoseSolver::GUARD.
    JointPose p;
    // Traced for the first kapi row: i = 0 sets spine to -0.45, i = 1 sets neck to 0.3, i = 2 is a
    // gap so head is skipped, i = 3 sets sh_l to 1.1, and i = 11 is the other gap, so an_l is
    // skipped too. Without the test the NaN would be stored as the joint's angle, and every lerp
    // that touched it afterwards would give NaN.
    for (size_t i = 0; i < COLS.size(); ++i)
        if (!std::isnan(v[i])) p.set(COLS[i], v[i]);
    // The sink belongs to the whole pose and not to a joint, so it is stored outside the loop and
    // is set for every guard. It goes with the leg angles of the row: the deepest one, 0.5 in
    // she's second guard, comes with a rear knee folded to -2.2. When legs are retuned, look at
    // this number as well.
    p.drop = drop;
    // Slot 0 is the lead hand and slot 1 the rear one. PoseSolver::_attack writes hand_form with
    // the same numbering, so the order here must stay.
    p.hands = HandPair{lead, rear};
    return p;
}

// Builds one signature row. The pose names just the joints the form cares about: _attack skips a
// joint the pose does not have, so an unlisted one keeps the angle that the chamber and extension
// gave it. A punch form without legs therefore still stands on the strike's own legs. The hands
// are not optional in the same way, since both replace the solver's hand_form as soon as a form is
// found.
Signature sg(std::string form, Hand lead, Hand rear, std::initializer_list<JointValue> pose) {
    // Filled by position, so the order here follows the fields of Signature: name, hands, pose.
    // The name arrives by value and is moved on, which spares a second copy of the text.
    return Signature{std::move(form), HandPair{lead, rear}, make_pose(pose)};
}

// The boss's absorbed forms all settle into the same seal-bound pose.
JointPose zhan_pose() {
    // Names the trunk and arms only, so the legs come from the strike itself. It returns a new
    // pose on each call, and each Signature that uses it holds its own. All five zhan rows and the
    // last zhan2 row call it, so a change here shows in six forms at once. It carries no hands;
    // those rows pass FIST_HANDS next to it.
    return make_pose({{J::spine, -0.3}, {J::sh_l, 1.5}, {J::el_l, 0.3}, {J::sh_r, 1.2}, {J::el_r, 0.8}});
}

}  // namespace

// Rows carry no key, so a row's position is its only tie to a hand shape and the trailing names
// are there for the reader. A new shape needs a row at the same position here and in HANDS_META. A
// forgotten row at the end would still compile and be filled with zeros, close to the open palm.
// The fist and vfist rows differ in just their last two numbers (0.25 and 0.55 against 0.15 and
// 0.6). The doubled braces are needed: the outer pair is the std::array, the inner one the plain
// array inside it.
const std::array<HandCurl, HAND_COUNT> Styles::HANDS = {{
    {1.25, 1.05, 1.05, 0.25, 0.55},   // fist
    {1.25, 1.05, 1.05, 0.15, 0.6},    // vfist
    {0.05, 0.05, 0.05, 0.0, 0.1},     // palm
    {0.35, 1.0, 1.0, 0.2, 0.5},       // claw
    {0.6, 1.15, 1.1, 0.35, 0.6},      // eagle
    {0.45, 0.85, 0.6, 0.2, 0.4},      // dragon
    {1.0, 1.2, 1.1, 0.95, 1.1},       // hook
    {0.55, 0.55, 0.35, 0.6, 0.5},     // beak
    {0.0, 0.0, 0.05, 0.3, 0.2},       // spear
    {0.85, 0.9, 0.65, 0.5, 0.5},      // cup
    {0.8, 0.9, 0.55, 0.55, 0.75},     // paw
    {1.2, 1.0, 0.95, 0.3, 0.6},       // grip
}};

// Runs parallel to HANDS, row for row, so the two must be reordered together. The last column is
// the signed one: it goes from -0.95 for beak to 0.55 for claw, while the first four are never
// negative. Those four rise or stay level from left to right in every row but beak, where they
// fall from 0.2 to 0.14. Fist and vfist share the same numbers here, so what sets them apart is in
// HANDS alone.
const std::array<HandMeta, HAND_COUNT> Styles::HANDS_META = {{
    {0.1, 0.14, 0.22, 0.32, -0.15},   // fist
    {0.1, 0.14, 0.22, 0.32, -0.15},   // vfist
    {0, 0, 0, 0, 0},                  // palm
    {0.16, 0.22, 0.3, 0.4, 0.55},     // claw
    {0.22, 0.3, 0.38, 0.46, 0.4},     // eagle
    {0.1, 0.16, 0.22, 0.28, 0.25},    // dragon
    {0.12, 0.14, 0.16, 0.18, -0.75},  // hook
    {0.2, 0.16, 0.14, 0.14, -0.95},   // beak
    {0, 0, 0, 0, -0.55},              // spear
    {0.26, 0.32, 0.36, 0.4, -0.05},   // cup
    {0.18, 0.24, 0.3, 0.36, 0.2},     // paw
    {0.1, 0.14, 0.2, 0.28, -0.12},    // grip
}};

// Two guards per fighter id, picked by stance in Styles::guard: the first for stance 0, the second
// for stance 1 and up. To read a row, compare it with the strike code: an elbow near 0 is straight
// and near 2.35 fully folded, a knee near 0 is straight and near -2.15 folded, and a negative
// spine bends forward. So she's second guard, with kn_l at -0.3 and kn_r at -2.2, has a nearly
// straight lead leg and sits on the folded rear one. An id listed twice would keep its first row
// and drop the other without a word. The transparent std::less<> lets lookups take a string_view.
const std::map<std::string, std::array<JointPose, 2>, std::less<>> Styles::GUARD = {
    //            spine  neck  head  sh_l  el_l  wr_l  sh_r  el_r  wr_r  hip_l  kn_l   an_l  hip_r  kn_r
    {"kapi", {guard_row({-0.45, 0.3, _, 1.1, 2, -0.9, 0.5, 1.4, -0.8, 0.9, -1.5, _, 0.2, -1.3}, 0.3, PAW, PAW),
              guard_row({-0.1, _, _, 1, 1.3, _, 0.6, 1.8, _, 0.6, -0.85, _, -0.4, -0.1}, 0.12, FIST, FIST)}},
    {"bao", {guard_row({-0.18, _, _, 1.25, 1, 0.5, 1.9, 1.9, 0.6, 0.75, -1.2, _, -0.3, -0.8}, 0.26, CLAW, CLAW),
             guard_row({-0.05, _, _, 1, 1.6, _, 0.8, 1.8, _, 0.5, -0.8, _, -0.25, -0.6}, 0.15, FIST, FIST)}},
    {"mei", {guard_row({0.02, 0, _, 1.35, 0.75, -0.2, 1, 1.85, -0.3, 0.38, -0.75, _, 0.3, -0.7}, 0.1, PALM, PALM),
             guard_row({0, _, _, 1.25, 1.3, 0.2, 1.1, 1.5, _, 0.4, -0.7, _, 0.25, -0.65}, 0.09, PALM, VFIST)}},
    {"lin", {guard_row({0, 0, _, 1.2, 1.2, 0, 0.7, 2, 0, 0.45, -0.6, _, 0.1, -0.55}, 0.08, FIST, FIST),
             guard_row({0, -0.1, _, 1.7, 0.4, -1.2, -0.7, 0.25, -1, 1.45, -2, 0.6, 0.05, -0.35}, 0.04, BEAK, PALM)}},
    {"she", {guard_row({-0.25, 0.15, _, 1.4, 1.9, 0, 0.5, 0.8, 0.2, 0.7, -1, _, -0.5, -0.6}, 0.22, PALM, PALM),
             guard_row({-0.6, 0.3, _, 1.8, 1.6, _, -0.2, 0.2, _, 1.5, -0.3, _, 0.4, -2.2}, 0.5, PALM, PALM)}},
    {"zui", {guard_row({0.25, -0.15, 0.15, 0.7, 1, -0.5, 2.4, 1.7, 0.4, 0.2, -0.5, _, 0.25, -0.7}, 0.1, PAW, CUP),
             guard_row({-0.35, 0.2, _, 1.2, 0.8, _, 0.3, 1.2, _, 0.8, -1, _, -0.4, -0.2}, 0.14, CUP, PAW)}},
    {"long", {guard_row({0.05, -0.05, _, 1.5, 2.1, 0.2, 1.2, 2.3, 0.2, 0.35, -0.4, 0.3, -0.2, -0.25}, 0.03, FIST, FIST),
              guard_row({-0.1, _, _, 2, 1.6, _, 2, 1.6, _, 0.3, -0.4, _, -0.1, -0.3}, 0.03, PALM, PALM)}},
    {"yong", {guard_row({0, _, _, 1, 1.6, 0, 0.6, 2, 0, 0.3, -0.35, _, -0.25, -0.3}, 0.03, FIST, FIST),
              guard_row({0.05, _, _, 0.9, 1.7, _, 0.5, 2, _, 0.9, -1.6, _, -0.05, -0.2}, 0.02, FIST, FIST)}},
    {"tai", {guard_row({0, 0, _, 1.25, 1.05, 0.1, 0.65, 1.5, 0.3, 0.6, -0.7, _, -0.35, -0.2}, 0.12, PALM, PALM),
             guard_row({0, _, _, 1.4, 0.5, 0.3, -0.4, 0.2, -1.2, 0.65, -0.8, _, -0.45, -0.1}, 0.14, PALM, HOOK)}},
    {"ying", {guard_row({-0.4, 0.25, _, 0.9, 0.6, 0.2, 0.7, 0.6, 0.2, 0.7, -1, _, 0.2, -0.9}, 0.22, PALM, PALM),
              guard_row({-0.55, 0.35, _, 1.2, 0.5, _, 1.1, 0.6, _, 1.1, -1.6, _, 0.8, -1.6}, 0.4, PALM, PALM)}},
    {"ba", {guard_row({-0.1, 0.1, _, 1.35, 1.2, 0.2, 1, 2.3, 0, 0.45, -0.6, _, -0.25, -0.4}, 0.07, PALM, FIST),
            guard_row({-0.05, _, _, 1.5, 0.8, _, -0.2, 2, _, 0.5, -0.7, _, -0.35, -0.3}, 0.1, PALM, FIST)}},
    {"wu", {guard_row({0, _, _, 0.8, 0.9, 0, 0.2, 1.6, 0, 0.3, -0.35, _, -0.15, -0.25}, 0.04, PALM, FIST),
            guard_row({-0.25, _, _, 1.3, 1, _, 1.1, 1.2, _, 0.7, -1.1, _, 0.4, -1.1}, 0.22, PAW, PAW)}},
    {"kalari", {guard_row({-0.2, _, _, 1.4, 0.5, 0.3, 0.9, 2.1, 0.2, 1, -1.3, _, -0.6, -0.1}, 0.28, PALM, PALM),
                guard_row({-0.55, 0.3, _, 1.2, 0.2, _, 0.9, 0.6, _, 1.2, -1.7, _, -0.5, -0.2}, 0.42, SPEAR, PALM)}},
    {"zhan", {guard_row({0.05, -0.05, _, 1.1, 0.6, _, -0.6, 1.8, _, 0.3, -0.3, _, -0.15, -0.2}, 0.03, PALM, FIST),
              guard_row({-0.1, _, _, 1.3, 1, _, 0.9, 1.6, _, 0.6, -0.9, _, -0.3, -0.4}, 0.12, CLAW, FIST)}},
    {"zhan2", {guard_row({-0.3, 0.2, _, 1.5, 0.9, _, 1.3, 1.1, _, 0.9, -1.3, _, -0.4, -0.6}, 0.22, CLAW, CLAW),
               guard_row({-0.2, _, _, 1.8, 0.6, _, 1.8, 0.6, _, 0.8, -1.2, _, 0.3, -1.2}, 0.25, FIST, FIST)}},
};

// Five forms per fighter, in the order of SIG_KEYS: the position decides which move a form belongs
// to, so moving a row gives it to another move. _attack measures each angle against the guard.
// Take kapi's first form in stance 0 on a shaped move: el_l is 2 in the guard and 0.3 here, so the
// wind-up adds up to (2 - 0.3) * 0.28 = 0.476 and folds the arm further. At e = 1.1 the elbow
// reaches 0.3 and then gets (0.3 - 2) * 0.1 = -0.17 more, ending at 0.13. Changing a guard
// therefore changes how its signatures move.
const std::map<std::string, std::array<Signature, 5>, std::less<>> Styles::SIG = {
    {"kapi", {
        sg("Monkey staff thrust (Hou Gun - Chuo)", FIST, FIST,
           {{J::spine, -0.35}, {J::sh_l, 1.45}, {J::el_l, 0.3}, {J::sh_r, 1.3}, {J::el_r, 0.5}, {J::hip_l, 0.9},
            {J::kn_l, -1.0}, {J::hip_r, -0.4}, {J::kn_r, -0.2}}),
        sg("Monkey somersault (Hou Fan)", PAW, PAW,
           {{J::spine, -0.5}, {J::sh_l, 2.6}, {J::el_l, 0.4}, {J::sh_r, 2.6}, {J::el_r, 0.4}, {J::hip_l, 1.6},
            {J::kn_l, -2.2}, {J::hip_r, 1.4}, {J::kn_r, -2.2}}),
        sg("Monkey steals the peach (Hou Zi Tou Tao)", PAW, CLAW,
           {{J::spine, -0.6}, {J::neck, 0.3}, {J::sh_l, 0.9}, {J::el_l, 1.6}, {J::sh_r, 0.6}, {J::el_r, 0.4},
            {J::wr_r, 0.6}, {J::hip_l, 1.5}, {J::kn_l, -2.0}, {J::hip_r, 0.5}, {J::kn_r, -1.8}}),
        sg("Staff whirlwind (Wu Hua Gun)", FIST, FIST,
           {{J::spine, 0.1}, {J::neck, 0.1}, {J::sh_l, 2.6}, {J::el_l, 0.5}, {J::sh_r, 2.4}, {J::el_r, 0.6},
            {J::hip_l, 0.6}, {J::kn_l, -0.8}}),
        sg("Great Sage, Equal of Heaven", FIST, FIST,
           {{J::spine, 0.15}, {J::neck, 0.15}, {J::sh_l, 1.2}, {J::el_l, 1.0}, {J::wr_l, -0.6}, {J::sh_r, 2.8},
            {J::el_r, 0.2}, {J::hip_l, 1.2}, {J::kn_l, -1.4}}),
    }},
    {"bao", {
        sg("Hungry tiger pounces on prey (E Hu Pu Shi)", CLAW, CLAW,
           {{J::spine, -0.55}, {J::sh_l, 1.7}, {J::el_l, 0.5}, {J::wr_l, -0.5}, {J::sh_r, 1.6}, {J::el_r, 0.6},
            {J::wr_r, -0.5}, {J::hip_l, 1.0}, {J::kn_l, -0.9}, {J::hip_r, -0.6}, {J::kn_r, -0.1}}),
        sg("Tiger claw rises (Hu Zhao Shang Tiao)", CLAW, CLAW,
           {{J::spine, 0.15}, {J::neck, 0.1}, {J::sh_l, 0.9}, {J::el_l, 1.7}, {J::sh_r, 2.4}, {J::el_r, 0.8},
            {J::wr_r, -0.6}, {J::hip_l, 0.6}, {J::kn_l, -0.7}}),
        sg("Black tiger steals the heart (Hei Hu Tao Xin)", FIST, CLAW,
           {{J::spine, -0.4}, {J::sh_l, 1.55}, {J::el_l, 0.15}, {J::sh_r, 0.8}, {J::el_r, 1.9}, {J::hip_l, 0.8},
            {J::kn_l, -1.0}, {J::hip_r, -0.5}}),
        sg("Tiger roars (Hu Xiao)", CLAW, CLAW,
           {{J::spine, -0.2}, {J::neck, -0.3}, {J::sh_l, 1.7}, {J::el_l, 0.2}, {J::sh_r, 1.7}, {J::el_r, 0.2}}),
        sg("White Tiger of the West (Bai Hu)", CLAW, CLAW,
           {{J::spine, -0.2}, {J::neck, -0.2}, {J::sh_l, 2.0}, {J::el_l, 1.2}, {J::wr_l, -0.7}, {J::sh_r, 1.9},
            {J::el_r, 1.3}, {J::wr_r, -0.7}, {J::hip_l, 1.1}, {J::kn_l, -1.5}, {J::hip_r, -0.5}}),
    }},
    {"mei", {
        sg("Lin Wan Kuen (chain punch on the centreline)", VFIST, VFIST,
           {{J::spine, 0}, {J::sh_l, 1.55}, {J::el_l, 0.1}, {J::sh_r, 1.5}, {J::el_r, 0.9}}),
        sg("Bong Sau (wing arm deflection)", PALM, PALM,
           {{J::spine, 0}, {J::sh_l, 1.6}, {J::el_l, 1.3}, {J::wr_l, -0.4}, {J::sh_r, 1.2}, {J::el_r, 1.8}}),
        sg("Pak Sau (slapping hand trap)", PALM, VFIST,
           {{J::spine, -0.1}, {J::sh_l, 1.1}, {J::el_l, 1.4}, {J::wr_l, 0.5}, {J::sh_r, 1.55}, {J::el_r, 0.15}}),
        sg("Chi Sau (sticky hands) flow", VFIST, PALM,
           {{J::spine, 0.02}, {J::sh_l, 1.35}, {J::el_l, 1.0}, {J::sh_r, 1.3}, {J::el_r, 1.1}, {J::wr_r, 0.3}}),
        sg("Muk Yan Jong (wooden dummy form)", PALM, PALM,
           {{J::sh_l, 1.5}, {J::el_l, 0.8}, {J::wr_l, -0.3}, {J::sh_r, 1.4}, {J::el_r, 1.2}, {J::wr_r, 0.4},
            {J::hip_l, 0.5}, {J::kn_l, -0.8}, {J::hip_r, 0.3}, {J::kn_r, -0.7}}),
    }},
    {"lin", {
        sg("Sanchin double palm (morote)", PALM, PALM,
           {{J::spine, -0.1}, {J::sh_l, 1.55}, {J::el_l, 0.2}, {J::wr_l, -0.9}, {J::sh_r, 1.5}, {J::el_r, 0.25},
            {J::wr_r, -0.9}, {J::hip_l, 0.5}, {J::kn_l, -0.7}}),
        sg("Hakutsuru rising kick (crane takes flight)", BEAK, BEAK,
           {{J::spine, 0.25}, {J::sh_l, 2.2}, {J::el_l, 0.3}, {J::sh_r, 2.0}, {J::el_r, 0.3}, {J::hip_l, -0.1},
            {J::kn_l, -0.3}, {J::hip_r, 2.4}, {J::kn_r, -0.3}, {J::an_r, 0.5}}),
        sg("Crane peck heel drop (kakato otoshi)", BEAK, PALM,
           {{J::spine, 0.15}, {J::sh_l, 1.8}, {J::el_l, 0.6}, {J::wr_l, 1.0}, {J::hip_l, -0.15}, {J::kn_l, -0.4},
            {J::hip_r, 2.6}, {J::kn_r, -0.1}, {J::an_r, 0.8}}),
        sg("White Crane Spreads Its Wings (Hakutsuru)", BEAK, BEAK,
           {{J::sh_l, 2.7}, {J::el_l, 0.3}, {J::wr_l, -1}, {J::sh_r, -0.9}, {J::el_r, 0.2}, {J::hip_l, 1.5},
            {J::kn_l, -2.1}, {J::kn_r, -0.1}}),
        sg("Kururunfa (holding on long, striking suddenly)", FIST, PALM,
           {{J::spine, -0.2}, {J::sh_l, 1.6}, {J::el_l, 0.6}, {J::sh_r, 0.4}, {J::el_r, 2.0}, {J::hip_l, 1.0},
            {J::kn_l, -1.4}, {J::hip_r, -0.4}, {J::kn_r, -0.5}}),
    }},
    {"she", {
        sg("Armada (spinning crescent kick)", PALM, PALM,
           {{J::spine, 0.3}, {J::sh_l, 0.5}, {J::el_l, 0.8}, {J::sh_r, 0.8}, {J::el_r, 0.6}, {J::hip_l, -0.1},
            {J::kn_l, -0.5}, {J::hip_r, 2.3}, {J::kn_r, -0.2}}),
        sg("Au batido (cartwheel kick)", PALM, PALM,
           {{J::spine, -1}, {J::sh_l, 2.9}, {J::el_l, 0.1}, {J::sh_r, 2.9}, {J::el_r, 0.1}, {J::hip_l, 2.2},
            {J::kn_l, -0.1}, {J::hip_r, 0.4}, {J::kn_r, -0.2}}),
        sg("Rasteira (sweep)", PALM, PALM,
           {{J::spine, -0.9}, {J::sh_l, 1.0}, {J::el_l, 0.2}, {J::sh_r, 0.9}, {J::el_r, 0.3}, {J::hip_l, 1.6},
            {J::kn_l, -2.2}, {J::hip_r, 1.4}, {J::kn_r, -0.1}}),
        sg("Meia lua de compasso (compass half-moon)", PALM, PALM,
           {{J::spine, -1.1}, {J::sh_l, 0.9}, {J::el_l, 0.1}, {J::sh_r, 0.8}, {J::el_r, 0.2}, {J::hip_l, 1.7},
            {J::kn_l, -1.6}, {J::hip_r, -1.2}, {J::kn_r, -0.1}}),
        sg("Volta ao mundo (around the world)", PALM, PALM,
           {{J::spine, -0.4}, {J::sh_l, 2.2}, {J::el_l, 0.4}, {J::sh_r, 2.0}, {J::el_r, 0.5}, {J::hip_l, 1.8},
            {J::kn_l, -1.2}, {J::hip_r, 0.9}, {J::kn_r, -1.4}}),
    }},
    {"zui", {
        sg("Immortal offers the cup (Xian Ren Jing Jiu)", CUP, CUP,
           {{J::spine, 0.2}, {J::neck, -0.2}, {J::head, 0.2}, {J::sh_l, 1.6}, {J::el_l, 0.9}, {J::wr_l, 0.6},
            {J::sh_r, 1.4}, {J::el_r, 1.5}}),
        sg("Drunkard lifts the jug (Zui Ju Hu)", CUP, FIST,
           {{J::spine, 0.35}, {J::neck, 0.4}, {J::head, 0.2}, {J::sh_l, 0.6}, {J::el_l, 1.2}, {J::sh_r, 2.7},
            {J::el_r, 1.6}, {J::wr_r, 0.5}}),
        sg("Drunken stagger (Zui Bu)", PAW, CUP,
           {{J::spine, 0.45}, {J::neck, -0.3}, {J::sh_l, 1.0}, {J::el_l, 1.1}, {J::sh_r, 2.0}, {J::el_r, 1.5},
            {J::hip_l, 0.1}, {J::kn_l, -0.3}, {J::hip_r, 0.5}, {J::kn_r, -0.9}}),
        sg("Eight Immortals cross the sea (Ba Xian Guo Hai)", CUP, PAW,
           {{J::spine, -0.5}, {J::sh_l, 1.8}, {J::el_l, 0.7}, {J::sh_r, 0.4}, {J::el_r, 1.8}, {J::hip_l, 1.3},
            {J::kn_l, -1.6}, {J::hip_r, -0.5}, {J::kn_r, -0.3}}),
        sg("Drunken moon", CUP, CUP,
           {{J::spine, 0.6}, {J::neck, 0.5}, {J::head, 0.3}, {J::sh_l, 2.4}, {J::el_l, 1.0}, {J::sh_r, 2.2},
            {J::el_r, 1.2}, {J::hip_l, 0.4}, {J::kn_l, -0.8}}),
    }},
    {"long", {
        sg("Teep (foot jab)", FIST, FIST,
           {{J::spine, 0.25}, {J::sh_l, 1.4}, {J::el_l, 2.0}, {J::sh_r, 1.3}, {J::el_r, 2.1}, {J::hip_l, 1.6},
            {J::kn_l, -0.1}, {J::an_l, 0.6}, {J::hip_r, -0.15}, {J::kn_r, -0.2}}),
        sg("Khao loi (flying knee)", FIST, FIST,
           {{J::spine, 0.1}, {J::sh_l, 2.1}, {J::el_l, 1.8}, {J::sh_r, 2}, {J::el_r, 1.8}, {J::hip_l, -0.3},
            {J::kn_l, -0.2}, {J::hip_r, 2}, {J::kn_r, -2.3}}),
        sg("Sok klap (spinning back elbow)", FIST, FIST,
           {{J::spine, -0.15}, {J::neck, -0.1}, {J::sh_l, 1.2}, {J::el_l, 2.2}, {J::sh_r, 1.7}, {J::el_r, 2.5},
            {J::hip_l, 0.5}, {J::kn_l, -0.6}}),
        sg("Wai khru salute and te chiang", FIST, FIST,
           {{J::spine, 0.3}, {J::sh_l, 1.6}, {J::el_l, 2.2}, {J::sh_r, -0.5}, {J::el_r, 0.3}, {J::hip_l, -0.2},
            {J::kn_l, -0.3}, {J::hip_r, 2.0}, {J::kn_r, -0.2}, {J::an_r, 0.4}}),
        sg("Hanuman thawai waen (Hanuman offers the ring)", FIST, FIST,
           {{J::spine, 0.1}, {J::neck, 0.15}, {J::sh_l, 2.5}, {J::el_l, 1.2}, {J::sh_r, 2.4}, {J::el_r, 1.3},
            {J::hip_l, 0.9}, {J::kn_l, -1.3}}),
    }},
    {"yong", {
        sg("Tteuieo dwi chagi (jumping back kick)", FIST, FIST,
           {{J::spine, -0.5}, {J::sh_l, 0.7}, {J::el_l, 1.8}, {J::sh_r, 0.5}, {J::el_r, 1.9}, {J::hip_l, 0.8},
            {J::kn_l, -1.6}, {J::hip_r, 1.5}, {J::kn_r, -0.1}, {J::an_r, 0.3}}),
        sg("Twio ap chagi (jumping front kick)", FIST, FIST,
           {{J::spine, 0.15}, {J::sh_l, 1.1}, {J::el_l, 1.5}, {J::sh_r, 0.6}, {J::el_r, 2.0}, {J::hip_l, 2.2},
            {J::kn_l, -0.1}, {J::an_l, 0.4}, {J::hip_r, 1.2}, {J::kn_r, -1.9}}),
        sg("Naeryeo chagi (axe kick)", FIST, FIST,
           {{J::spine, 0.2}, {J::sh_l, 0.9}, {J::el_l, 1.6}, {J::sh_r, 0.6}, {J::el_r, 2}, {J::hip_l, 2.6},
            {J::kn_l, -0.05}, {J::hip_r, -0.1}, {J::kn_r, -0.15}}),
        sg("Twimyo dollyeo chagi (flying turning kick)", FIST, FIST,
           {{J::spine, 0.2}, {J::sh_l, 1.0}, {J::el_l, 1.4}, {J::sh_r, -0.3}, {J::el_r, 0.8}, {J::hip_l, 1.0},
            {J::kn_l, -1.8}, {J::hip_r, 1.9}, {J::kn_r, -0.2}}),
        sg("Whirlwind of the Hwarang", FIST, FIST,
           {{J::spine, 0.25}, {J::sh_l, 1.2}, {J::el_l, 1.6}, {J::sh_r, 0.5}, {J::el_r, 2.0}, {J::hip_l, 2.5},
            {J::kn_l, -0.1}, {J::hip_r, -0.1}, {J::kn_r, -0.2}}),
    }},
    {"tai", {
        sg("Press and push (Ji / An)", PALM, PALM,
           {{J::spine, -0.05}, {J::sh_l, 1.4}, {J::el_l, 0.5}, {J::wr_l, -0.8}, {J::sh_r, 1.35}, {J::el_r, 0.6},
            {J::wr_r, -0.8}, {J::hip_l, 0.7}, {J::kn_l, -0.9}, {J::hip_r, -0.4}}),
        sg("Cloud hands (Yun Shou)", PALM, PALM,
           {{J::spine, 0}, {J::sh_l, 1.8}, {J::el_l, 1.2}, {J::wr_l, 0.3}, {J::sh_r, 0.8}, {J::el_r, 1.5},
            {J::hip_l, 0.5}, {J::kn_l, -0.7}}),
        sg("Single whip (Dan Bian)", PALM, HOOK,
           {{J::sh_l, 1.5}, {J::el_l, 0.25}, {J::wr_l, 0.8}, {J::sh_r, -0.5}, {J::el_r, 0.15}, {J::wr_r, -1.2},
            {J::hip_l, 0.7}, {J::kn_l, -0.9}, {J::hip_r, -0.5}, {J::kn_r, -0.05}}),
        sg("Grand ultimate (Tai Ji)", PALM, PALM,
           {{J::spine, 0}, {J::neck, 0}, {J::sh_l, 2.0}, {J::el_l, 1.0}, {J::sh_r, 1.0}, {J::el_r, 1.6},
            {J::wr_r, 0.4}, {J::hip_l, 0.7}, {J::kn_l, -0.9}, {J::hip_r, -0.45}}),
        sg("Return to stillness (Wu Ji)", PALM, PALM,
           {{J::spine, 0}, {J::sh_l, 0.4}, {J::el_l, 0.6}, {J::sh_r, 0.4}, {J::el_r, 0.6}, {J::hip_l, 0.2},
            {J::kn_l, -0.3}, {J::hip_r, -0.1}}),
    }},
    {"ying", {
        sg("Tsuppari (thrusting palms)", PALM, PALM,
           {{J::spine, -0.35}, {J::sh_l, 1.6}, {J::el_l, 0.2}, {J::wr_l, -1.0}, {J::sh_r, 1.2}, {J::el_r, 1.6},
            {J::hip_l, 0.9}, {J::kn_l, -1.1}, {J::hip_r, 0.3}, {J::kn_r, -1.0}}),
        sg("Kachiage (rising forearm blast)", FIST, PALM,
           {{J::spine, -0.1}, {J::neck, 0.2}, {J::sh_l, 2.1}, {J::el_l, 1.4}, {J::sh_r, 0.9}, {J::el_r, 1.0},
            {J::hip_l, 0.8}, {J::kn_l, -1.0}}),
        sg("Uwatenage (overarm belt throw)", PAW, PAW,
           {{J::spine, -0.6}, {J::sh_l, 2.2}, {J::el_l, 0.9}, {J::sh_r, 1.0}, {J::el_r, 1.5}, {J::hip_l, 1.0},
            {J::kn_l, -1.3}, {J::hip_r, 0.4}, {J::kn_r, -1.2}}),
        sg("Eagle Takes the Prey (devekh into a falling lift)", PALM, PALM,
           {{J::spine, 0.2}, {J::neck, 0.2}, {J::sh_l, 2.6}, {J::el_l, 0.3}, {J::sh_r, 2.5}, {J::el_r, 0.3},
            {J::hip_l, 0.9}, {J::kn_l, -1.2}}),
        sg("Lion of the Naadam (arslan)", PAW, PAW,
           {{J::spine, -0.5}, {J::neck, 0.35}, {J::sh_l, 1.8}, {J::el_l, 1.5}, {J::sh_r, 1.7}, {J::el_r, 1.5},
            {J::hip_l, 1.2}, {J::kn_l, -1.6}, {J::hip_r, 0.8}, {J::kn_r, -1.6}}),
    }},
    {"ba", {
        sg("Dambe spear (the wrapped fist driven home)", PALM, FIST,
           {{J::spine, -0.35}, {J::sh_l, 0.9}, {J::el_l, 1.6}, {J::sh_r, 1.6}, {J::el_r, 0.05}, {J::hip_l, 0.7},
            {J::kn_l, -0.8}, {J::hip_r, -0.5}}),
        sg("Bukom uppercut", FIST, FIST,
           {{J::spine, 0.1}, {J::neck, -0.1}, {J::sh_l, 1.3}, {J::el_l, 1.9}, {J::sh_r, 2.1}, {J::el_r, 1.7},
            {J::hip_l, 0.6}, {J::kn_l, -0.9}, {J::kn_r, -0.6}}),
        sg("Ntia chopping low kick", PALM, FIST,
           {{J::spine, -0.15}, {J::sh_l, 1.4}, {J::el_l, 1.1}, {J::sh_r, 1.0}, {J::el_r, 2.2}, {J::hip_l, 0.4},
            {J::kn_l, -0.8}, {J::hip_r, 1.1}, {J::kn_r, -0.3}, {J::an_r, 0.4}}),
        sg("The spear unwound", PALM, FIST,
           {{J::spine, -0.5}, {J::neck, -0.2}, {J::sh_l, 0.2}, {J::el_l, 1.4}, {J::sh_r, 1.7}, {J::el_r, 0.1},
            {J::wr_r, 0.2}, {J::hip_l, 1.1}, {J::kn_l, -1.2}, {J::hip_r, -0.7}}),
        sg("Thunder of Bukom", FIST, FIST,
           {{J::spine, 0.1}, {J::neck, 0.2}, {J::sh_l, 2.7}, {J::el_l, 0.8}, {J::sh_r, 2.6}, {J::el_r, 0.8},
            {J::hip_l, 0.8}, {J::kn_l, -1.1}}),
    }},
    {"wu", {
        sg("Atemi: shuto-uchi (knife hand)", PALM, FIST,
           {{J::spine, -0.2}, {J::sh_l, 1.8}, {J::el_l, 0.3}, {J::wr_l, 0.2}, {J::sh_r, 0.6}, {J::el_r, 2.0},
            {J::hip_l, 0.6}, {J::kn_l, -0.7}}),
        sg("Kuzushi (breaking the balance)", PAW, PAW,
           {{J::spine, 0.15}, {J::sh_l, 1.2}, {J::el_l, 1.9}, {J::sh_r, 1.1}, {J::el_r, 2.0}, {J::hip_l, 0.4},
            {J::kn_l, -0.6}, {J::hip_r, 0.3}, {J::kn_r, -0.8}}),
        sg("Seoi nage (shoulder throw)", PAW, PAW,
           {{J::spine, -0.9}, {J::neck, -0.3}, {J::sh_l, 2.2}, {J::el_l, 1.6}, {J::sh_r, 2.4}, {J::el_r, 1.8},
            {J::hip_l, 1.0}, {J::kn_l, -1.4}, {J::hip_r, 0.9}, {J::kn_r, -1.4}}),
        sg("Nukitsuke (the draw that strikes)", FIST, FIST,
           {{J::spine, -0.3}, {J::sh_l, 1.3}, {J::el_l, 0.4}, {J::sh_r, 1.5}, {J::el_r, 0.1}, {J::wr_r, 0.3},
            {J::hip_l, 1.1}, {J::kn_l, -1.3}, {J::hip_r, -0.6}, {J::kn_r, -0.1}}),
        sg("Ippon: harai goshi (sweeping hip throw)", PAW, PAW,
           {{J::spine, -0.7}, {J::sh_l, 2.0}, {J::el_l, 1.4}, {J::sh_r, 1.6}, {J::el_r, 1.8}, {J::hip_l, 0.3},
            {J::kn_l, -0.5}, {J::hip_r, 1.6}, {J::kn_r, -0.2}}),
    }},
    {"kalari", {
        sg("Gaja vadivu (elephant charge)", PALM, PALM,
           {{J::spine, -0.6}, {J::neck, 0.2}, {J::sh_l, 1.4}, {J::el_l, 0.3}, {J::sh_r, 1.3}, {J::el_r, 0.4},
            {J::hip_l, 1.1}, {J::kn_l, -1.3}, {J::hip_r, -0.7}, {J::kn_r, -0.1}}),
        sg("Northern leap kick (kalari jumping kick)", PALM, PALM,
           {{J::spine, 0.2}, {J::sh_l, 2.0}, {J::el_l, 0.4}, {J::sh_r, 1.2}, {J::el_r, 0.4}, {J::hip_l, 2.4},
            {J::kn_l, -0.1}, {J::an_l, 0.5}, {J::hip_r, 1.3}, {J::kn_r, -2.0}}),
        sg("Sarpa vadivu (snake lunge)", SPEAR, PALM,
           {{J::spine, -0.8}, {J::neck, 0.3}, {J::sh_l, 1.6}, {J::el_l, 0.1}, {J::wr_l, 0.1}, {J::sh_r, 0.7},
            {J::el_r, 0.6}, {J::hip_l, 1.4}, {J::kn_l, -1.9}, {J::hip_r, -0.7}, {J::kn_r, -0.1}}),
        sg("Vadivu chain (lion, snake, cat, flying kick)", PALM, PALM,
           {{J::spine, -0.4}, {J::sh_l, 1.5}, {J::el_l, 0.5}, {J::sh_r, 1.2}, {J::el_r, 0.8}, {J::hip_l, 1.3},
            {J::kn_l, -1.7}, {J::hip_r, -0.6}}),
        sg("Song of the Northern Ballads", PALM, PALM,
           {{J::spine, 0.1}, {J::neck, 0.2}, {J::sh_l, 2.3}, {J::el_l, 0.4}, {J::wr_l, -0.5}, {J::sh_r, 0.3},
            {J::el_r, 1.2}, {J::hip_l, 1.6}, {J::kn_l, -2.0}, {J::hip_r, -0.1}}),
    }},
    {"zhan", {
        Signature{"Absorbed: Hungry Tiger Pounces", FIST_HANDS, zhan_pose()},
        Signature{"Absorbed: Flying Knee", FIST_HANDS, zhan_pose()},
        Signature{"Absorbed: Overarm Throw", FIST_HANDS, zhan_pose()},
        Signature{"Echo of a Hundred Masters", FIST_HANDS, zhan_pose()},
        Signature{"The Seal Strains", FIST_HANDS, zhan_pose()},
    }},
    {"zhan2", {
        sg("War-God Stomp", CLAW, CLAW,
           {{J::spine, -0.2}, {J::sh_l, 1.5}, {J::el_l, 1.2}, {J::sh_r, 1.3}, {J::el_r, 1.3}, {J::hip_l, 1.8},
            {J::kn_l, -1.7}, {J::an_l, 0.4}, {J::hip_r, -0.2}, {J::kn_r, -0.5}}),
        sg("Bronze Brow", CLAW, CLAW,
           {{J::spine, -0.7}, {J::neck, -0.6}, {J::head, -0.3}, {J::sh_l, 0.9}, {J::el_l, 1.5}, {J::sh_r, 0.8},
            {J::el_r, 1.6}, {J::hip_l, 0.9}, {J::kn_l, -0.9}}),
        sg("Floor-Splitting Slam", FIST, FIST,
           {{J::spine, -0.9}, {J::neck, -0.3}, {J::sh_l, 1.0}, {J::el_l, 0.3}, {J::sh_r, 0.9}, {J::el_r, 0.4},
            {J::hip_l, 1.2}, {J::kn_l, -1.5}, {J::hip_r, 0.8}, {J::kn_r, -1.5}}),
        sg("Charge of Zhuolu", FIST, FIST,
           {{J::spine, -0.6}, {J::sh_l, 1.7}, {J::el_l, 0.6}, {J::sh_r, 1.5}, {J::el_r, 0.7}, {J::hip_l, 1.2},
            {J::kn_l, -1.0}, {J::hip_r, -0.8}, {J::kn_r, -0.1}}),
        Signature{"The War God Unchained", FIST_HANDS, zhan_pose()},
    }},
};

// The fallback for moves without a signature form. _attack uses it just for strikes that are
// neither leg nor staff, and puts it on the striking arm: slot 0 for the keys L0, cL and s3, slot
// 1 for the rest. The other hand keeps its shape. The four ids that start with sh_ have no row in
// the guard, signature or layer tables, so for them this is the one style entry in the file. An id
// that is absent here leaves both hands as they were.
const std::map<std::string, Hand, std::less<>> Styles::STRIKE_HAND = {
    {"kapi", PAW},      {"bao", CLAW},       {"mei", VFIST},      {"lin", FIST},       {"she", PALM},
    {"zui", CUP},       {"long", FIST},      {"yong", FIST},      {"tai", PALM},       {"ying", PALM},
    {"ba", FIST},       {"wu", PALM},        {"kalari", PALM},    {"zhan", FIST},      {"zhan2", CLAW},
    {"sh_silat", CLAW}, {"sh_zulu", FIST},   {"sh_sambo", FIST},  {"sh_lucha", PALM},
};

namespace {

// Six numbers are passed by position, and all but one are plain doubles, so two swapped ones
// compile. The order is legs, arms, spine and then the same three again for the sig_ set. The arms
// value is optional because having none is a different statement from 0: pass std::nullopt for it,
// which fits no other slot.
StyleLayer layer(std::initializer_list<JointValue> g3d, std::vector<std::string> keys, double legs,
                 std::optional<double> arms, double spine, double sig_arms, double sig_legs, double sig_spine) {
    // The order must follow the fields of StyleLayer. The key list is taken by value and moved in,
    // so the layer owns its strings and nothing refers back to the temporary list in the table
    // row.
    return StyleLayer{make_pose(g3d), std::move(keys), legs, arms, spine, sig_arms, sig_legs, sig_spine};
}

}  // namespace

// Holds the same fifteen ids as the guard and signature tables; a new fighter needs a row in each.
// These poses are separate from the guards and mostly name the trunk and legs. Mei's is the one
// that also sets the arms, with the same shoulder and elbow angles as her first guard, so those
// numbers exist twice and should be changed together. Only bao and mei list move keys; the other
// rows pass an empty list. Kapi, bao, zui, she and ba have no arms value. The joint lists carry no
// sink and no hands, unlike a guard row.
const std::map<std::string, StyleLayer, std::less<>> Styles::LAYER = {
    {"kapi", layer({{J::spine, -0.15}, {J::neck, 0.15}, {J::hip_l, 0.8}, {J::kn_l, -1.2}, {J::hip_r, 0.3}, {J::kn_r, -1.15}},
                   {}, 0.15, std::nullopt, 0.2, 0.45, 0.35, 0.15)},
    {"bao", layer({{J::spine, -0.05}, {J::hip_l, 1.05}, {J::kn_l, -1.2}, {J::hip_r, -0.5}, {J::kn_r, -0.4}},
                  {"s2", "super", "evo"}, 0.1, std::nullopt, 0.25, 0.4, 0.3, 0.15)},
    {"mei", layer({{J::spine, 0.02}, {J::sh_l, 1.35}, {J::el_l, 0.75}, {J::sh_r, 1}, {J::el_r, 1.85}, {J::hip_l, 0.4},
                   {J::kn_l, -0.8}, {J::hip_r, 0.32}, {J::kn_r, -0.75}},
                  {"s1", "super", "evo"}, 0.12, 0.05, 0.25, 0.35, 0.35, 0.15)},
    {"zui", layer({{J::hip_l, 0.35}, {J::kn_l, -0.8}, {J::hip_r, 0.3}, {J::kn_r, -0.9}}, {}, 0.3, std::nullopt, 0.15, 0.45,
                  0.45, 0.15)},
    {"lin", layer({{J::spine, 0}, {J::neck, 0}, {J::hip_l, 0.5}, {J::kn_l, -0.75}, {J::hip_r, 0.15}, {J::kn_r, -0.7}}, {},
                  0.08, 0.1, 0.15, 0.45, 0.45, 0.15)},
    {"she", layer({{J::spine, 0.05}, {J::hip_l, 0.3}, {J::kn_l, -0.4}, {J::hip_r, -0.25}, {J::kn_r, -0.25}}, {}, 0.15,
                  std::nullopt, 0.4, 0.6, 0.6, 0.4)},
    {"long", layer({{J::spine, 0.05}, {J::hip_l, 0.4}, {J::kn_l, -0.35}, {J::an_l, 0.35}, {J::hip_r, -0.15}, {J::kn_r, -0.3}},
                   {}, 0.35, 0.05, 0.3, 0.45, 0.45, 0.15)},
    {"yong", layer({{J::hip_l, 0.35}, {J::kn_l, -0.4}, {J::hip_r, -0.3}, {J::kn_r, -0.35}}, {}, 0.5, 0.15, 0.4, 0.45, 0.45,
                   0.15)},
    {"tai", layer({{J::spine, 0}, {J::neck, 0}, {J::hip_l, 0.65}, {J::kn_l, -0.8}, {J::hip_r, -0.4}, {J::kn_r, -0.2}}, {},
                  0.04, 0.04, 0.08, 0.45, 0.45, 0.15)},
    {"ying", layer({{J::spine, -0.45}, {J::neck, 0.3}, {J::hip_l, 0.9}, {J::kn_l, -1.2}, {J::hip_r, 0.35}, {J::kn_r, -1.1}},
                   {}, 0.15, 0.1, 0.15, 0.45, 0.45, 0.15)},
    {"ba", layer({{J::hip_l, 0.45}, {J::kn_l, -0.6}, {J::hip_r, -0.25}, {J::kn_r, -0.45}}, {}, 0.6, std::nullopt, 0.5, 0.45,
                 0.45, 0.15)},
    {"wu", layer({{J::spine, 0}, {J::neck, 0}, {J::hip_l, 0.3}, {J::kn_l, -0.35}, {J::hip_r, -0.15}, {J::kn_r, -0.3}}, {},
                 0.08, 0.05, 0.1, 0.45, 0.45, 0.15)},
    {"kalari", layer({{J::spine, -0.25}, {J::hip_l, 1.2}, {J::kn_l, -1.6}, {J::hip_r, -0.6}, {J::kn_r, -0.15}}, {}, 0.1, 0.1,
                     0.15, 0.45, 0.45, 0.15)},
    {"zhan", layer({{J::spine, 0.05}, {J::hip_l, 0.3}, {J::kn_l, -0.3}, {J::hip_r, -0.15}, {J::kn_r, -0.2}}, {}, 0.2, 0.05,
                   0.2, 0.45, 0.45, 0.15)},
    {"zhan2", layer({{J::spine, -0.35}, {J::neck, 0.25}, {J::hip_l, 1}, {J::kn_l, -1.4}, {J::hip_r, -0.4}, {J::kn_r, -0.7}},
                    {}, 0.12, 0.05, 0.15, 0.45, 0.45, 0.15)},
};

// Returns a reference and so has an answer for every id: an unknown one gets an empty pose instead
// of an error. Callers can then ask for each joint with a fallback of their own, the way _attack
// passes GUARD[i]. The reference points into the constant table or at NONE and stays valid until
// the program shuts down, so it can be held across frames.
const JointPose& Styles::guard(std::string_view fid, int64_t stance) {
    // Static because the function hands out a reference: an ordinary local would be gone when the
    // caller reads it. It is built once, on the first call, and shared by all unknown ids.
    static const JointPose NONE{};
    // The lookup compares the string_view with the stored ids directly, so no std::string is built
    // for a call that the solver can make on each frame of a strike.
    auto it = GUARD.find(fid);
    if (it == GUARD.end()) return NONE;
    // Folds any stance number into the two slots: 0 and negatives give the first guard, 1, 2 and
    // above the second. The index can therefore never leave the array, whatever the view input
    // holds.
    return it->second[stance >= 1 ? 1 : 0];
}

// Gives a pointer because having no form is a normal answer that the caller has to handle: _attack
// then skips the signature blend and falls back to STRIKE_HAND. The pointer refers to an entry of
// the constant table, so the caller must not delete it and may keep it.
const Signature* Styles::sig(std::string_view fid, std::string_view key) {
    auto it = SIG.find(fid);
    // The first of two ways to come out empty: the fighter has no forms at all, as with the sh_
    // ids. The iterator must not be read past this point unless the id was found.
    if (it == SIG.end()) return nullptr;
    // One index walks two lists: the place where the key stands in SIG_KEYS is the place of its
    // form in the fighter's row. A key at index 2 returns the third form. SIG_KEYS must therefore
    // not grow past the five forms of a row unless the array type and every row grow with it, or
    // the index would run off the end.
    for (size_t i = 0; i < SIG_KEYS.size(); ++i)
        if (SIG_KEYS[i] == key) return &it->second[i];
    // The second way to come out empty: the fighter is known, but the move's key has no signature
    // slot.
    return nullptr;
}

// The name of a form for display or lookup, without a copy. The view points at the string inside
// the table and lives as long as the table does. For a move without a form it has no characters
// and its data() is null, so test it with empty() and do not hand data() to code that expects a C
// string.
std::string_view Styles::form(std::string_view fid, std::string_view key) {
    // Goes through sig and not through its own search, so the name always belongs to the same
    // entry whose pose and hands the strike uses.
    const Signature* s = sig(fid, key);
    // Both branches are views on purpose. With a std::string as the fallback, the whole expression
    // would become a temporary string, and the returned view would point at text already
    // destroyed.
    return s ? std::string_view(s->form) : std::string_view();
}

}  // namespace velmora
