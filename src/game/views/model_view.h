// A fighter shown as a skinned model: the procedural body still builds and poses unseen, and the
// model's skeleton is driven from the same joint angles every frame, with finger curls, motion clips
// from the clip bank (auto-rigged models), bone armour, flex shapes, tints and wear on its materials.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/views/anim_map.h"
#include "game/views/fighter_view.h"
#include "sim/kinds.h"
#include "platform/io/image.h"
#include "platform/render/scene_math.h"

namespace velmora {

class Skeleton;
class Skin;
class Mesh;
struct MoveRecord;
struct PropFit;
struct SurfaceArrays;
class StandardMaterial;
struct ClipRecord;
struct AnimationTrack;
class GltfModel;
class Texture;
class ImmediateMesh;
class ShaderMaterial;

class ModelView : public FighterView {
public:
    ModelView() = default;

    // Class-wide: prefer the auto-rigged models (the director sets it before it makes each view),
    // the style layer switch, and the frame facts the director writes before it syncs the views.
    static inline bool use_tripo = false;
    static inline bool style_layer_on = true;
    static inline double smooth_alpha = -1.0;
    static inline int64_t sim_frame = 0;

    static std::string path_for(std::string_view id);
    static std::string tripo_path(std::string_view id);
    static std::string skin_path(std::string_view id, std::string_view look);
    static bool available(std::string_view id);
    static std::vector<std::pair<std::string, std::string>> skins_for(std::string_view id);
    // The game name of one outside-rig bone name.
    static std::string _mixamo_to_game(std::string_view name);
    static bool _is_garment(std::string_view texture_path);
    static Quat _rot_between(Vec3 a, Vec3 b);
    // The view the director makes for a fighter: a model when one exists and greybox is off.
    static std::unique_ptr<FighterView> make(std::string_view id, bool greybox);

    bool tripo() const override { return tripo_; }
    bool layer_on() const override { return layer_on_; }
    bool grounds_self() const override { return true; }

    void build(const std::string& id) override;
    std::vector<std::string> sync(const Fighter& f, double delta, double team_chi = 0.0) override;
    // The same from a record and, for a held fighter, its grappler (the clip choice reads its grapple).
    std::vector<std::string> sync_with(const Fighter& f, const Fighter* grappler, double delta, double team_chi = 0.0);

    // ---- what the build made (read by tests and tools) ----
    std::string skin;                 // the look key; cleared when it cannot be used
    Node* model = nullptr;
    Skeleton* skel = nullptr;
    std::vector<MeshInstance*> body;
    std::map<std::string, int, std::less<>> bone;
    std::vector<int> parent;
    std::vector<Quat> rest_g, rest_l;
    bool v2 = false;
    std::map<int, Vec3> d_rest;
    std::array<Quat, JOINT_COUNT> align{};
    std::map<int, Quat> align_b;
    double height = 0;
    double model_scale = 1;
    Transform skel_x;
    std::map<int, double> sole;
    Color tint_glow{0, 0, 0, 1};
    std::vector<std::shared_ptr<StandardMaterial>> surf_mats;
    std::vector<Color> base_cols;
    std::map<MeshInstance*, std::map<std::string, int>> flex_idx;
    std::map<std::string, std::vector<MeshInstance*>> bone_armour;
    std::string path;                 // the file the model came from

    // Hands: slot 0 the model's right hand (the lead arm's), 1 the left.
    struct Slot {
        int hand = 0, idx = 0;
    };
    std::map<int, Slot> finger, meta;
    // Measured on auto-rigged hands: finger hinges, metacarpal (curl axis, spread axis, sign) and the
    // rest spread (axis, angle) of the index, ring and little fingers, all in the bones' rest frames.
    std::map<int, Vec3> finger_ax;
    struct MetaAxes {
        Vec3 curl, spread;
        float sign = 1;
    };
    std::map<int, MetaAxes> meta_ax;
    std::map<int, std::pair<Vec3, double>> finger_spread;
    Vec3 _bone_dir(int b) const;
    void _setup_finger_axes();
    std::array<Hand, 2> hand_eff{Hand::fist, Hand::fist};
    std::array<std::array<double, 5>, 2> curl{};
    std::array<std::array<double, 5>, 2> curl_m{};
    std::array<double, 2> finger_gap{0.75, 0.75};

