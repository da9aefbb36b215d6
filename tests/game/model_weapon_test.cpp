// Weapons and props on the fixture models, on copies of the fixture tree that leave out or add files:
// the staff between the palms of an auto-rigged staff fighter, scabbards and the saya from prop files
// (or made), the gourd's cord, the floor copy's footing, and the face box diagnostic.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/views/clip_bank.h"
#include "game/views/model_view.h"
#include "platform/io/files.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_instance.h"
#include "platform/render/skeleton.h"
#include "sim/fighter.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
const std::string FIX = VELMORA_MODEL_FIXTURES;

// A copy of the fixture tree made of links: some files left out, some added under other names.
struct Tree {
    fs::path dir;
    Tree(const std::set<std::string>& skip, const std::vector<std::pair<std::string, std::string>>& alias) {
        static int n = 0;
        dir = fs::temp_directory_path() / ("velmora_models_" + std::to_string(::getpid()) + "_" + std::to_string(++n));
        fs::remove_all(dir);
        mirror(FIX, dir, "", skip);
        for (const auto& [to, from] : alias) {
            fs::create_directories((dir / to).parent_path());
            fs::create_symlink(fs::path(FIX) / from, dir / to);
        }
    }
    ~Tree() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    static void mirror(const fs::path& from, const fs::path& to, const std::string& rel, const std::set<std::string>& skip) {
        fs::create_directories(to);
        for (const auto& e : fs::directory_iterator(from)) {
            const std::string name = e.path().filename().string();
            const std::string r = rel.empty() ? name : rel + "/" + name;
            if (skip.count(r)) continue;
            if (e.is_directory() && !e.is_symlink()) mirror(e.path(), to / name, r, skip);
            else fs::create_symlink(e.path(), to / name);
        }
    }
};

struct ModelsOnTree : ::testing::Test {
    std::string old_root;
    std::unique_ptr<Tree> tree;
    void use(const std::set<std::string>& skip, const std::vector<std::pair<std::string, std::string>>& alias = {}) {
        tree = std::make_unique<Tree>(skip, alias);
        Files::set_asset_root(tree->dir.string());
        ClipBank::reset();
        ModelView::reset_caches();
    }
    void SetUp() override { old_root = Files::asset_root(); }
    void TearDown() override {
        Files::set_asset_root(old_root);
        ClipBank::reset();
        ModelView::reset_caches();
        ModelView::use_tripo = false;
        tree.reset();
    }
};

struct Probe : ModelView {
    Vec3 at(const char* b) const { return skel->bone_global_pose(bone.at(b)).origin; }
    // Moves a hand (0 left, 1 right) so that its palm point lands on p, its turn kept.
    void put_palm(size_t h, Vec3 p) {
        const int hb = bone.at(h == 0 ? "hand_l" : "hand_r");
        const Vec3 now = skel->bone_global_pose(hb).xform(staff_palm[h]);
        const Quat pr = skel->bone_global_pose(parent[size_t(hb)]).rotation.normalized();
        skel->set_bone_pose_position(hb, skel->bone_pose(hb).origin + pr.inverse().rotate(p - now));
    }
    Vec3 palm(size_t h) const {
        return skel->bone_global_pose(bone.at(h == 0 ? "hand_l" : "hand_r")).xform(staff_palm[h]);
    }
};

// The auto-rigged staff fighter: kapi on the auto-rigged fixture body.
const std::pair<std::string, std::string> KAPI_RIG{"fighters/tripo/kapi_rig.glb", "fighters/tripo/mei_rig.glb"};

