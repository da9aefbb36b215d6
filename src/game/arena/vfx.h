// The effects layer: short-lived hit and move effects (glowing pieces animated on real time, one-shot
// particle bursts), the effects of every fight event, and the views of flying projectiles. One node at
// the world origin, made once by the director and kept for the run. It only ever reads the match.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/arena/arena_service.h"
#include "game/arena/vfx_recipes.h"
#include "platform/render/scene_math.h"
#include "sim/rng.h"

namespace velmora {

class App;
class Fighter;
class Mesh;
class MeshInstance;
class Particles;
class StandardMaterial;
class Texture;

class Vfx : public VfxService {
public:
    static constexpr int MAX_PIECES = 90;
    static constexpr int MAX_EMITTERS = 36;
    static constexpr int MAX_PROJ_VIEWS = 8;
    static constexpr Color GOLD{1.0f, 0.82f, 0.25f};
    static constexpr Color SAND{0.8f, 0.74f, 0.62f};
    static constexpr Color DUST{0.72f, 0.64f, 0.52f};
    static constexpr Vec3 UP{0.f, 1.f, 0.f};
    // Glows draw after the blended smoke and dust of the same moment, so a puff never dims a flash.
    static constexpr int ADD_PRIORITY = 1;

    enum class Kind : uint8_t { grow, spin, rise, swipe, fly, drop, hold, other };

    // Parameters of a piece's animation kind.
    struct PieceData {
        double s0 = 1.0, s1 = 1.0;   // grow, spin
        double rate = 0.0;           // spin, radians per second
        double a0 = 0.0, a1 = 0.0;   // swipe, radians about z
        Vec3 v;                      // fly, metres per second
        double y0 = 0.0, y1 = 0.0;   // drop
        bool landed = false;         // drop
    };

    // One live piece: a pooled mesh instance animated by the layer.
    struct Piece {
        MeshInstance* node = nullptr;
        int slot = -1;
        double t = 0.0;
        double life = 1.0;
        Kind kind = Kind::hold;
        PieceData data;
    };

    // One projectile view (pooled, never freed).
    struct ProjView {
        Node* n = nullptr;
        MeshInstance* core = nullptr;
        MeshInstance* spr = nullptr;
        Particles* trail = nullptr;
        int64_t side = 0;
        double x = 0.0, y = 1.0;
        std::string el;
        bool seen = false;
        double big = 1.0;
        double age = 0.0;
        Node* prop = nullptr;
        double spr_angle = 0.0, prop_angle = 0.0;
        int dir = 1;
    };

    // Plays through app (its clocks and time scale); app must outlive the layer's use of it.
    explicit Vfx(App& app);
    ~Vfx() override;

    // ---- the director's interface ----
    void on_event(const FightEvent& e, const Match* m) override;
    void play(const std::string& name, int phase, Vec3 pos, int dir, Color col, bool big = false) override;
    void _part(const std::string& name, Vec3 pos, int dir, Color col, bool big = false) override;
    void _flare(const std::string& tex, Vec3 pos, Color col, double size, double life, double s0, double s1,
                double a) override;
    void sync(const std::vector<Entity>& ents, const Match* m, double delta) override;
    void clear_projs() override;
    std::vector<MaterialPtr> warm_materials() override;

    // ---- spawn operations ----
    std::shared_ptr<Mesh> _quad(double w, double h);
    // A glow mesh instance at pos, not yet a piece (register it with _add).
    MeshInstance* _mesh(const std::shared_ptr<Mesh>& mesh, Vec3 pos, Color col, double a = 0.8);
    MeshInstance* _flare_piece(const std::string& tex, Vec3 pos, Color col, double size, double life, double s0,
                               double s1, double a = 1.0, bool additive = true);
    MeshInstance* _slash(const std::string& tex, Vec3 pos, Color col, double w, double h, int dir, double life,
                         double a0, double a1);
    MeshInstance* _floor_ring(Vec3 pos, Color col, double size, double life, const std::string& tex = "fx_dust_ring");
    MeshInstance* _spin(const std::string& tex, Vec3 pos, Color col, double size, double life, double s0, double s1,
                        double rate);
    void _add(MeshInstance* node, Kind kind, double life, const PieceData& data);
    void _add(MeshInstance* node, Kind kind, double life) { _add(node, kind, life, PieceData()); }
    // One-shot bursts; false when the cap dropped it.
    bool _particles(Vec3 pos, Color col, int amount, double speed, const std::shared_ptr<Mesh>& mesh, Vec3 gravity,
                    double life = 0.6, double spread = 180.0, Vec3 dir = UP);
    bool _tparticles(Vec3 pos, Color col, const std::string& tex, int amount, double speed, double size,
                     Vec3 gravity, double life = 0.6, double spread = 180.0, Vec3 dir = UP, bool additive = true);
    void _fade(MeshInstance* node, double a);
    std::shared_ptr<Texture> _tex(const std::string& name);

