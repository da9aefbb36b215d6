// The skinned fighter model on the fixture rigs: where files come from, the build (renaming, scale,
// rest data, slots, armour), the bone drive and the clip player.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/views/clip_bank.h"
#include "game/views/model_view.h"
#include "platform/io/files.h"
#include "platform/render/gltf_model.h"
#include "platform/render/mesh.h"
#include "platform/render/material.h"
#include "platform/render/mesh_instance.h"
#include "platform/render/skeleton.h"
#include "platform/render/texture.h"
#include "sim/fighter.h"
#include "sim/move_record.h"

namespace velmora {
namespace {

// Takes the skinned fighter view from choosing a file to posing its bones, on small fixture
// models. The Models fixture sets the process-wide asset root, clip bank and model flag before
// each test and restores them, and Player adds an auto-rigged mei that is ready to play clips.
// Some tests call a single stage, such as _drive, _tripo_play or _clip_tick, with state set by
// hand, so that its numbers can be worked out; others run the whole sync and read the bones, props
// and weapons afterwards. Choices such as the flag and the palette must be made before build,
// which is where they take effect.
const std::string FIX = VELMORA_MODEL_FIXTURES;

// The fixture tree as the packaged tree, and a fresh clip bank, for each test.
struct Models : ::testing::Test {
    std::string old_root;
    void SetUp() override {
        old_root = Files::asset_root();
        Files::set_asset_root(FIX);
        ClipBank::reset();
        ModelView::use_tripo = false;
    }
    void TearDown() override {
        Files::set_asset_root(old_root);
        ClipBank::reset();
        ModelView::use_tripo = false;
        // These two statics shift clip times between ticks; left set, they would change the times
        // seen by later tests.
        ModelView::smooth_alpha = -1;
        ModelView::sim_frame = 0;
    }
};

// A model whose pose solver the test sets by hand.
struct Probe : ModelView {
    using FighterView::solver_rw;
    // The bone's position in the skeleton's own space, without the model's scale; an unknown bone
    // name throws in the map lookup.
    Vec3 at(const char* b) const { return skel->bone_global_pose(bone.at(b)).origin; }
    Quat rot(const char* b) const { return skel->bone_global_pose(bone.at(b)).rotation; }
};

// The smaller turn between two rotations, in radians, from 0 to pi. A quaternion and its negative
// are the same rotation, hence the absolute value; the cap at 1 guards acos against rounding.
float angle_between(Quat a, Quat b) {
    const Quat d = (a.inverse() * b).normalized();
    return 2 * std::acos(std::min(1.f, std::abs(d.w)));
}

TEST_F(Models, PathsBorrowedBodiesAndLooks) {
    EXPECT_EQ(ModelView::path_for("kapi"), "assets/fighters/kapi.glb");
    EXPECT_EQ(ModelView::path_for("mei"), "assets/fighters/mei.glb");
    // A path is given even where no such file is in the tree; whether the model exists is a
    // separate question, answered by available().
    EXPECT_FALSE(ModelView::available("mei"));
    EXPECT_EQ(ModelView::path_for("sh_silat"), "assets/fighters/wu.glb");
    EXPECT_EQ(ModelView::path_for("zhan"), "assets/fighters/wu.glb");
    EXPECT_FALSE(ModelView::available("bao"));
    // From here the same ids are asked again: an id with an auto-rigged file moves to it, while
    // kapi stays on its plain model.
    ModelView::use_tripo = true;
    EXPECT_EQ(ModelView::path_for("mei"), "assets/fighters/tripo/mei_rig.glb");
    EXPECT_TRUE(ModelView::available("mei"));
    EXPECT_EQ(ModelView::path_for("sh_silat"), "assets/fighters/tripo/wu_rig.glb");
    EXPECT_EQ(ModelView::path_for("zhan"), "assets/fighters/wu.glb") << "the boss borrows the plain body only";
    // The trailing 2 is dropped to name this file, yet path_for still sends the id to the borrowed
    // plain body.
    EXPECT_EQ(ModelView::tripo_path("zhan2"), "assets/fighters/tripo/zhan_rig.glb");
    EXPECT_EQ(ModelView::path_for("zhan2"), "assets/fighters/wu.glb");
    EXPECT_EQ(ModelView::path_for("kapi"), "assets/fighters/kapi.glb");
    const auto mei = ModelView::skins_for("mei");
    ASSERT_EQ(mei.size(), 1u);
    EXPECT_EQ(mei[0].first, "redboat");
    EXPECT_EQ(mei[0].second, "RED BOAT OPERA");
    EXPECT_TRUE(ModelView::skins_for("kapi").empty());
    // Nothing outside a plain id reaches a path.
    EXPECT_EQ(ModelView::path_for("../x"), "");
    EXPECT_EQ(ModelView::skin_path("mei", "a/b"), "");
    EXPECT_FALSE(ModelView::available(""));
}

TEST_F(Models, OutsideRigNamesBecomeGameNames) {
    // The side moves from the front of the name to a suffix, and both a colon and an underscore
    // are accepted after the prefix. Finger numbers stay as they are, while Spine2 goes up by one
    // to spine_03. A name with no game counterpart, such as LeftEar, comes back whole with its
    // prefix.
    const struct {
        const char *in, *out;
    } cases[] = {
        {"mixamorig:LeftHandIndex1", "index_01_l"}, {"mixamorig:Spine2", "spine_03"}, {"mixamorig_Hips", "pelvis"},
        {"mixamorig:RightToe_End", "toe_end_r"},    {"mixamorig:RightHandThumb3", "thumb_03_r"},
        {"mixamorig:LeftHandClaw2", "Claw_02_l"},   {"mixamorig:LeftEar", "mixamorig:LeftEar"},
        {"jaw", "jaw"},                             {"mixamorig:HeadTop_End", "head_end"},
    };
    for (const auto& c : cases) EXPECT_EQ(ModelView::_mixamo_to_game(c.in), c.out) << c.in;
    EXPECT_TRUE(ModelView::_is_garment("tex/kapi_jacket.png"));
    EXPECT_TRUE(ModelView::_is_garment("kapi_pants0"));
    EXPECT_FALSE(ModelView::_is_garment("kapi_skin"));
    EXPECT_FALSE(ModelView::_is_garment("a_pants/skin.png")) << "only the file name counts";
}

TEST_F(Models, TheLoaderKeepsEightInfluencesTwoUvSetsShapesAndBindOrder) {
    auto gm = GltfModel::load(FIX + "/fighters/kapi.glb");
    ASSERT_TRUE(gm);
    ASSERT_FALSE(gm->meshes.empty());
    const Mesh& m = *gm->meshes[0];
    ASSERT_GE(m.surface_count(), 3);
    for (int s = 0; s < m.surface_count(); ++s) {
        const SurfaceArrays& a = m.surface_arrays(s);
        EXPECT_EQ(a.bones_per_vertex, 8);
        // The weights lie flat, eight in a row for each vertex, so the array must be exactly eight
        // times as long as the vertex list.
        EXPECT_EQ(a.weights.size(), a.vertices.size() * 8);
        EXPECT_EQ(a.uv2.size(), a.vertices.size());
    }
    EXPECT_EQ(m.blend_shape_names, (std::vector<std::string>{"flex_arms", "flex_legs", "flex_core"}));
    ASSERT_EQ(gm->skins.size(), 1u);
    ASSERT_EQ(gm->skins[0]->binds.size(), gm->bones.size());
    // Bind i belongs to bone i. The renaming on build relies on that order, as a later test shows.
    for (size_t i = 0; i < gm->bones.size(); ++i) EXPECT_EQ(gm->skins[0]->binds[i].name, gm->bones[i].name);
    EXPECT_EQ(gm->bones[0].name, "pelvis");
    // Parents come before their children, so one forward pass over the list can work out global
    // poses. For the first bone this demands a negative parent.
    for (size_t i = 0; i < gm->bones.size(); ++i) EXPECT_LT(gm->bones[i].parent, int(i));
    bool named = false;
    for (const auto& t : gm->textures) named = named || (t && t->name == "kapi_jacket");
    EXPECT_TRUE(named);
}

TEST_F(Models, APlainModelBuildsHiddenBodyScaleArmourAndSlots) {
    Probe v;
    v.build("kapi");
    ASSERT_TRUE(v.skel);
    EXPECT_FALSE(v.tripo());
    // The scale is the fighter's height over the model's own: 1.66 / 2.0 = 0.83.
    EXPECT_NEAR(v.model_scale, 1.66 / 2.0, 1e-6);
    EXPECT_NEAR(v.height, 2.0, 1e-6);
    for (const auto& zone : v.zone_meshes())
        for (MeshInstance* mi : zone) EXPECT_FALSE(mi->visible);
    EXPECT_FALSE(v.face_mi()->visible);
    EXPECT_EQ(v.bone_armour["arms"].size(), 2u);
    EXPECT_EQ(v.bone_armour["legs"].size(), 2u);
    EXPECT_EQ(v.bone_armour["staff"].size(), 1u);
    // A base colour is kept for each surface material, so the two lists must have equal length.
    EXPECT_EQ(v.surf_mats.size(), v.base_cols.size());
    EXPECT_EQ(v.sole.size(), 4u);
    // Hand 0 is the right and 1 the left. For the fingers the index is the joint number less one,
    // so index_02 gives 1 and pinky_03 gives 2; the thumb uses 3 and 4.
    const auto slot = [&](const char* b) {
        const auto s = v.finger.at(v.bone.at(b));
        return std::pair{s.hand, s.idx};
    };
    EXPECT_EQ(slot("thumb_03_r"), (std::pair{0, 4}));
    EXPECT_EQ(slot("thumb_01_l"), (std::pair{1, 3}));
    EXPECT_EQ(slot("pinky_03_l"), (std::pair{1, 2}));
    EXPECT_EQ(slot("index_02_r"), (std::pair{0, 1}));
    EXPECT_TRUE(v.meta.empty());
}

TEST_F(Models, TheDriveHangsLimbsAndSplitsTheChest) {
    Probe v;
    v.build("kapi");
    ASSERT_TRUE(v.skel);
    auto& sv = v.solver_rw();
    // With the joints at zero the limbs must hang straight down whatever the model's rest pose,
    // which the loop below checks as a y of -1 along four bone pairs.
    sv.cur.fill(0);
    sv.rig.chest_yaw = 0;
    v._drive(1.0 / 60);
    for (auto [a, b] : {std::pair{"upperarm_l", "lowerarm_l"}, {"lowerarm_r", "hand_r"}, {"thigh_l", "calf_l"},
                        {"calf_r", "foot_r"}}) {
        const Vec3 d = (v.at(b) - v.at(a)).normalized();
        EXPECT_NEAR(d.y, -1.0, 1e-4) << a;
    }
    // The spine keeps its rest pose.
    EXPECT_LT(angle_between(v.rot("spine_02"), v.skel->bone_global_rest(v.bone.at("spine_02")).rotation), 1e-4);

    sv.cur[idx(Joint::chest)] = 0.4;
    v._drive(1.0 / 60);
    // The chest angle is shared out along the spine: of 0.4, half is reached at spine_02 and the
    // whole at spine_03. The chest yaw below is split the same way, 0.15 and then 0.3.
    EXPECT_NEAR(angle_between(v.rot("spine_01"), v.rot("spine_02")), 0.2, 1e-4);
    EXPECT_NEAR(angle_between(v.rot("spine_01"), v.rot("spine_03")), 0.4, 1e-4);
    sv.cur.fill(0);
    sv.rig.chest_yaw = 0.3;
    v._drive(1.0 / 60);
    EXPECT_NEAR(angle_between(v.rot("spine_01"), v.rot("spine_02")), 0.15, 1e-4);
    EXPECT_NEAR(angle_between(v.rot("spine_01"), v.rot("spine_03")), 0.3, 1e-4);

    // A clip at weight 0.6 capped at 0.5 on an arm bone: 30% there, 60% elsewhere.
    sv.rig.chest_yaw = 0;
    // This pass, with no clip and no joint angles, gives the baseline from which the blend is
    // measured.
    v._drive(1.0 / 60);
    const int ua = v.bone.at("upperarm_l"), th = v.bone.at("thigh_l");
    const Quat q_ua = v.skel->bone_pose(ua).rotation, q_th = v.skel->bone_pose(th).rotation;
    const Quat turn = Quat::axis_angle({0, 0, 1}, 1.0f);
    // Each clip rotation lies exactly 1 radian from its baseline, so the angle measured after
    // blending is the weight itself: 0.6 * 0.5 = 0.3 on the arm and 0.6 on the thigh, which has no
    // cap.
    v.clip_rot = {{ua, turn * q_ua}, {th, turn * q_th}};
    v.clip_bw = {{ua, 0.5}};
    v.clip_w = 0.6;
    v._drive(1.0 / 60);
    EXPECT_NEAR(angle_between(q_ua, v.skel->bone_pose(ua).rotation), 0.3, 1e-3);
    EXPECT_NEAR(angle_between(q_th, v.skel->bone_pose(th).rotation), 0.6, 1e-3);
}

TEST_F(Models, AnAutoRiggedModelRenamesOnACopyAndScalesByItsHead) {
    ModelView::use_tripo = true;
    Probe v;
    v.build("mei");
    ASSERT_TRUE(v.skel);
    EXPECT_TRUE(v.tripo());
    EXPECT_NEAR(v.model_scale, 1.46 / 1.6, 1e-5);
    EXPECT_EQ(v.skel->bone_name(0), "pelvis");
    EXPECT_TRUE(v.bone.count("index_01_l"));
    EXPECT_TRUE(v.bone.count("jaw"));
    EXPECT_TRUE(v.clip_ready);
    EXPECT_TRUE(v.bone_armour["arms"].empty()) << "auto-rigged models wear no bracers";
    // The instance's skin is a renamed copy in the same order; the cached file keeps its names.
    auto gm = GltfModel::load_cached(Files::asset_path("fighters/tripo/mei_rig.glb"));
    ASSERT_TRUE(gm);
    MeshInstance* mi = v.body.at(0);
    ASSERT_TRUE(mi->skin);
    ASSERT_EQ(mi->skin->binds.size(), gm->skins[0]->binds.size());
    for (size_t i = 0; i < mi->skin->binds.size(); ++i) {
        EXPECT_EQ(mi->skin->binds[i].name, ModelView::_mixamo_to_game(gm->skins[0]->binds[i].name));
        // Bind and bone must agree by index as well as by name, so a skin that was renamed but
        // reordered would fail here.
        EXPECT_EQ(mi->skin->binds[i].name, v.skel->bone_name(int(i)));
    }
    EXPECT_EQ(gm->skins[0]->binds[0].name, "mixamorig:Hips");
}

TEST_F(Models, ThirdGenerationRigsWithoutTheExtraSpineStillGetRestDirections) {
    for (const char* id : {"lin", "long", "yong"}) {
        Probe v;
        v.build(id);
        ASSERT_TRUE(v.skel) << id;
        EXPECT_TRUE(v.v2) << id;
        EXPECT_EQ(v.d_rest.size(), 12u) << id;
        // The metacarpals use the same numbering of hands as the fingers: 1 for the left and 0 for
        // the right.
        EXPECT_EQ(v.meta.at(v.bone.at("middle_metacarpal_l")).idx, 1) << id;
        EXPECT_EQ(v.meta.at(v.bone.at("pinky_metacarpal_r")).hand, 0) << id;
    }
}

TEST_F(Models, AModelWithoutASkeletonStaysUnscaled) {
    Probe v;
    // The missing skeleton is reported on stderr, which is captured so that the message can be
    // checked for the prefix and the fighter's id.
    testing::internal::CaptureStderr();
    v.build("tai");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(v.skel);
    ASSERT_TRUE(v.model);
    EXPECT_EQ(v.model->scale, Vec3(1, 1, 1));
    EXPECT_NE(err.find("model_view: "), std::string::npos);
    EXPECT_NE(err.find("tai"), std::string::npos);
    Fighter f;
    ASSERT_TRUE(f.setup("tai", 0));
    v.sync(f, 1.0 / 60);   // the base body still runs
}

// ---------------------------------------------------------------- the clip player

struct Player : Models {
    Probe v;
    Fighter f;
    MoveRecord jab;
    void SetUp() override {
        Models::SetUp();
        // The base SetUp has just turned this off, so it goes on after that call and before the
        // build.
        ModelView::use_tripo = true;
        v.build("mei");
        ASSERT_TRUE(v.clip_ready);
        ASSERT_TRUE(f.setup("mei", 0));
        jab.id = "L0";
        jab.startup = 6, jab.active = 3, jab.recovery = 12;
    }
    // Plays one frame of the jab through the clip player alone, without a full sync. It returns
    // the request, so a test can compare the player's time with the time that was asked for.
    ClipRequest play_attack(int64_t frame, double delta = 1.0 / 60) {
        f.state = FighterState::attack;
        f.move = &jab;
        f.move_frame = frame;
        const ClipRequest r = AnimMap::pick(f, "mei", nullptr);
        v._tripo_play(r, f, delta);
        return r;
    }
};

TEST_F(Player, ARepeatedMoveRestartsItsClip) {
    for (int64_t m = 0; m <= 12; ++m) play_attack(m);
    EXPECT_EQ(v.tr_fade, 1.0);
    play_attack(0);
    // The fade grows by 40 a second: one frame after the restart it is 40 / 60 = 0.667, and the
    // next frame would pass 1 and is held there.
    EXPECT_NEAR(v.tr_fade, 40.0 / 60, 1e-9) << "the same key restarted when the move began again";
    play_attack(1);
    EXPECT_EQ(v.tr_fade, 1.0);
}

TEST_F(Player, ClipTimesSmoothBetweenTicksLoopAndHold) {
    // Halfway between two simulation ticks. A changed sim_frame marks a new tick, and the time
    // shown is then the mean of the last two ticks' times.
    ModelView::smooth_alpha = 0.5;
    ModelView::sim_frame = 10;
    play_attack(6);
    ModelView::sim_frame = 11;
    const ClipRequest r = play_attack(7);
    const double t6 = ClipBank::warp(*ClipBank::clip(r.clip), jab, 6), t7 = *r.t;
    EXPECT_NEAR(v.tr_time, (t6 + t7) / 2, 1e-12);
    // A jump of a quarter second or more shows at once.
    ModelView::sim_frame = 12;
    play_attack(30);
    EXPECT_NEAR(v.tr_time, ClipBank::warp(*ClipBank::clip(r.clip), jab, 30), 1e-12);

    ClipRequest idle = AnimMap::pick(Fighter{}, "kapi", nullptr);
    ASSERT_EQ(idle.clip, "idle_fight");
    Fighter still;
    // A step of zero starts the clip without moving it, so that its time can then be set by hand.
    v._tripo_play(idle, still, 0.0);
    v.tr_time = 1.99;
    // 1.99 + 0.02 passes the loop's end at 2 s and wraps to 0.01.
    v._tripo_play(idle, still, 0.02);
    EXPECT_NEAR(v.tr_time, 0.01, 1e-9);
    ClipRequest dodge = AnimMap::pick(still, "kapi", nullptr);
    dodge.clip = "dodge_back";
    dodge.loop = false;
    // Five seconds is longer than the clip; without looping, the time stops exactly at its
    // duration.
    v._tripo_play(dodge, still, 5.0);
    EXPECT_EQ(v.tr_time, ClipBank::clip("dodge_back")->dur);
}

TEST_F(Player, SunkenHipsLieArmCapsAndEmptyFrames) {
    ClipRequest kd;
    kd.empty = false;
    kd.clip = "kd_flat";
    kd.t = 2.4;
    Fighter still;
    for (int i = 0; i < 3; ++i) v._tripo_play(kd, still, 0.1);
    EXPECT_TRUE(v.clip_lying);
    // The hips have sunk by more than 55% of their height, which goes with the pose being counted
    // as lying.
    EXPECT_LT(v.tr_hip_off.y / v.tr_hip_h, -0.55);

    // An idle asks arms 0.25; the fighter's style layer caps them lower still.
    still.state = FighterState::idle;
    v._tripo_play(AnimMap::pick(still, "mei", nullptr), still, 1.0 / 60);
    EXPECT_NEAR(v.clip_bw.at(v.bone.at("upperarm_l")), 0.05, 1e-12);
    EXPECT_NEAR(v.clip_bw.at(v.bone.at("thigh_r")), 0.12, 1e-12);

    // No clip: no rotations handed on, and the weight fades out.
    const double w = v.clip_w;
    // Cleared by hand first, so an empty map afterwards shows that the player added nothing.
    v.clip_rot.clear();
    v.layer_yaw = 0;
    v._tripo_play(ClipRequest{}, still, 0.05);
    EXPECT_TRUE(v.clip_rot.empty());
    // Without a clip the weight falls by 10 a second, here 0.05 * 10 = 0.5, and stops at zero.
    EXPECT_NEAR(v.clip_w, std::max(0.0, w - 0.5), 1e-12);
    EXPECT_EQ(v.tr_cur, "");
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

TEST_F(Models, PlainModelsWalkOnTheirLegClipsOnly) {
    Probe v;
    v.build("kapi");
    ASSERT_TRUE(v.skel);
    Fighter f;
    ASSERT_TRUE(f.setup("kapi", 0));
    f.state = FighterState::walk;
    f.vx = 2.5;
    v._clip_tick(f, 0.1);
    EXPECT_EQ(v.walk_clip, "walk_fwd");
    // The weight rises by 5 a second, so a step of 0.1 s brings it from 0 to 0.5.
    EXPECT_NEAR(v.clip_w, 0.5, 1e-12);
    EXPECT_EQ(v.walk_speed, 1.8);
    EXPECT_TRUE(v.clip_rot.count(v.bone.at("thigh_l")));
    EXPECT_TRUE(v.clip_rot.count(v.bone.at("calf_r")));
    EXPECT_FALSE(v.clip_rot.count(v.bone.at("pelvis"))) << "the file's hips track is not the legs'";
    f.vx = -0.3;
    v._clip_tick(f, 0.1);
    EXPECT_EQ(v.walk_clip, "walk_back");
    // Playback speed is not proportional to movement: 2.5 plays at 1.8, while 0.3 backward still
    // plays at 0.5.
    EXPECT_EQ(v.walk_speed, 0.5);
    // Another 0.5 would make 1.0, but the weight stops at 0.75.
    EXPECT_NEAR(v.clip_w, 0.75, 1e-12);
    // Standing again: the last clip keeps playing while its weight fades.
    f.state = FighterState::idle;
    v._clip_tick(f, 0.1);
    EXPECT_NEAR(v.clip_w, 0.25, 1e-12);
    EXPECT_FALSE(v.clip_rot.empty());
    // The weight goes from 0.25 to zero, and only then are the leg rotations dropped.
    v._clip_tick(f, 0.1);
    EXPECT_TRUE(v.clip_rot.empty());
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// The mean colour of a texture, channels 0..1.
Color mean_of(const Texture& t) {
    // Sums the first three of the four bytes of each pixel and leaves the alpha out. The picture
    // must have at least one pixel, since the sums are divided by the pixel count.
    double s[3] = {0, 0, 0};
    const size_t n = size_t(t.image.width()) * t.image.height();
    Image img = t.image;
    for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c) s[c] += img.data()[i * 4 + c];
    return Color(float(s[0] / n / 255), float(s[1] / n / 255), float(s[2] / n / 255));
}

// Finds the first surface texture whose name contains the given part, or null if there is none.
// Materials without a texture are passed over.
std::shared_ptr<Texture> texture_named(const ModelView& v, const char* part) {
    for (const auto& m : v.surf_mats)
        if (m->albedo_texture && m->albedo_texture->name.find(part) != std::string::npos) return m->albedo_texture;
    return nullptr;
}

TEST_F(Models, GarmentsTakeTheMirrorHueAndWusTrousersTheirBrown) {
    Probe wu;
    wu.build("wu");
    auto pants = texture_named(wu, "pants0");
    ASSERT_TRUE(pants);
    const Color c = mean_of(*pants);
    // The checker keeps its light and dark around the forced brown.
    EXPECT_NEAR(c.r / c.g, 0.62 / 0.32, 0.08);
    // Ratios between channels are compared rather than the channels themselves, since the
    // checker's brightness scales them together; 0.32 / 0.07 is about 4.6.
    EXPECT_NEAR(c.g / c.b, 0.32 / 0.07, 0.5);
    EXPECT_NEAR(texture_named(wu, "jacket")->image.get_pixel(0, 0).r, 195 / 255.f, 1e-3) << "palette 0 keeps the jacket (its darker square)";

    Probe k1;
    // The palette is read while building, so it has to be set first.
    k1.palette = 1;
    k1.build("kapi");
    auto jacket = texture_named(k1, "jacket");
    ASSERT_TRUE(jacket);
    const Color j = mean_of(*jacket);
    // A light garment turns light in the opposite of kapi's gold: a pale blue.
    EXPECT_GT(j.b, j.r + 0.1f);
    EXPECT_NEAR(texture_named(k1, "skin")->image.get_pixel(0, 0).r, 199 / 255.f, 1e-3) << "skin is no garment";
    Probe k2;
    k2.palette = 1;
    k2.build("kapi");
    // The same pointer, not merely an equal picture: the second view found the recoloured texture
    // already made.
    EXPECT_EQ(texture_named(k2, "jacket"), jacket) << "one recolouring per picture and hue";

    auto big = Texture::from_image(Image(512, 256, Color(0.1f, 0.1f, 0.1f)));
    big->name = "x_sash";
    // No forced colour is given, so the hue of 0.5 alone decides. The 512 by 256 picture comes out
    // as a 256 square.
    auto out = ModelView::_alt_texture(big, 0.5, std::nullopt);
    EXPECT_EQ(out->image.width(), 256);
    EXPECT_EQ(out->image.height(), 256);
    const Color dark = out->image.get_pixel(10, 10);   // hsv(0.5, 0.55, 0.38): a dark teal
    EXPECT_NEAR(dark.g, 0.38, 0.01);
    // At hue 0.5 green equals the full value, 0.38, and red is the value times one minus the
    // saturation: 0.38 * 0.45 = 0.171.
    EXPECT_NEAR(dark.r, 0.38 * 0.45, 0.01);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

TEST_F(Player, TheAimTurnsTheChestBeyondItsOpeningAndTheHeadTheRest) {
    Fighter st;
    ASSERT_TRUE(st.setup("mei", 0));
    v.sync(st, 1.0 / 60);
    const Vec3 fwd = v._bone_fwd("spine_03");
    const Vec3 f{fwd.x, 0, fwd.z};
    // The heading is measured with z negated, and the target below is built with -sin to match; a
    // different sign in one of them would put the target on the wrong side.
    const float a0 = std::atan2(-f.z, f.x) + 1.0f;   // 1 rad to the chest's left, about up
    // The target is level with the head and 3 m away, so the aim is almost purely sideways.
    v.look_target = v.head_world() + Vec3{std::cos(a0), 0, -std::sin(a0)} * 3.f;
    for (int i = 0; i < 120; ++i) v.sync(st, 1.0 / 60);
    EXPECT_NEAR(v.aim_w, 1.0, 1e-12);
    // The 1 radian is shared: the chest turns 0.65 and the head takes the remaining 0.35.
    EXPECT_NEAR(v.aim_body, 0.65, 0.03);
    EXPECT_NEAR(v.aim_yaw, 0.35, 0.05);
    // A hit reaction drops the aim within a thirtieth of a second.
    st.state = FighterState::hitstun;
    v.sync(st, 1.0 / 30);
    EXPECT_EQ(v.aim_w, 0.0);
    // Without a head bone the head point is 1.6 m over the view.
    ModelView bare;
    EXPECT_EQ(bare.head_world(), bare.global_position() + Vec3(0, 1.6f, 0));
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

TEST_F(Models, EyeBonesGetPaintedEyeballsInPlaceOfTheModelsEyes) {
    const Image eye = ModelView::_eye_tex({0.32, 0.45, 0.55});
    ASSERT_EQ(eye.width(), 256);
    ASSERT_EQ(eye.height(), 128);
    EXPECT_LT(eye.get_pixel(64, 64).r, 0.05f) << "the pupil at a quarter of the width";
    const Color iris = eye.get_pixel(64 + 12, 64);
    EXPECT_GT(iris.b, iris.r) << "a blue-grey iris";
    // Column 192 is half the width from the pupil at 64, the back of the ball once the picture is
    // wrapped round it, and must be plain white.
    const Color white = eye.get_pixel(192, 64);
    EXPECT_GT(white.r, 0.8f);
    EXPECT_GT(white.g, 0.65f);

    Probe v;
    v.build("lin");
    ASSERT_EQ(v.eyeballs.size(), 2u);
    Fighter f;
    ASSERT_TRUE(f.setup("lin", 0));
    v.sync(f, 1.0 / 60);
    int hidden = 0;
    for (const auto& m : v.surf_mats)
        if (m->albedo_texture && m->albedo_texture->name.find("eyes") != std::string::npos) {
            // The model's own eye surface is made fully transparent rather than removed, so the
            // painted balls are seen in its place.
            EXPECT_EQ(m->albedo.a, 0.f);
            ++hidden;
        }
    EXPECT_EQ(hidden, 1);
    Probe plain;
    plain.build("kapi");
    EXPECT_TRUE(plain.eyeballs.empty());
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// A T-posed auto-rigged hand has its palm down: a fist curls the fingers down toward the palm, on
// both hands, whatever way each bone's own axes lie.
TEST_F(Player, FingersCurlTowardThePalmOnMeasuredAxes) {
    for (const char* x : {"_l", "_r"}) {
        ASSERT_TRUE(v.finger_ax.count(v.bone.at(std::string("index_02") + x))) << x;
        ASSERT_TRUE(v.finger_spread.count(v.bone.at(std::string("pinky_01") + x))) << x;
        // The second part is the angle by which a finger stands off the common direction; it must
        // vanish where the fingers are modelled parallel.
        EXPECT_NEAR(v.finger_spread.at(v.bone.at(std::string("ring_01") + x)).second, 0.0, 1e-4) << "parallel fingers";
    }
    // No joint angle is set, so any curl found below comes from the finger drive itself.
    v.solver_rw().cur.fill(0);
    v._drive(1.0 / 60);
    for (const char* x : {"_l", "_r"}) {
        const Vec3 hand = v.skel->bone_global_pose(v.bone.at(std::string("hand") + x)).origin;
        const Vec3 tip = v.skel->bone_global_pose(v.bone.at(std::string("index_03") + x)).origin;
        const Vec3 mid = v.skel->bone_global_pose(v.bone.at(std::string("middle_01") + x)).origin;
        const Vec3 ix = v.skel->bone_global_pose(v.bone.at(std::string("index_01") + x)).origin;
        const Vec3 pk = v.skel->bone_global_pose(v.bone.at(std::string("pinky_01") + x)).origin;
        const Vec3 f = (mid - hand).normalized(), a = (pk - ix).normalized();
        // The line from index to little finger runs the opposite way on the other hand, so the
        // order of the cross product is swapped to make both results point out of the palm.
        const Vec3 palm = (std::string(x) == "_r" ? cross(f, a) : cross(a, f)).normalized();
        // Takes away the part along the hand, leaving only how far the fingertip has moved
        // sideways or toward the palm.
        const Vec3 off = (tip - hand) - f * dot(tip - hand, f);
        EXPECT_GT(dot(off, palm), 0.015f) << x << ": the curled fingertip lies on the palm's side";
    }
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

TEST_F(Models, AFloatingBunIsPulledDownOntoTheScalp) {
    Probe v;
    v.build("lin");
    // Modelled 0.05 above the scalp's top: lowered to 0.022 below it.
    EXPECT_NEAR(v.topknot_shift, 0.072, 1e-4);
    float low = 1e9f;
    const Mesh& m = *v.body.at(0)->mesh;
    for (int s = 0; s < m.surface_count(); ++s)
        for (const Vec3& p : m.surface_arrays(s).vertices)
            if (p.y > 1.9f && p.z < -0.06f) low = std::min(low, p.y);
    EXPECT_NEAR(low, 2.0 - 0.022, 1e-4);
    // Seated once: a second pass finds it in place, and the cached file keeps its own mesh.
    EXPECT_EQ(v._seat_topknot(), 0.0);
    auto gm = GltfModel::load_cached(Files::asset_path("fighters/lin.glb"));
    // The lowering must be done on the view's own copy; moved in the cached mesh, the bun would be
    // changed for later users of the file as well.
    EXPECT_NE(gm->meshes[0].get(), v.body.at(0)->mesh.get());
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

TEST_F(Player, BracersSitOnTheForearmsAndMissingPropsAreSkipped) {
    ASSERT_EQ(v.prop_items.size(), 2u) << "mei's two bracers";
    Fighter st;
    ASSERT_TRUE(st.setup("mei", 0));
    v.sync(st, 1.0 / 60);
    for (const auto& it : v.prop_items) {
        EXPECT_EQ(it.kind, "bracer");
        const Vec3 lo = v.skel->bone_global_pose(v.bone.at("lowerarm_" + it.side)).origin;
        const Vec3 hd = v.skel->bone_global_pose(v.bone.at("hand_" + it.side)).origin;
        // The bracer sits 55% of the way from elbow to wrist, measured in the skeleton's space.
        EXPECT_LT((it.mi->position - (lo + (hd - lo) * 0.55f)).length(), 1e-4f) << it.side;
        // Its own up runs along the forearm.
        EXPECT_GT(dot(it.mi->rotation.rotate({0, 1, 0}), (hd - lo).normalized()), 0.999f) << it.side;
        // The prop hangs under the scaled model, so the inverse scale brings it back to its size
        // in metres.
        EXPECT_NEAR(it.mi->scale.x, 1.0 / v.model_scale, 1e-5);
    }
    EXPECT_EQ(ModelView::prop_mesh("rings"), nullptr);
    EXPECT_NE(ModelView::prop_mesh("bracer"), nullptr);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

TEST_F(Models, ADamagedModelFileLeavesTheProceduralBodyShowing) {
    // Being available says only that the file is there; the damage shows when build tries to load
    // it.
    EXPECT_TRUE(ModelView::available("ba"));
    Probe v;
    testing::internal::CaptureStderr();
    v.build("ba");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(v.model, nullptr);
    // A match at position 0 means the text begins with the prefix.
    EXPECT_EQ(err.rfind("model_view: ", 0), 0u) << err;
    EXPECT_NE(err.find("\"ba\""), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "one line";
    EXPECT_TRUE(v.zone_meshes()[1][0]->visible);
    Fighter f;
    ASSERT_TRUE(f.setup("ba", 0));
    // With no model loaded, a sync must still run on the procedural body.
    v.sync(f, 1.0 / 60);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// mei's butterfly swords: props from the tree, each with its made scabbard mirrored at the hips;
// drawn, each sword sits in its own hand, both hands grip, and the scabbards stay put.
TEST_F(Player, SwordsSheatheAtTheHipsAndDrawIntoBothHands) {
    Fighter st;
    ASSERT_TRUE(st.setup("mei", 0));
    st.weapon = WeaponState::sheathed;
    v.sync(st, 1.0 / 60);
    ASSERT_EQ(v.weapon_mi.size(), 2u);
    ASSERT_EQ(v.weapon_sheaths.size(), 2u);
    EXPECT_EQ(v.weapon_mi[0]->name, "prop_butterfly_sword");
    const Vec3 pelvis = v.skel->bone_global_pose(v.bone.at("pelvis")).origin;
    const Vec3 s0 = v.weapon_sheath_of[0]->position, s1 = v.weapon_sheath_of[1]->position;
    // The two sideways offsets from the pelvis must cancel. The next check keeps them over 0.1
    // from the middle, since two scabbards at the centre would cancel too.
    EXPECT_LT(std::abs((s0 - pelvis).x + (s1 - pelvis).x), 0.02f) << "mirrored across the hips";
    EXPECT_GT(std::abs((s0 - pelvis).x), 0.1f);
    EXPECT_FALSE(v.weapon_hold[0] || v.weapon_hold[1]);

    st.weapon = WeaponState::drawn;
    v.sync(st, 1.0 / 60);
    EXPECT_TRUE(v.weapon_hold[0] && v.weapon_hold[1]);
    // The first sync after drawing sets the hold; the hands' grip is checked after a second one.
    v.sync(st, 1.0 / 60);
    EXPECT_EQ(v.hand_eff[0], Hand::grip);
    EXPECT_EQ(v.hand_eff[1], Hand::grip);
    const Vec3 hr = v.skel->bone_global_pose(v.bone.at("hand_r")).origin;
    const Vec3 hl = v.skel->bone_global_pose(v.bone.at("hand_l")).origin;
    // Sword 0 belongs to the right hand and sword 1 to the left.
    EXPECT_LT((v.weapon_mi[0]->position - hr).length(), 0.25f);
    EXPECT_LT((v.weapon_mi[1]->position - hl).length(), 0.25f);
    EXPECT_LT((v.weapon_sheath_of[0]->position - s0).length(), 0.05f) << "the scabbards stay at the hips";

    st.weapon = WeaponState::dropped;
    st.weapon_x = 0.7;
    v.sync(st, 1.0 / 60);
    EXPECT_FALSE(v.weapon_mi[0]->visible);
    ASSERT_TRUE(v.weapon_floors[1]->visible);
    const Vec3 a = v.weapon_floors[0]->global_position(), b = v.weapon_floors[1]->global_position();
    EXPECT_NEAR(a.x, 0.7f, 1e-3);
    // The dropped pair lies at one x, side by side in depth, 0.16 apart, so that both can be seen.
    EXPECT_NEAR(b.z - a.z, 0.16f, 1e-3);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// The silat shade wears its tanjak on "wu"'s auto-rigged body: 0.24 m above the head bone in metres,
// whatever the model's scale; a shade without its prop file wears nothing.
TEST_F(Models, AShadeWearsItsHeadPropOverTheBorrowedBody) {
    ModelView::use_tripo = true;
    Probe v;
    v.build("sh_silat");
    ASSERT_TRUE(v.clip_ready);
    ASSERT_TRUE(v.head_prop);
    // The prop's position is in model units, so multiplying by the scale gives metres; the next
    // check does the same for its size.
    EXPECT_NEAR(v.head_prop->position.y * v.model_scale, 0.24, 1e-5);
    EXPECT_NEAR(v.head_prop->scale.x * v.model_scale, 1.0, 1e-5);
    // The same body under its own id wears nothing, which shows that the prop goes with the
    // fighter and not with the model file.
    Probe w;
    w.build("wu");
    EXPECT_EQ(w.head_prop, nullptr);
}

}  // namespace
}  // namespace velmora