TEST_F(ModelsOnTree, TheStaffIsSeatedOnTheSkeletonFromTheStaffPropOrTheBoneArmour) {
    struct Case {
        std::set<std::string> skip;
        double half;
        bool prop;
    };
    for (const Case& c : {Case{{}, 0.9, true}, Case{{"props/staff.glb"}, 0.85, false}}) {
        use(c.skip, {KAPI_RIG});
        ModelView::use_tripo = true;
        Probe v;
        v.build("kapi");
        ASSERT_TRUE(v.clip_ready);
        ASSERT_EQ(v.staff_mi.size(), 1u);
        MeshInstance* st = v.staff_mi[0];
        EXPECT_EQ(st->parent(), v.skel) << "off the hand's follower";
        EXPECT_EQ(v.staff_half, c.half);
        EXPECT_EQ(st->mesh == ModelView::prop_mesh("staff"), c.prop);
        EXPECT_EQ(st->material_override == nullptr, c.prop) << "the prop's own materials show";
        EXPECT_NEAR(st->scale.x * v.model_scale, 1.0, 1e-5);
        // The palm lies 95% of the way to the middle finger's base.
        const Vec3 hand = v.skel->bone_global_rest(v.bone.at("hand_r")).origin;
        const Vec3 mid = v.skel->bone_global_rest(v.bone.at("middle_01_r")).origin;
        EXPECT_LT((v.palm(1) - (hand + (mid - hand) * 0.95f)).length(), 1e-4f);
    }
    // A plain staff fighter keeps the staff on its left hand's follower.
    use({});
    Probe plain;
    plain.build("kapi");
    EXPECT_TRUE(plain.staff_mi.empty());
    ASSERT_EQ(plain.bone_armour["staff"].size(), 1u);
    EXPECT_NE(plain.bone_armour["staff"][0]->parent(), plain.skel);
}

TEST_F(ModelsOnTree, TheStaffSpansClosePalmsAndRunsAlongTheFarHandOtherwise) {
    use({}, {KAPI_RIG});
    ModelView::use_tripo = true;
    Probe v;
    v.build("kapi");
    ASSERT_EQ(v.staff_mi.size(), 1u);
    const float inv = float(1 / v.model_scale);
    const Vec3 chest = v.at("spine_03"), fwd{0, 0, 1}, side{1, 0, 0}, up{0, 1, 0};
    MeshInstance* st = v.staff_mi[0];

    // Palms 0.5 m apart across the chest: centred between them, its slide held to half - 0.29 m.
    v.put_palm(0, chest + (fwd * 0.3f + side * 0.25f) * inv);
    v.put_palm(1, chest + (fwd * 0.3f - side * 0.25f) * inv);
    const Vec3 mid = (v.palm(0) + v.palm(1)) * 0.5f, axis = (v.palm(1) - v.palm(0)).normalized();
    for (double want : {0.0, 5.0, -5.0}) {
        v.staff_slide = want;
        v._drive_staff();
        const double lim = (v.staff_half - 0.29) * inv;
        EXPECT_NEAR(v.staff_slide, std::clamp(want, -lim, lim), 1e-4) << want;
        EXPECT_LT((st->position - (mid + axis * float(v.staff_slide))).length(), 1e-4f) << want;
        EXPECT_GT(dot(st->rotation.rotate(up), axis), 0.9999f);
    }

    // Palms 0.76 m apart: in the left hand, the one farther from the chest, along its palm's width.
    v.staff_slide = 0;
    v.put_palm(0, chest + fwd * (0.75f * inv));
    v.put_palm(1, chest + (fwd * 0.05f - side * 0.3f) * inv);
    v._drive_staff();
    const Transform hl = v.skel->bone_global_pose(v.bone.at("hand_l"));
    EXPECT_LT((st->position - v.palm(0)).length(), 1e-4f);
    EXPECT_GT(dot(st->rotation.rotate(up), hl.rotation.rotate(v.staff_across[0])), 0.9999f);
}

