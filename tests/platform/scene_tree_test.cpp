// The node tree: the added-node notice, end-of-frame frees, transforms, visibility and bone attachments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/camera.h"
#include "platform/render/mesh_instance.h"
#include "platform/render/scene.h"
#include "platform/render/skeleton.h"

namespace velmora {
namespace {

// The subtree a > a1 > a11 is built detached, so its three nodes are reported together when
// add_child joins it, each parent before its child. The node late is reported by itself, because
// its parent is in the tree by then.
TEST(SceneTree, NoticeSeesEveryNodeAddedAnywhereParentsFirst) {
    Scene s;
    std::vector<std::string> seen;
    int id = s.on_node_added([&](Node* n) { seen.push_back(n->name); });
    auto sub = std::make_unique<Node>("a");
    // add returns the new child, so the chained call puts a11 under a1 rather than beside it.
    sub->add<Node>("a1")->add<Node>("a11");
    s.root()->add_child(std::move(sub));
    s.root()->find_child("a1")->add<Node>("late");
    // Nodes built outside the tree are not reported until they join it.
    Node loose("loose");
    loose.add<Node>("loose_child");
    EXPECT_EQ(seen, std::vector<std::string>({"a", "a1", "a11", "late"}));
    s.remove_hook(id);
    s.root()->add<Node>("unseen");
    EXPECT_EQ(seen.size(), 4u);
}

TEST(SceneTree, HookMayAddNodesWhichAreReportedToo) {
    Scene s;
    std::vector<std::string> seen;
    s.on_node_added([&](Node* n) {
        seen.push_back(n->name);
        // The name test ends the recursion: the nested add calls this hook again, with
        // made_by_hook. The push_back stands before the add so that x is recorded ahead of its
        // child.
        if (n->name == "x") n->add<Node>("made_by_hook");
    });
    s.root()->add<Node>("x");
    EXPECT_EQ(seen, std::vector<std::string>({"x", "made_by_hook"}));
}

TEST(SceneTree, QueuedNodesLiveUntilTheFrameEnds) {
    Scene s;
    Node* a = s.root()->add<Node>("a");
    Node* b = a->add<Node>("b");
    b->queue_free();
    a->queue_free();  // parent and child both queued: freed once
    b->queue_free();
    // Still found after three requests, since queueing only marks the node until flush_frees runs.
    EXPECT_NE(s.root()->find_child("b"), nullptr);
    s.flush_frees();
    EXPECT_EQ(s.root()->find_child("a"), nullptr);
    EXPECT_TRUE(s.root()->children().empty());
    // Outside a tree, queue_free frees at once.
    auto loose = std::make_unique<Node>("loose");
    Node* c = loose->add<Node>("c");
    // c dangles after this call, so the check goes through the parent's child list.
    c->queue_free();
    EXPECT_TRUE(loose->children().empty());
}

// remove_child hands ownership to the caller, so the flush must skip a node that was queued before
// it left; freeing it there would leave own dangling and destroy the node twice.
TEST(SceneTree, RemovedQueuedNodeIsNotFreedByTheScene) {
    Scene s;
    Node* a = s.root()->add<Node>("a");
    a->queue_free();
    auto own = s.root()->remove_child(a);
    s.flush_frees();
    ASSERT_TRUE(own);
    EXPECT_EQ(own->name, "a");
    // Its owner may put it back: it is a live node again, which can be queued (and freed) once more.
    Node* back = s.root()->add_child(std::move(own));
    EXPECT_FALSE(back->is_queued_for_deletion());
    back->queue_free();
    s.flush_frees();
    EXPECT_TRUE(s.root()->children().empty());
}

TEST(SceneTree, GlobalTransformsComposeAndInvert) {
    Scene s;
    Node* a = s.root()->add<Node>("a");
    a->position = {1, 0, 0};
    a->rotation = Quat::axis_angle({0, 1, 0}, PI_F / 2);
    a->scale = {2, 2, 2};
    Node* b = a->add<Node>("b");
    b->position = {0, 0, -1};
    // Scale, then turn, then shift: (0, 0, -1) doubles to (0, 0, -2), turns to (-2, 0, 0), and the
    // parent's x of 1 brings it to -1.
    Vec3 g = b->global_position();
    EXPECT_NEAR(g.x, -1.f, 1e-5);  // -Z turned by +90 degrees about Y is -X, doubled
    EXPECT_NEAR(g.z, 0.f, 1e-5);
    // The setter has to undo the parent's transform: (5, 1, 2) less the shift is (4, 1, 2), turned
    // back (-2, 1, 4), halved (-1, 0.5, 2) as the local position.
    b->set_global_position({5, 1, 2});
    Vec3 h = b->global_position();
    EXPECT_NEAR(h.x, 5, 1e-4);
    EXPECT_NEAR(h.y, 1, 1e-4);
    EXPECT_NEAR(h.z, 2, 1e-4);
    EXPECT_EQ(b->path(), "/root/a/b");
}

TEST(SceneTree, VisibilityIsInherited) {
    Scene s;
    Node* a = s.root()->add<Node>("a");
    Node* b = a->add<Node>("b");
    EXPECT_TRUE(b->is_visible_in_tree());
    a->visible = false;
    EXPECT_FALSE(b->is_visible_in_tree());
}

TEST(SceneTree, CameraLooksAtAndProjectsToTheScreenCentre) {
    Scene s;
    auto* cam = s.root()->add<Camera>("cam");
    cam->position = {3, 2, 5};
    cam->look_at({0, 1, 0});
    cam->make_current();
    EXPECT_EQ(s.camera(), cam);
    // The target lies on the view axis, so it lands on the middle of a 1280 by 720 screen at any
    // distance.
    Vec2 c = cam->project({0, 1, 0}, {1280, 720});
    EXPECT_NEAR(c.x, 640, 0.5);
    EXPECT_NEAR(c.y, 360, 0.5);
    // Up in the world is up on the screen (smaller y).
    EXPECT_LT(cam->project({0, 2, 0}, {1280, 720}).y, 360);
    EXPECT_FALSE(cam->is_behind({0, 1, 0}));
    // From the camera at (3, 2, 5) this point is (3, 1, 5) away, exactly opposite to the view
    // direction (-3, -1, -5).
    EXPECT_TRUE(cam->is_behind({6, 3, 10}));
    Vec3 ray = cam->project_ray({640, 360}, {1280, 720});
    Vec3 want = (Vec3{0, 1, 0} - cam->position).normalized();
    EXPECT_NEAR(dot(ray, want), 1.f, 1e-4);
    // The returned owner is dropped, which destroys the camera, so the scene must forget its
    // current camera or keep a dangling pointer.
    s.root()->remove_child(cam);
    EXPECT_EQ(s.camera(), nullptr);
}

TEST(Skeleton, PosesComposeAndAttachmentsFollowTheBone) {
    Scene s;
    auto* sk = s.root()->add<Skeleton>("Skeleton");
    Transform r0, r1;
    r1.origin = {0, 1, 0};
    int root = sk->add_bone("root", -1, r0);
    int arm = sk->add_bone("arm", root, r1);
    EXPECT_EQ(sk->find_bone("arm"), arm);
    EXPECT_EQ(sk->bone_parent(arm), root);
    EXPECT_EQ(sk->bone_children(root), std::vector<int>({arm}));
    sk->set_bone_pose_rotation(root, Quat::axis_angle({0, 0, 1}, PI_F / 2));
    // Turning the root bone 90 degrees about Z carries the arm's offset (0, 1, 0) to (-1, 0, 0);
    // the rest pose checked below ignores that turn.
    Vec3 p = sk->bone_global_pose(arm).origin;
    EXPECT_NEAR(p.x, -1, 1e-5);
    EXPECT_NEAR(p.y, 0, 1e-5);
    EXPECT_NEAR(sk->bone_global_rest(arm).origin.y, 1, 1e-6);
    auto* att = sk->add<BoneAttachment>("hand", "arm");
    s.process(0.0);
    EXPECT_NEAR(att->global_position().x, -1, 1e-5);
    sk->set_bone_name(arm, "left_arm");
    EXPECT_EQ(sk->find_bone("arm"), -1);
    // The attachment refers to its bone by name, so it needs the new one after the rename. It is
    // read after another process call, which moves it to the reset pose.
    att->bone_name = "left_arm";
    sk->reset_bone_poses();
    s.process(0.0);
    EXPECT_NEAR(att->global_position().y, 1, 1e-5);
}

// The two nodes are siblings and the mesh instance does not own the skeleton, so freeing the
// skeleton has to clear the instance's pointer.
TEST(Skeleton, MeshInstancesLetGoOfAFreedSkeleton) {
    Scene s;
    auto* sk = s.root()->add<Skeleton>("Skeleton");
    auto* mi = s.root()->add<MeshInstance>(Mesh::box());
    mi->set_skeleton(sk);
    EXPECT_EQ(mi->skeleton(), sk);
    sk->queue_free();
    s.flush_frees();
    EXPECT_EQ(mi->skeleton(), nullptr);
}

}  // namespace
}  // namespace velmora