    // ---- the clip player (auto-rigged models) ----
    std::vector<int> tr_idx, tr_parent;
    std::vector<Quat> tr_rest;
    int tr_hip = -1;
    double tr_hip_h = 1.0;
    std::string tr_cur;
    double tr_time = 0;
    ClipKey tr_key;
    int64_t tr_move_frame = -1;
    double tr_fade = 1, tr_fade_rate = 10;
    std::map<int, Quat> tr_prev, tr_out;
    double tr_t_prev = 0, tr_t_now = 0;
    int64_t tr_pf = -1;
    Vec3 tr_hip_off, tr_hip_from;
    bool clip_ready = false;          // the retarget tables were made

    std::map<int, Quat> clip_rot;
    std::map<int, double> clip_bw;
    double clip_w = 0;
    bool clip_body = false, clip_lying = false, air_tumble = false;
    double layer_yaw = 0;

    // ---- finer rigs, correctives, faces, springs (model_rig.cpp) ----
    bool v3 = false, tface = false;
    std::set<int> face_bones;
    double face_d = 0.058;
    std::map<int, double> corr_len;
    std::map<int, Vec3> pos_rest, fpos;
    std::set<int> drove;
    uint32_t blink_seed = 0;
    double next_blink = 1.5, blink_t = -1;
    struct Spring {
        double x = 0, v = 0;
    };
    std::map<std::string, Spring, std::less<>> v2s;
    double breath_w = 0;
    struct Chain {
        std::string kind;
        std::vector<int> bones;
        std::vector<double> len;
        std::vector<Vec3> dloc, p, v;
        bool init = false;
    };
    std::vector<Chain> px;
    MeshInstance* mouth_decal = nullptr;   // the dark mouth that shows when the jaw opens

    // Which special bones the model has and which of them no drive moved (a diagnostic).
    struct RigReport {
        int bones = 0;
        bool v3 = false;
        std::vector<std::string> undriven;
        int face = 0, corr = 0, meta = 0, phys = 0;
        bool tface = false;
    };
    RigReport rig_report() const;
    // Substeps of a spring step of delta seconds: at most 8 ms each.
    static int spring_steps(double delta);
    double _spr(std::string_view key, double target, double delta, double w = 16.0, double z = 0.85);
    struct FaceSignals {
        double kiai = 0, hurt = 0, guard = 0, smirk = 0, droop = 0;
    };
    FaceSignals _face_signals(const Fighter* f) const;
    // The staff's clearance from a head sphere: negative when it cuts the head.
    static double _staff_clear(Vec3 c, Vec3 ax, double half, Vec3 hc, double hr);
    static Vec3 _push_out(Vec3 p, Vec3 a, Vec3 b, double r);

    // ---- garment colours (model_palette.cpp) ----
    // A garment picture recoloured to the hue (or to a forced colour), its light and dark kept;
    // pictures wider than 256 are recoloured at 256 x 256. Cached for the run.
    static std::shared_ptr<Texture> _alt_texture(const std::shared_ptr<Texture>& tex, double hue, std::optional<Rgb> force);

    // ---- topknot (model_topknot.cpp) ----
    // Pulls a floating bun down onto the scalp; returns how far it moved (skeleton units).
    double _seat_topknot();
    double topknot_shift = 0;