// With the palms straight under the head, a slide s clears it exactly when s <= gap: the slides are
// tried in order and the first that clears is taken, or, when none does, the closest (at gap -0.8
// the slide -0.7 leaves the staff's end 0.1 m inside the head).
TEST_F(ModelsOnTree, AStaffThroughTheHeadSlidesToTheFirstClearSlide) {
    use({}, {KAPI_RIG});
    ModelView::use_tripo = true;
    Probe v;
    v.build("kapi");
    ASSERT_EQ(v.staff_mi.size(), 1u);
    const float inv = float(1 / v.model_scale);
    const Vec3 hd = v.at("Head"), he = v.at("head_end"), hc = (hd + he) * 0.5f, up{0, 1, 0};
    const double r = 0.62 * (he - hd).length() * v.model_scale;   // metres
    struct Case {
        double gap, slide;
    };
    for (const Case& c : {Case{0.1, 0.0}, Case{-0.2, -0.3}, Case{-0.45, -0.55}, Case{-0.62, -0.7}, Case{-0.8, -0.7}}) {
        const double d = c.gap + v.staff_half + r;   // head centre above the staff's centre, metres
        const Vec3 base = hc - up * float(d * inv);
        v.put_palm(0, base - up * (0.1f * inv));
        v.put_palm(1, base + up * (0.1f * inv));
        v.staff_slide = 0;
        v._drive_staff();
        EXPECT_NEAR(v.staff_slide, c.slide * inv, 1e-4) << "gap " << c.gap;
        EXPECT_LT((v.staff_mi[0]->position - (base + up * float(c.slide * inv))).length(), 1e-3f) << "gap " << c.gap;
    }
    // A slide that still clears is kept from frame to frame (the search would take -0.3).
    const Vec3 base = hc - up * float((-0.2 + v.staff_half + r) * inv);
    v.put_palm(0, base - up * (0.1f * inv));
    v.put_palm(1, base + up * (0.1f * inv));
    v.staff_slide = -0.4 * inv;
    v._drive_staff();
    EXPECT_NEAR(v.staff_slide, -0.4 * inv, 1e-6);
}

// Scabbards sit where their item sheathes, in every state: a scabbard prop shifted along the item's
// axis, the katana's saya scaled 0.92 and shifted 0.151 m, a made scabbard without the prop file.
TEST_F(ModelsOnTree, ScabbardPropsSitOnTheSheathedItemByTheirFit) {
    struct Case {
        const char* fid;
        bool tripo;
        std::set<std::string> skip;
        const char* name;   // nullptr: no scabbard
        float scale, shift;
    };
    const Case cases[] = {
        {"mei", true, {}, "prop_bfs_scabbard", 1.f, -0.065f},
        {"mei", true, {"props/bfs_scabbard.glb"}, "scabbard", 1.f, 0.f},
        {"wu", false, {}, "prop_katana_saya", 0.92f, 0.151f},
        {"wu", false, {"props/katana_saya.glb"}, nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fid) + (c.skip.empty() ? "" : " without " + *c.skip.begin()));
        use(c.skip);
        ModelView::use_tripo = c.tripo;
        Probe v;
        v.build(c.fid);
        Fighter f;
        ASSERT_TRUE(f.setup(c.fid, 0));
        f.weapon = WeaponState::sheathed;
        v.sync(f, 1.0 / 60);
        ASSERT_FALSE(v.weapon_mi.empty());
        Node* sb = v.weapon_sheath_of[0];
        if (!c.name) {
            EXPECT_EQ(sb, nullptr);
            EXPECT_TRUE(v.weapon_sheaths.empty());
            continue;
        }
        ASSERT_NE(sb, nullptr);
        EXPECT_EQ(sb->name, c.name);
        EXPECT_EQ(sb->parent(), v.skel);
        const Node* item = v.weapon_mi[0];
        const float inv = float(1 / v.model_scale);
        const Vec3 y = item->rotation.rotate({0, 1, 0});
        EXPECT_LT((sb->position - (item->position + y * (c.shift * inv))).length(), 1e-4f);
        EXPECT_NEAR(sb->scale.x, item->scale.x * c.scale, 1e-5);
        const Quat a = sb->rotation.normalized(), b = item->rotation.normalized();
        EXPECT_GT(std::abs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w), 0.9999f);
        // Drawn, the item leaves for the hand and the scabbard stays.
        const Vec3 at = sb->position;
        f.weapon = WeaponState::drawn;
        v.sync(f, 1.0 / 60);
        EXPECT_TRUE(sb->visible);
        EXPECT_LT((sb->position - at).length(), 0.05f * inv);
    }
}

