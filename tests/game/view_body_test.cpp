// Every roster fighter builds its procedural body: pivots, primitives, plates, face and mask, zone
// colours, the alternate palette and the staff; the painted faces differ only where the expression does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "game/views/fighter_view.h"
#include "platform/render/material.h"
#include "platform/render/mesh_instance.h"
#include "platform/render/texture.h"
#include "sim/match.h"

namespace velmora {
namespace {

using Z = body::Zone;

const char* const ALL_IDS[] = {"kapi", "bao",  "mei",  "zui",      "kalari",  "lin",      "yong",
                               "long", "she",  "ba",   "wu",       "ying",    "tai",      "zhan",
                               "zhan2", "sh_silat", "sh_zulu", "sh_sambo", "sh_lucha"};

struct MaskCase {
    const char* fid;
    Rgb color;
    MaskStyle style;
};
const MaskCase MASKS[] = {
    {"kapi", {0.85, 0.12, 0.1}, MaskStyle::monkey},
    {"bao", {0.95, 0.45, 0.05}, MaskStyle::tiger},
    {"mei", {0.1, 0.55, 0.2}, MaskStyle::mantis},
    {"lin", {0.15, 0.35, 0.85}, MaskStyle::crane},
};

void expect_col(Color got, Rgb want) {
    EXPECT_NEAR(got.r, want.r, 1e-6);
    EXPECT_NEAR(got.g, want.g, 1e-6);
    EXPECT_NEAR(got.b, want.b, 1e-6);
}
void expect_vec(Vec3 got, V3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-6);
    EXPECT_NEAR(got.y, want.y, 1e-6);
    EXPECT_NEAR(got.z, want.z, 1e-6);
}
StandardMaterial& mat_of(MeshInstance* mi) { return static_cast<StandardMaterial&>(*mi->material_override); }

TEST(ViewBody, EveryRosterFighterBuildsItsBody) {
    for (const char* fid : ALL_IDS) {
        for (int palette : {0, 1}) {
            SCOPED_TRACE(std::string(fid) + " palette " + std::to_string(palette));
            FighterView v;
            v.palette = palette;
            v.build(fid);
            ASSERT_TRUE(v.built());
            ASSERT_NE(v.data(), nullptr);
            const BodyLook look = BodyLook::of(fid, palette);

            // Pivots: the hips and the sixteen joints, named, hung and placed as the plan says.
            const auto& pv = BodyPlan::pivots();
            for (size_t i = 0; i < PIVOT_COUNT; ++i) {
                Node* n = v.pivot(i);
                ASSERT_NE(n, nullptr);
                EXPECT_EQ(n->name, pv[i].name);
                EXPECT_EQ(n->parent(), pv[i].parent == PIVOT_ROOT ? v.root() : v.pivot(pv[i].parent));
                expect_vec(n->position, pv[i].offset);
            }
            EXPECT_EQ(v.pivot(Joint::sh_l)->position.z, 0.25f);   // lead side +z
            EXPECT_EQ(v.pivot(PIVOT_HIPS)->position.y, 0.95f);
            for (double a : v.pose().cur) EXPECT_EQ(a, 0.0);
            EXPECT_EQ(v.pose().cur.size(), 17u);

            // Primitives per zone, in build order; limbs of the lead side first.
            const size_t meshes[] = {1, 4, 6, 7}, plates[] = {1, 1, 2, 2};
            for (size_t z = 0; z < body::ZONE_COUNT; ++z) {
                EXPECT_EQ(v.zone_meshes()[z].size(), meshes[z]) << body::ZONE_NAMES[z];
                EXPECT_EQ(v.armour()[z].size(), plates[z]);
                expect_col(v.mats()[z]->albedo, look.base[z]);
                EXPECT_FLOAT_EQ(v.mats()[z]->roughness, 0.75f);
            }
            EXPECT_EQ(v.zone_meshes()[body::zi(Z::arms)][0]->parent(), v.pivot(Joint::sh_l));
            EXPECT_EQ(v.zone_meshes()[body::zi(Z::legs)][0]->parent(), v.pivot(PIVOT_HIPS));
            EXPECT_EQ(v.zone_meshes()[body::zi(Z::legs)][6]->parent(), v.pivot(Joint::an_r));
            expect_col(v.mats()[body::zi(Z::head)]->albedo, BodyPlan::SKIN);
            expect_col(v.mats()[body::zi(Z::arms)]->albedo, BodyPlan::SKIN);
            expect_col(v.mats()[body::zi(Z::torso)]->albedo, look.color);
            expect_col(v.mats()[body::zi(Z::legs)]->albedo, darken(look.color, 0.45));

            // Plates: own metal materials, the fighter colour lightened by their amounts.
            const std::pair<Z, double> lit[] = {{Z::torso, 0.35}, {Z::head, 0.2}, {Z::arms, 0.2}, {Z::legs, 0.15}};
            for (const auto& [z, k] : lit)
                for (MeshInstance* p : v.armour()[body::zi(z)]) {
                    StandardMaterial& m = mat_of(p);
                    expect_col(m.albedo, lighten(look.color, k));
                    EXPECT_FLOAT_EQ(m.metallic, 0.4f);
                    EXPECT_FLOAT_EQ(m.roughness, 0.4f);
                    EXPECT_NE(p->material_override, v.mats()[body::zi(z)]);
                }
            EXPECT_NE(v.armour()[body::zi(Z::arms)][0]->material_override, v.armour()[body::zi(Z::arms)][1]->material_override);

            // Hands: the last arm primitive of each side, each with its own copy of the skin.
            for (size_t h = 0; h < 2; ++h) {
                MeshInstance* hand = v.hands()[h];
                ASSERT_NE(hand, nullptr);
                EXPECT_EQ(hand->parent(), v.pivot(h == 0 ? Joint::wr_l : Joint::wr_r));
                EXPECT_NE(hand->material_override, v.mats()[body::zi(Z::arms)]);
                expect_col(mat_of(hand).albedo, BodyPlan::SKIN);
            }
            EXPECT_NE(v.hands()[0]->material_override, v.hands()[1]->material_override);

            // The face: an egg-shaped sphere on the head with the fierce mask painted forward.
            ASSERT_NE(v.face_mi(), nullptr);
            EXPECT_EQ(v.face_mi()->parent(), v.pivot(Joint::head));
            expect_vec(v.face_mi()->position, {0, 0.12, 0});
            expect_vec(v.face_mi()->scale, {0.95, 1.1, 0.92});
            EXPECT_EQ(v.face_mat()->albedo_texture, v.face(Expr::fierce));
            EXPECT_FLOAT_EQ(v.face_mat()->roughness, 0.8f);
            for (Expr e : {Expr::fierce, Expr::hurt, Expr::out}) {
                ASSERT_NE(v.face(e), nullptr);
                EXPECT_EQ(v.face(e)->width(), 256);
                EXPECT_EQ(v.face(e)->height(), 128);
            }

            // Only the monkey king carries a staff, from the rear hand 0.45 m down.
            if (std::string(fid) == "kapi") {
                ASSERT_NE(v.staff(), nullptr);
                EXPECT_EQ(v.staff()->parent(), v.pivot(Joint::wr_r));
                expect_vec(v.staff()->position, {0, -0.45, 0});
                EXPECT_NEAR(v.staff()->mesh->aabb().size().y, 1.7f, 1e-4);
                EXPECT_NEAR(v.staff()->mesh->aabb().size().x, 0.044f, 1e-4);
            } else {
                EXPECT_EQ(v.staff(), nullptr);
            }
        }
    }
}

TEST(ViewBody, MasksAndTheAlternatePalette) {
    for (const MaskCase& c : MASKS) {
        const Mask m = BodyPlan::mask(c.fid);
        EXPECT_EQ(m.color, c.color) << c.fid;
        EXPECT_EQ(m.style, c.style) << c.fid;
    }
    for (const char* fid : {"zui", "sh_lucha", "zhan2"}) {
        EXPECT_EQ(BodyPlan::mask(fid).color, (Rgb{1, 0, 0}));
        EXPECT_EQ(BodyPlan::mask(fid).style, MaskStyle::monkey);
    }

    // The alternate colour keeps the brightness, turns the hue half way round and damps the saturation.
    const Rgb gold{0.93, 0.74, 0.25};
    const Hsv a = to_hsv(gold), b = to_hsv(alt_color(gold));
    EXPECT_NEAR(b.v, a.v, 1e-12);
    EXPECT_NEAR(std::fmod(b.h - a.h + 1.0, 1.0), 0.5, 1e-12);
    EXPECT_NEAR(b.s, std::min(a.s * 0.9, 0.85), 1e-12);
    EXPECT_NEAR(to_hsv(alt_color({1, 0, 0})).s, 0.85, 1e-12);   // capped
    EXPECT_EQ(alt_color({0.5, 0.5, 0.5}), (Rgb{0.5, 0.5, 0.5}));   // grey has no hue to turn
    EXPECT_EQ(FighterView::alt_color(gold), alt_color(gold));

    // Palette 1 recolours the torso, legs and plates; skin, hands and face stay.
    FighterView p0, p1;
    p1.palette = 1;
    p0.build("bao");
    p1.build("bao");
    const Rgb c0 = BodyLook::of("bao", 0).color;
    const Rgb c1 = alt_color(c0);
    EXPECT_EQ(BodyLook::of("bao", 1).color, c1);
    expect_col(p1.mats()[body::zi(Z::torso)]->albedo, c1);
    expect_col(p1.mats()[body::zi(Z::legs)]->albedo, darken(c1, 0.45));
    expect_col(mat_of(p1.armour()[body::zi(Z::head)][0]).albedo, lighten(c1, 0.2));
    EXPECT_EQ(p0.mats()[body::zi(Z::head)]->albedo, p1.mats()[body::zi(Z::head)]->albedo);
    EXPECT_EQ(p0.face(Expr::fierce), p1.face(Expr::fierce));
    EXPECT_EQ(mat_of(p0.hands()[0]).albedo, mat_of(p1.hands()[0]).albedo);
}

TEST(ViewBody, AnUnknownIdBuildsAPlainBodyAndNoSecondBuild) {
    FighterView v;
    v.build("nobody");
    EXPECT_TRUE(v.built());
    EXPECT_EQ(v.data(), nullptr);
    EXPECT_EQ(v.staff(), nullptr);
    const size_t children = v.root()->children().size();
    v.build("kapi");   // a body is built once
    EXPECT_EQ(v.root()->children().size(), children);
    EXPECT_EQ(v.fid(), "nobody");
    EXPECT_EQ(v.sync_input(ViewInput::standing(0, 1), 1.0 / 60.0).size(), 0u);
}

TEST(ViewBody, AKnockedOutBodyKneelsOnTheFloor) {
    FighterView v;
    v.build("ying");
    ViewInput out = ViewInput::standing(0, 1);
    out.state = body::State::exhausted;
    out.exhausted = true;
    out.can_act = false;
    for (int i = 0; i < 240; ++i) v.sync_input(out, 1.0 / 60.0);
    // The rear knee rests on the floor (its shin is 0.07 m thick), the lead foot stands on it.
    EXPECT_NEAR(v.pivot(Joint::kn_r)->global_position().y, 0.07f, 0.02f);
    EXPECT_NEAR(v.pivot(Joint::an_l)->global_position().y, 0.02f, 0.03f);
    EXPECT_GT(v.pivot(Joint::an_r)->global_position().y, 0.2f);   // the rear foot tucked up behind
}

// The director's path: a fighter record in, the body's nodes and materials out.
TEST(ViewBody, SyncFromTheRecordMovesTheNodesAndMaterials) {
    Match m;
    ASSERT_TRUE(m.setup({"kapi"}, {"bao"}, true, true));
    Fighter& f = m.cur(1);
    f.wear.arms = 0.8;   // stage 3: shattered
    f.evolved = 0;
    FighterView v;
    v.build(f.id);
    std::vector<std::string> shattered = v.sync(f, 1.0 / 60.0, 120.0);
    EXPECT_EQ(shattered, (std::vector<std::string>{"arms"}));
    EXPECT_TRUE(v.sync(f, 1.0 / 60.0, 120.0).empty());
    EXPECT_EQ(v.max_stage(), 3);

    // The view stands on the record, turned along its facing; every pivot shows its spring's angle.
    const ViewState& st = v.state();
    EXPECT_EQ(v.position, Vec3(float(f.x), 0, 0));
    const Quat yaw = Quat::axis_angle({0, 1, 0}, float(st.looks.yaw));
    EXPECT_NEAR(v.rotation.y, yaw.y, 1e-6);
    EXPECT_NEAR(v.rotation.w, yaw.w, 1e-6);
    for (Joint j : {Joint::sh_l, Joint::kn_r, Joint::spine}) {
        double a = v.pose().cur[idx(j)] + (j == Joint::sh_l ? st.looks.tremble : 0.0);
        const Quat q = Quat::axis_angle({0, 0, 1}, float(a));
        EXPECT_NEAR(v.pivot(j)->rotation.z, q.z, 1e-6) << JOINT_NAMES[idx(j)];
        EXPECT_NEAR(v.pivot(j)->rotation.w, q.w, 1e-6);
    }
    EXPECT_NEAR(v.pivot(PIVOT_HIPS)->position.y, v.pose().rig.hips_y, 1e-6);
    // Drawn between ticks: a quarter tick after a 0.04 m step it stands 0.03 m back; a jump stays put.
    v.draw_back(f.x - 0.04, 0.0, 0.25);
    EXPECT_NEAR(v.position.x, float(f.x - 0.03), 1e-6);
    v.sync(f, 1.0 / 60.0, 120.0);
    v.draw_back(f.x - 0.7, 0.0, 0.25);
    EXPECT_NEAR(v.position.x, float(f.x), 1e-6);
    // Shattered arms lose their bracers; the others keep their plates.
    for (MeshInstance* p : v.armour()[body::zi(Z::arms)]) EXPECT_FALSE(p->visible);
    for (MeshInstance* p : v.armour()[body::zi(Z::torso)]) EXPECT_TRUE(p->visible);
    expect_col(v.mats()[body::zi(Z::arms)]->albedo, st.looks.zones[body::zi(Z::arms)].albedo);
    // With 120 chi the hands glow in the element colour.
    StandardMaterial& hand = mat_of(v.hands()[0]);
    EXPECT_TRUE(hand.emission_enabled);
    expect_col(hand.emission, v.elem_col());

    // A hit: the struck zone glows white, the body jolts away, the face turns to pain.
    v.hit_flash("head", -1, "heavy");
    f.set_state(FighterState::hitstun);
    v.sync(f, 0.02, 0.0);
    StandardMaterial& head = *v.mats()[body::zi(Z::head)];
    EXPECT_TRUE(head.emission_enabled);
    expect_col(head.emission, {1, 1, 1});
    EXPECT_NEAR(v.position.x, float(f.x - 0.045), 1e-6);
    EXPECT_EQ(v.face_mat()->albedo_texture, v.face(Expr::hurt));
    EXPECT_TRUE(v.face_mat()->emission_enabled);

    // A super's startup swells the striking arms' primitives and the chest pivot.
    f.set_state(FighterState::attack);
    f.move = f.find_move("super");
    ASSERT_NE(f.move, nullptr);
    f.move_frame = f.move->startup;
    v.sync(f, 1.0 / 60.0, 0.0);
    const float flex = float(1 + (f.move->limb == Limb::leg ? 0.0 : 0.3));
    EXPECT_NEAR(v.zone_meshes()[body::zi(Z::arms)][0]->scale.x, flex, 1e-6);
    EXPECT_EQ(v.zone_meshes()[body::zi(Z::arms)][0]->scale.y, 1.f);
    EXPECT_NEAR(v.pivot(Joint::chest)->scale.x, 1.06f, 1e-6);
    // The act is passed on: a victory pose raises the rear arm.
    f.move = nullptr;
    f.set_state(FighterState::idle);
    v.act = "win";
    v.sync(f, 1.0 / 60.0, 0.0);
    EXPECT_GT(v.pose().target[idx(Joint::sh_r)], 2.8);
}

TEST(ViewFaces, ExpressionsDifferOnlyInBrowsEyesAndMouth) {
    for (const MaskCase& c : MASKS) {
        SCOPED_TRACE(c.fid);
        const Mask m = BodyPlan::mask(c.fid);
        const Picture f = FacePaint::paint_face(m, Expr::fierce);
        const Picture h = FacePaint::paint_face(m, Expr::hurt);
        const Picture o = FacePaint::paint_face(m, Expr::out);
        int brow_eye = 0, mouth = 0, elsewhere = 0;
        for (int y = 0; y < FacePaint::FACE; ++y)
            for (int x = 0; x < FacePaint::FACE; ++x) {
                bool differ = false;
                for (int k = 0; k < 4; ++k)
                    differ |= f.at(x, y)[k] != h.at(x, y)[k] || f.at(x, y)[k] != o.at(x, y)[k];
                if (!differ) continue;
                if (y >= 22 && y <= 48) ++brow_eye;
                else if (y >= 69 && y <= 79) ++mouth;
                else ++elsewhere;
            }
        EXPECT_GT(brow_eye, 50);
        EXPECT_GT(mouth, 10);
        EXPECT_EQ(elsewhere, 0);
    }
    // The monkey mask in its colour across the brow line, the muzzle below it, the nose in shaded skin.
    const Picture f = FacePaint::paint_face(BodyPlan::mask("kapi"), Expr::fierce);
    EXPECT_NEAR(f.at(20, 40)[0], 0.85f, 1e-6);
    EXPECT_NEAR(f.at(48, 80)[1], 0.85f, 1e-6);
    EXPECT_NEAR(f.at(47, 52)[0], float(BodyPlan::SKIN.r * 0.7), 1e-6);
    EXPECT_EQ(f.at(2, 2)[3], 0.f);   // transparent outside the strokes
    // Fierce eyes are white with a dark pupil, hurt ones ink slashes.
    EXPECT_NEAR(f.at(28, 42)[0], 0.97f, 1e-6);
    EXPECT_NEAR(f.at(34, 42)[0], 0.18f, 1e-6);
}

TEST(ViewFaces, TheHeadTextureWrapsHairAboveAndTheFaceForward) {
    const Picture t = FacePaint::texture(BodyPlan::mask("bao"), Expr::fierce);
    ASSERT_EQ(t.w, 256);
    ASSERT_EQ(t.h, 128);
    auto is = [&](int x, int y, Rgb c) {
        const float* p = t.at(x, y);
        return std::abs(p[0] - c.r) < 1e-6 && std::abs(p[1] - c.g) < 1e-6 && std::abs(p[2] - c.b) < 1e-6;
    };
    EXPECT_TRUE(is(64, 5, FacePaint::HAIR));
    EXPECT_TRUE(is(200, 21, FacePaint::HAIR));
    EXPECT_TRUE(is(64, 25, BodyPlan::SKIN));    // the forehead under the fringe
    EXPECT_TRUE(is(10, 25, FacePaint::HAIR));   // the sides and back keep their hair
    EXPECT_TRUE(is(200, 100, BodyPlan::SKIN));  // the back of the head
    EXPECT_TRUE(is(64, 31, BodyPlan::SKIN));    // above the tiger's forehead stripe
    // The face is centred on u = 0.25, the body's forward axis: its tiger stripe runs down x = 64.
    const float* stripe = t.at(64, 30 + 20 * 84 / 96);
    EXPECT_NEAR(stripe[0], 0.95f, 0.05f);
    EXPECT_NEAR(stripe[2], 0.05f, 0.05f);
    for (int y = 0; y < t.h; ++y)
        for (int x = 0; x < t.w; ++x) EXPECT_EQ(t.at(x, y)[3], 1.f);
}

}  // namespace
}  // namespace velmora