    // ---- painted faces (model_face.cpp) ----
    static constexpr double FACE_FADE = 0.07;
    // The face pictures' key: the auto-rigged file's name (zhan2 wears zhan's), or the id and the look.
    static std::string face_key(std::string_view id, std::string_view look = "");
    // Picture coordinates of a head vertex from the front, in a face box (cx, cy, size, zmax, zmid).
    static Vec2 face_uv(Vec3 p, Vec3 n, const std::array<double, 5>& box);
    std::shared_ptr<ShaderMaterial> fx_face_mat;
    std::shared_ptr<StandardMaterial> face_base;
    std::map<std::string, std::shared_ptr<Texture>> face_tex;
    std::string face_now, face_to;
    double face_t = 1;
    std::string _face_pick(const Fighter* f, double delta);
    // Every skinned surface's vertices in the model's own frame, with which of them the head (or a
    // face bone) carries most: mesh, surface, its arrays, positions, normals, head flags.
    using HeadVertsFn = std::function<void(MeshInstance*, int, const SurfaceArrays&, const std::vector<Vec3>&,
                                           const std::vector<Vec3>&, const std::vector<bool>&)>;
    void _head_verts(const HeadVertsFn& fn) const;
    // A diagnostic for making face box entries: [cx, cy, size, zmax, zmid] of the head vertices,
    // empty with fewer than 20 of them.
    std::vector<double> face_box() const;
    void _face_paint_tick(const Fighter* f, double delta);

    // ---- generated eyes (model_eyes.cpp) ----
    static Image _eye_tex(Rgb iris);
    std::vector<MeshInstance*> eyeballs;

    // ---- walking legs of plain models (model_walk.cpp) ----
    static constexpr const char* ANIMS = "assets/anims/kungfu_anims.glb";
    static constexpr double WALK_SPEED = 1.25;
    std::string walk_clip;            // the walk clip playing, "" for none
    double walk_time = 0, walk_speed = 1;
    void _clip_tick(const Fighter& f, double delta);

    // ---- aim (model_aim.cpp) ----
    // The head's world point, which the director hands the foe's view as its aim target.
    Vec3 head_world() const;
    std::optional<Vec3> look_target;
    double aim_w = 0, aim_body = 0, aim_yaw = 0, aim_pitch = 0;
    void _aim(const Fighter& f, double delta);
    void _turn_bone(const char* bn, Vec3 axis_world, double ang);
    Vec3 _bone_fwd(const char* bn) const;
    double _yaw_err(const char* bn) const;

    // ---- the staff between the palms of auto-rigged models (model_staff.cpp) ----
    static constexpr double STAFF_TWO_HAND = 0.7;   // metres: the widest palm gap both hands hold at
    std::vector<MeshInstance*> staff_mi;
    std::array<Vec3, 2> staff_palm{};                                  // left, right: hand rest frames
    std::array<Vec3, 2> staff_across{Vec3{0, 1, 0}, Vec3{0, 1, 0}};   // index base toward pinky base
    double staff_slide = 0, staff_half = 0.85;
    void _seat_staff();
    void _drive_staff();

    // ---- hand props (model_props.cpp) ----
    struct PropItem {
        std::string kind, side;
        MeshInstance* mi = nullptr;
    };
    std::vector<PropItem> prop_items;
    // The first mesh of a prop file, cached for the run (a missing prop too).
    static std::shared_ptr<Mesh> prop_mesh(const std::string& name);
    // Forgets the run's prop meshes and face boxes, for tests that switch asset trees.
    static void reset_caches();
    void _setup_props();
    void _drive_props();
    // A shade's headgear over its borrowed body.
    Node* head_prop = nullptr;
    void _shade_head_prop();

    // ---- weapons (model_weapon.cpp) ----
    static std::string prop_path(std::string_view name);
    std::vector<Node*> weapon_mi, weapon_floors;
    std::vector<Node*> weapon_sheath_of, weapon_sheaths;   // per item its scabbard or none; those made
    std::string weapon_shown;
    std::array<bool, 2> weapon_hold{false, false};
    void _drive_weapon(WeaponState state, double floor_x);
    // The lowest height of a node's meshes' boxes, its tree composed from the basis down.
    static float _lowest(const Node* n, const Mat4& basis);