    // ---- recipes and impacts ----
    void impact(Vec3 pos, Color col, const std::string& tier, int dir = 0, bool counter = false);
    void _proj_charge(Vec3 pos, const std::string& el, bool sup, int64_t frames);

    // ---- state the tests and the benchmark read ----
    std::vector<Piece> pieces;     // oldest first
    int emitters = 0;              // live bursts
    bool pending_counter = false;
    std::array<bool, 2> fizzles = {false, false};   // per side: its projectile fizzled
    std::array<double, 2> peak = {0.0, 0.0};
    std::vector<ProjView*> active;  // projectile views in activation order
    std::vector<ProjView*> pool;    // idle views, reused last-in first-out
    // The last burst spawned (by either operation), for the tests: what was asked of it.
    struct BurstInfo {
        std::string tex;            // "" for a mesh burst
        int amount = 0;
        double speed = 0.0, size = 0.0, life = 0.0, spread = 0.0;
        Vec3 pos, gravity, dir;
        Color col;
        bool additive = true;
    };
    std::vector<BurstInfo> burst_log;   // filled only while log_bursts is set
    bool log_bursts = false;
    // Textures looked up on disk, in order (a missing file is looked up once).
    std::vector<std::string> tex_lookups;
    int views_made() const { return int(views_.size()); }
    // A slot's base alpha ("a0"), for the tests.
    double base_alpha(const MeshInstance* node) const;
    // Every burst slot made so far, live or idle (never more than MAX_EMITTERS).
    int burst_slots() const { return int(bursts_.size()); }
    int piece_slots() const { return int(slots_.size()); }
    // The texture name a piece shows ("" for a glow mesh).
    const std::string& tex_of(const MeshInstance* node) const;

    void process(double delta) override;
    // The per-frame animation with a real-time step (what process() runs).
    void _animate(double real);
    // The burst timers on real seconds.
    void _tick_bursts(double real);

    // The trail texture and the sprite's spin (radians per second) of a projectile's element.
    static const std::string& proj_trail(std::string_view el);
    static double proj_spin(std::string_view el);

    static double ease(double x, double c);
    static Color lighten(Color c, double f);
    static Color element_color(std::string_view el);

private:
    struct Slot {
        MeshInstance* node = nullptr;
        std::shared_ptr<StandardMaterial> mat;
        double a0 = 0.8;
        Vec3 base_scale{1, 1, 1};
        Vec3 euler;              // rotation as angles about z, then x, then y
        uint32_t fx_layers = 1;  // the layers the node took when it joined (the shader keeper may move it)
        bool family = true;      // glow or textured: fading applies
        std::string tex;         // the texture name, "" for a glow
        bool in_use = false;
    };
    struct Burst {
        Particles* node = nullptr;
        std::shared_ptr<StandardMaterial> mat;
        double left = 0.0;   // real seconds until it is freed
        bool live = false;
    };

    int _take_slot();
    void _release(int slot);
    Slot& _slot_of(const MeshInstance* node);
    const Slot* _find_slot(const MeshInstance* node) const;
    MeshInstance* _textured_quad(const std::string& tex, Vec3 pos, Color col, double w, double h, bool additive,
                                 double alpha, bool billboard, double a0);
    void _set_euler(Slot& s, Vec3 euler);
    Burst* _take_burst();
    void _glow_material(StandardMaterial& m, Color col, double a) const;
    void _tex_material(StandardMaterial& m, Color col, const std::string& tex, bool additive, bool particle,
                       double a);
    // A primitive mesh made once per run under its key; no piece ever changes its mesh.
    template <class Make>
    std::shared_ptr<Mesh> _prim(std::string_view key, Make make) {
        if (auto it = meshes_.find(key); it != meshes_.end()) return it->second;
        auto m = make();
        meshes_.emplace(std::string(key), m);
        return m;
    }

    // events
    Color _own(const Match* m, int64_t side) const;
    Vec3 _point(const FightEvent& e, const Match* m, int64_t side) const;
    void _dust(Vec3 pos, int amount, double speed, double size, Vec3 gravity, double life, double spread,
               Vec3 dir = UP);

    // projectile views
    ProjView* _new_view();
    void _setup_view(ProjView& v, const std::string& el, double big, int dir);
    void _attach_prop(ProjView& v, const std::string& name);
    void _end_view(ProjView& v);
    void _idle_view(ProjView& v);
    void _landing(const Match& m);
    struct ElementMats {
        std::shared_ptr<StandardMaterial> sprite, core, trail;
    };
    const ElementMats& _element_mats(const std::string& el);

    App* app_;
    Rng rng_;
    std::vector<Slot> slots_;
    std::vector<int> free_slots_;
    std::vector<Burst> bursts_;
    std::map<std::string, std::shared_ptr<Texture>> tex_;
    std::map<std::string, std::shared_ptr<Mesh>, std::less<>> meshes_;
    std::map<std::string, ElementMats> element_mats_;
    std::vector<std::unique_ptr<ProjView>> views_;
    std::vector<const Entity*> projs_;   // this frame's projectile entities (kept to reuse its storage)
};

}  // namespace velmora