// zui's gourd hangs by its cord, the cord prop or a thin made one, a quarter metre above the gourd's
// origin; dropped, the floor copy rests on the floor by its own boxes.
TEST_F(ModelsOnTree, TheGourdHangsByItsCordAndItsFloorCopyRestsOnTheFloor) {
    for (bool cord_prop : {true, false}) {
        SCOPED_TRACE(cord_prop ? "cord prop" : "made cord");
        use(cord_prop ? std::set<std::string>{} : std::set<std::string>{"props/gourd_cord.glb"},
            {{"fighters/zui.glb", "fighters/kapi.glb"}});
        Probe v;
        v.build("zui");
        Fighter f;
        ASSERT_TRUE(f.setup("zui", 0));
        f.weapon = WeaponState::sheathed;
        v.sync(f, 1.0 / 60);
        ASSERT_EQ(v.weapon_mi.size(), 1u);
        EXPECT_EQ(v.weapon_mi[0]->name, "prop_gourd");
        EXPECT_FALSE(v.weapon_mi[0]->visible) << "the belt copy stands in while sheathed";
        for (Node* g : {v.weapon_mi[0], v.weapon_floors[0]}) {
            Node* cord = g->find_child("cord", false);
            ASSERT_NE(cord, nullptr);
            EXPECT_EQ(cord->position, Vec3(0, 0.25f, 0));
            auto* line = dynamic_cast<MeshInstance*>(cord->find_child("cord_line", false));
            EXPECT_EQ(line == nullptr, cord_prop);
            if (line) {
                EXPECT_NEAR(line->mesh->aabb().max.y - line->mesh->aabb().min.y, 0.22f, 1e-5);
            }
        }
        f.weapon = WeaponState::dropped;
        f.weapon_x = -0.4;
        v.sync(f, 1.0 / 60);
        Node* fl = v.weapon_floors[0];
        ASSERT_TRUE(fl->visible);
        // On its side, the gourd's box (half width 0.05 m) is what touches the floor.
        EXPECT_NEAR(fl->global_position().y, 0.004f + 0.05f, 1e-4);
        EXPECT_NEAR(fl->global_position().x, -0.4f, 1e-4);
    }
}

// The face box of a loaded model: the head vertices' box centre, 1.06 times its larger side, its
// front and its mid depth, in the model's own frame (the fixture's head box: half width 0.1, depth
// 0.11, from 0.03 below the head bone to the head's end, all scaled with the head's height).
TEST_F(ModelsOnTree, TheFaceBoxMeasuresTheHeadVertices) {
    struct Case {
        const char* fid;
        bool tripo;
        double head_y;   // 0: no box
    };
    for (const Case& c : {Case{"mei", true, 1.6}, Case{"kapi", false, 1.68}, Case{"tai", false, 0}}) {
        SCOPED_TRACE(c.fid);
        use({});
        ModelView::use_tripo = c.tripo;
        Probe v;
        v.build(c.fid);
        const std::vector<double> box = v.face_box();
        if (c.head_y == 0) {
            EXPECT_TRUE(box.empty());
            continue;
        }
        const double k = c.head_y / 1.68, lo = 1.68 * k - 0.03, hi = 2.0 * k;
        const std::vector<double> want = {0, (lo + hi) / 2, 1.06 * std::max(0.2 * k, hi - lo), 0.11 * k, 0};
        ASSERT_EQ(box.size(), 5u);
        for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(box[i], want[i], 1e-5) << i;
    }
}

}  // namespace
}  // namespace velmora