    // ---- strike trail and smear windows, the behind-throw carry (model_strike.cpp) ----
    static constexpr double STRIKE_HOLD = 0.12;
    std::string strike_name, strike_move;
    int64_t strike_frame = -1;
    // The move frames a strike shows its trail point and its smear on.
    static bool trail_window(const MoveRecord& m, int64_t frame);
    static bool smear_window(const MoveRecord& m, int64_t frame);
    static bool shows_trail(const MoveRecord& m);
    // Picks the leading limb end among candidates (name, reach): the last one holds within STRIKE_HOLD.
    std::string _pick_strike(const std::vector<std::pair<std::string, double>>& reach, const MoveRecord& m,
                             int64_t frame);
    // The ribbon behind a strike's limb end: up to 7 samples of (inner, outer) world points.
    std::vector<std::pair<Vec3, Vec3>> smear_hist;
    bool smear_on = false;
    std::string smear_key;
    MeshInstance* smear_mi = nullptr;
    void _smear_push(Vec3 inner, Vec3 outer);
    void _smear_tick(const Fighter& f);
    // The limb end (and its base bone) a plain model's strike leads with.
    static std::pair<const char*, const char*> _limb_end(const MoveRecord& m);
    // The carry's share of the way (eased) and its lift at u of the throw's last frames.
    static std::pair<double, double> carry_at(double u);
    // Where the held victim's model is carried over the thrower's back: (x, height), or none.
    static std::optional<std::pair<double, double>> carry_over(const Fighter& victim, const Fighter& holder);

    // One frame of the clip player, from a request already picked (tests drive it directly).
    void _tripo_play(const ClipRequest& req, const Fighter& f, double delta);
    void _drive(double delta, const Fighter* f = nullptr);
    void _ground(double y);

private:
    static std::map<std::string, std::shared_ptr<Mesh>>& prop_cache_();
    bool tripo_ = false;
    struct WalkClip {
        std::vector<std::pair<int, const AnimationTrack*>> tracks;
        float length = 1;
    };
    std::map<std::string, WalkClip> walk_clips_;
    std::shared_ptr<const GltfModel> walk_file_;
    void _setup_clips();
    Quat _skel_world_rot() const;
    void _tripo_after_drive();
    void _apply_palette();
    void _fix_eyes();
    void _setup_face_paint();
    std::shared_ptr<ImmediateMesh> smear_mesh_;
    int weapon_ready_ = -1;
    std::vector<std::string> weapon_props_;
    int fwd_sign_ = 0;
    Vec3 swing_dir_{0, 1, 0}, swing_pt_;
    bool _weapon_ready();
    Node* _weapon_node(size_t i, Node* under);
    std::vector<std::pair<float, float>> sheath_fit_;   // per item: its scabbard's scale and shift (m)
    Node* _prop_node(const std::string& prop, Node* under);
    Node* _scabbard_node(size_t i);
    // Along the hand, toward the index side, the palm normal, the grip centre, the hand bone.
    std::array<Vec3, 5> _hand_frame(const char* side) const;
    Mat4 _pole_xf(const PropFit& fit, float half);
    bool layer_on_ = true;
    std::vector<Quat> g_;   // the drive's working orientations, one per bone

    void _collect_meshes(Node* n);
    void _apply_tint(Color mul, Color glow);
    void _rename_mixamo();
    void _rest_data();
    void _bone_armour(const std::string& id);
    void _attach(const std::string& bone_name, std::shared_ptr<Mesh> mesh, Vec3 offset, const std::string& zone, Color col);
    void _slots();
    void _setup_tripo();
    void _tripo_tick(const Fighter& f, const Fighter* grappler, double delta);
    void _tr_sample(const ClipRecord& c);
    void _style_layer(const Fighter& f);
    void _layer_w(const char* const* names, size_t n, double w);
    void _hands(const Fighter& f, double delta);
    void _materials(const Fighter& f);
    void _armour_flex();
    void _hips_after();
    void _want_v2(std::vector<std::optional<Quat>>& want, std::map<int, Quat>& extra, double delta, const Fighter* f);
    double _limb_v2(std::vector<std::optional<Quat>>& want, const std::array<Joint, 3>& jns,
                    const std::array<std::array<double, 3>, 3>& rolls);
    void _setup_v3(const std::string& id);
    void _setup_tripo_face(const std::string& id);
    void _build_mouth_decal();
    void _corr_drive();
    void _face_drive(std::map<int, Quat>& extra, double delta, const Fighter* f);
    void _loff(const char* bn, Vec3 v);
    void _phys(double delta);
    void _trail(const Fighter& f);
    Vec3 _bone_local(int bi) const;
};

}  // namespace velmora
