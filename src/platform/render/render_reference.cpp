// The reference scene: every feature of the renderer in one view (the render driver, its tests, the benchmark).
#include "platform/render/render_reference.h"

#include <cmath>
#include <functional>

#include "platform/app/app.h"
#include "platform/render/camera.h"
#include "platform/ui/font.h"
#include "platform/render/gltf_model.h"
#include "platform/render/light.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_immediate.h"
#include "platform/render/mesh_instance.h"
#include "platform/render/particles.h"
#include "platform/render/shader.h"
#include "platform/render/skeleton.h"
#include "platform/render/texture.h"

#ifndef VELMORA_TREE_DIR
// Fallback for a build that does not set the tree's directory. The model path then starts at the
// working directory, so the fixture is found only when the program runs from the root of the tree.
#define VELMORA_TREE_DIR "."
#endif

namespace velmora {

// Joins text and does not look at the disk. A path with no model behind it shows up later, when
// build_reference_scene() cannot load it and leaves model_loaded false.
std::string reference_model_path() { return std::string(VELMORA_TREE_DIR) + "/tests/data/skinned_test.glb"; }

// Each call makes a new material, so a caller can change blend, cull or textures on the result
// without touching other pieces. Pieces share a look only by passing the same pointer, as the
// pillars do with `stone`.
static std::shared_ptr<StandardMaterial> mat(Color c, float rough = 0.8f, float metal = 0.f) {
    auto m = std::make_shared<StandardMaterial>();
    m->albedo = c;
    m->roughness = rough;
    m->metallic = metal;
    return m;
}

// The returned pointer is a plain one for further set-up; the node belongs to `parent`. A null `m`
// leaves the override empty, so the mesh draws with the materials its own surfaces carry, as the
// merged boxes and the strip do.
static MeshInstance* put(Node* parent, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> m, Vec3 pos, const char* name) {
    auto* mi = parent->add<MeshInstance>(std::move(mesh), name);
    mi->material_override = std::move(m);
    mi->position = pos;
    return mi;
}

ReferenceScene build_reference_scene(App& app, const std::string& model_path) {
    ReferenceScene out;
    Scene& scene = app.scene();
    // The pieces hang under this one node, but the environment, the canvas size and the two
    // callbacks are set on the scene and the app, so removing the node does not undo those.
    Node* root = scene.root()->add<Node>("reference");

    Environment& env = scene.environment;
    env.background = Environment::Background::Sky;
    env.sky = Environment::Sky::Gradient;
    env.sky_top = {0.22f, 0.38f, 0.66f};
    env.sky_horizon = {0.78f, 0.74f, 0.7f};
    env.ground_horizon = {0.6f, 0.56f, 0.5f};
    env.ground_bottom = {0.2f, 0.17f, 0.14f};
    env.ambient_energy = 0.6f;
    env.fog_enabled = true;
    env.fog_color = {0.72f, 0.72f, 0.76f};
    env.fog_density = 0.035f;
    env.glow_enabled = true;
    env.glow_intensity = 0.7f;
    env.glow_threshold = 1.0f;
    env.tonemap = Environment::Tonemap::Filmic;
    env.exposure = 1.1f;

    auto* cam = root->add<Camera>("camera");
    cam->fov = 55.f;
    cam->position = {0.f, 2.6f, 8.5f};
    // Aims from the position set just above, so the order matters. The view drops 1.6 over a
    // distance of 8.5, about 11 degrees downwards.
    cam->look_at({0.f, 1.0f, 0.f});
    cam->make_current();

    auto* sun = root->add<DirectionalLight>("sun");
    sun->color = {1.f, 0.96f, 0.88f};
    sun->energy = 2.2f;
    sun->shadow_enabled = true;
    sun->shadow_max_distance = 24.f;
    sun->shadow_size = 1024;  // 2.3 cm texels over the stage: plenty, and a quarter of the fill
    sun->position = {0, 10, 0};
    // The position only gives look_at() a starting point. The resulting direction is (-3, -10,
    // -2), a steep light whose shadows fall to the left and away from the camera.
    sun->look_at({-3.f, 0.f, -2.f});

    // The two lanterns reach 5 units from x = -3.2 and x = 3.4, so their ranges overlap roughly
    // between x = -1.6 and 1.8 and pieces in the middle can be lit by both.
    auto* warm = root->add<OmniLight>("lantern_warm");
    warm->color = {1.f, 0.55f, 0.2f};
    warm->energy = 3.f;
    warm->range = 5.f;
    warm->position = {-3.2f, 1.2f, 1.5f};
    auto* cold = root->add<OmniLight>("lantern_cold");
    cold->color = {0.3f, 0.5f, 1.f};
    cold->energy = 3.f;
    cold->range = 5.f;
    cold->position = {3.4f, 1.0f, 1.8f};

    // Floor: a checker texture from an image.
    Image checker(64, 64);
    // Integer division groups the pixels into squares of 8, eight to a side. Pixel (8, 0) gives 1
    // + 0, odd, the light colour; (8, 8) gives 1 + 1, even, the dark one.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            checker.set_pixel(x, y, ((x / 8 + y / 8) % 2) ? Color{0.62f, 0.6f, 0.56f} : Color{0.5f, 0.48f, 0.45f});
    auto floor_mat = mat({1, 1, 1}, 0.9f);
    floor_mat->albedo_texture = Texture::from_image(checker);
    floor_mat->uv1_scale = {6, 6, 1};
    // The floor only receives shadows: casting them would fill the whole map for nothing.
    put(root, Mesh::plane({40, 40}), floor_mat, {0, 0, 0}, "floor")->cast_shadow = false;

    // Every primitive in a row, lit and shadowed.
    const float y = 0.5f;
    // Pieces centred on their origin are raised by half their height to rest on the floor: 0.45
    // for this 0.9 box, 0.6 for the 1.2 capsule.
    put(root, Mesh::box({0.9f, 0.9f, 0.9f}), mat({0.8f, 0.3f, 0.25f}), {-4.5f, 0.45f, 0}, "box");
    put(root, Mesh::sphere(0.5f, 1.f), mat({0.9f, 0.85f, 0.8f}, 0.25f, 1.f), {-3.3f, y, 0}, "sphere");
    // Unlike the rest of the row, this piece has its origin at floor level instead of half a
    // height above it.
    put(root, Mesh::sphere(0.5f, 1.f, 32, 8, true), mat({0.3f, 0.7f, 0.4f}), {-2.1f, 0, 0}, "hemisphere");
    put(root, Mesh::capsule(0.3f, 1.2f), mat({0.85f, 0.7f, 0.3f}, 0.5f), {-1.0f, 0.6f, 0}, "capsule");
    put(root, Mesh::cylinder(0.35f, 0.35f, 1.f), mat({0.4f, 0.45f, 0.8f}), {0.1f, 0.5f, 0}, "cylinder");
    put(root, Mesh::cylinder(0.f, 0.45f, 1.f), mat({0.7f, 0.4f, 0.7f}), {1.2f, 0.5f, 0}, "cone");
    auto* torus = put(root, Mesh::torus(0.25f, 0.5f), mat({0.9f, 0.6f, 0.2f}, 0.3f, 0.8f), {2.3f, 0.5f, 0}, "torus");
    torus->rotation = Quat::euler({1.2f, 0.3f, 0});
    put(root, Mesh::prism({0.9f, 0.9f, 0.9f}), mat({0.5f, 0.75f, 0.75f}), {3.4f, 0.45f, 0}, "prism");
    put(root, Mesh::quad({0.8f, 0.8f}), mat({0.95f, 0.95f, 0.6f}), {4.5f, 0.5f, 0}, "quad");

    // Transparent, additive, unshaded and billboard materials.
    auto glass = mat({0.4f, 0.7f, 1.f, 0.45f}, 0.1f);
    glass->transparency = Transparency::Alpha;
    put(root, Mesh::sphere(0.45f, 0.9f), glass, {-2.6f, 0.6f, 1.8f}, "glass");
    auto glow = mat({1.f, 0.5f, 0.1f, 0.8f});
    glow->unshaded = true;
    glow->blend = BlendMode::Add;
    glow->emission_enabled = true;
    glow->emission = {1.f, 0.6f, 0.2f};
    glow->emission_energy = 2.5f;
    glow->cull = CullMode::Disabled;
    auto* ring = put(root, Mesh::torus(0.55f, 0.65f), glow, {0.f, 1.9f, -1.f}, "additive_ring");
    // A quarter turn about X (pi / 2) carries the ring's own Y axis onto Z, the axis the camera
    // mostly looks along.
    ring->rotation = Quat::euler({1.5708f, 0, 0});
    auto flat = mat({0.1f, 0.9f, 0.3f});
    flat->unshaded = true;
    put(root, Mesh::box({0.5f, 0.5f, 0.5f}), flat, {2.6f, 0.25f, 1.9f}, "unshaded_box");
    auto board = mat({1.f, 1.f, 1.f});
    board->unshaded = true;
    board->billboard = Billboard::Enabled;
    board->albedo_texture = Texture::from_image(checker);
    board->cull = CullMode::Disabled;
    put(root, Mesh::quad({0.7f, 0.7f}), board, {3.9f, 1.9f, -0.5f}, "billboard");

    // A custom shader animated by the renderer's time.
    auto sh = std::make_shared<Shader>(
        "uniform vec4 tint;\nuniform float speed;\n",
        "VERTEX += NORMAL * (0.05 * sin(TIME * speed + VERTEX.y * 6.0));",
        "float w = 0.5 + 0.5 * sin(TIME * speed + UV.x * 12.0);\n"
        "ALBEDO = mix(tint.rgb, vec3(1.0, 0.9, 0.3), w);\nROUGHNESS = 0.4;\nEMISSION = ALBEDO * 0.3 * w;");
    // Parameters are matched by name, so "tint" and "speed" must stay equal to the uniforms
    // declared in the shader text. With speed 3 the pulse repeats about every 2.1 seconds of
    // renderer time, and the surface moves at most 0.05 along its normals.
    auto custom = std::make_shared<ShaderMaterial>(sh);
    custom->set_param("tint", Color{0.2f, 0.3f, 0.9f});
    custom->set_param("speed", 3.f);
    put(root, Mesh::sphere(0.5f, 1.f), custom, {-1.4f, 1.9f, -1.2f}, "custom_shader");

    // Far pillars show the fog.
    auto stone = mat({0.55f, 0.5f, 0.45f});
    // Odd pillars stand 6 units further back: i = 0 lands at x = -7.5, z = -14 and i = 1 at x =
    // -4.5, z = -20. The two depths let the fog be compared.
    for (int i = 0; i < 6; ++i)
        put(root, Mesh::box({1.f, 4.f, 1.f}), stone, {-7.5f + i * 3.f, 2.f, -14.f - (i % 2) * 6.f}, "pillar");

    // Static geometry merged by material, from builder-made pieces.
    {
        // A scratch parent outside the scene: it and its two boxes are destroyed at the end of the
        // block, and they are not in the node count. Only the merged mesh goes on.
        Node tmp;
        auto* a = tmp.add<MeshInstance>(Mesh::box({0.3f, 0.3f, 0.3f}));
        a->material_override = stone;
        a->position = {0, 0.15f, 0};
        auto* b = tmp.add<MeshInstance>(Mesh::box({0.3f, 0.3f, 0.3f}));
        b->material_override = stone;
        b->position = {0.35f, 0.15f, 0.1f};
        auto merged = merge_static_meshes(&tmp, Mat4());
        put(root, merged, nullptr, {-4.3f, 0, 2.2f}, "merged_static");
    }

    // Immediate triangle strip with vertex colours.
    auto strip = std::make_shared<ImmediateMesh>();
    auto strip_mat = mat({1, 1, 1});
    strip_mat->vertex_color_use_as_albedo = true;
    strip_mat->unshaded = true;
    strip_mat->cull = CullMode::Disabled;
    strip->surface_begin(PrimitiveType::TriangleStrip, strip_mat);
    // The bound is inclusive so that t reaches 1 and the strip ends at x = 1.5. Thirteen steps of
    // two vertices give 26 vertices, hence 24 triangles.
    for (int i = 0; i <= 12; ++i) {
        float t = i / 12.f;
        // Set before the vertices it colours; one call serves both the lower and the upper vertex
        // of the step.
        strip->surface_set_color({t, 0.3f, 1.f - t});
        strip->surface_add_vertex({-1.5f + t * 3.f, 2.9f + 0.1f * std::sin(t * 6.28f), -2.5f});
        strip->surface_add_vertex({-1.5f + t * 3.f, 3.1f + 0.1f * std::sin(t * 6.28f), -2.5f});
    }
    strip->surface_end();
    put(root, strip, nullptr, {0, 0, 0}, "strip");

    // A one-shot spark burst.
    auto* sparks = root->add<Particles>("sparks");
    sparks->amount = 48;
    // Longer than the two seconds between restarts, so a burst has not run its full life when the
    // next one is due.
    sparks->lifetime = 2.5f;
    sparks->one_shot = true;
    sparks->explosiveness = 1.f;
    sparks->spread = 70.f;
    sparks->velocity_min = 1.5f;
    sparks->velocity_max = 3.f;
    sparks->gravity = {0, -3.f, 0};
    sparks->damping_min = sparks->damping_max = 0.8f;
    sparks->quad_size = {0.12f, 0.12f};
    sparks->color_ramp = {{0.f, {1.f, 0.9f, 0.4f, 1.f}}, {1.f, {1.f, 0.2f, 0.05f, 0.f}}};
    sparks->scale_curve = {{0.f, 1.f}, {1.f, 0.3f}};
    sparks->position = {1.8f, 1.6f, 1.2f};
    auto spark_mat = mat({1, 1, 1});
    spark_mat->unshaded = true;
    spark_mat->vertex_color_use_as_albedo = true;
    spark_mat->blend = BlendMode::Add;
    spark_mat->billboard = Billboard::Enabled;
    sparks->material = spark_mat;
    // A fixed seed keeps the burst repeatable, so pictures taken at the same tick can be compared.
    sparks->seed = 7;
    // The burst goes off again every two seconds.
    app.on_tick([sparks, n = 0]() mutable {
        if (++n % 120 == 0) sparks->restart();
    });

    // The skinned model, posed from code.
    if (!model_path.empty()) {
        // A failed load is not an error here: the scene is built without the model and
        // model_loaded stays false.
        if (auto model = GltfModel::load(model_path)) {
            Node* inst = root->add_child(model->instance());
            inst->position = {0.f, 0.f, 1.6f};
            inst->scale = {0.8f, 0.8f, 0.8f};
            // The cast gives null both when no such node exists and when it is of another type.
            // Posing is then skipped, yet the model still counts as loaded.
            if (auto* sk = dynamic_cast<Skeleton*>(inst->find_child("Skeleton", true))) {
                int spine = sk->find_bone("spine");
                int head = sk->find_bone("head");
                // The pose rotation replaces the bone's rotation, so the rest rotation is
                // multiplied in to keep it. With the bend on the right, it turns about the bone's
                // own rest axes, here by about 20 degrees.
                if (spine >= 0) sk->set_bone_pose_rotation(spine, sk->bone_rest(spine).rotation * Quat::axis_angle({0, 0, 1}, 0.35f));
                if (head >= 0) sk->set_bone_pose_rotation(head, sk->bone_rest(head).rotation * Quat::axis_angle({1, 0, 0}, -0.4f));
            }
            // A std::function held by name lets the lambda call itself. Capturing by reference is
            // enough because it runs only before this block ends.
            std::function<void(Node*)> flex = [&](Node* n) {
                if (auto* mi = dynamic_cast<MeshInstance*>(n)) mi->set_blend_shape("flex_arms", 0.8f);
                for (auto& c : n->children()) flex(c.get());
            };
            flex(inst);
            out.model_loaded = true;
        }
    }

    // Canvas: outlined Latin and CJK text, wrapped text, shapes and a picture.
    auto tex = Texture::from_image(checker);
    app.canvas().set_logical_size({1280, 720});
    // `tex` is captured by value, so the callback shares ownership and the texture outlives this
    // function; `app` is a reference and must outlive the callback. Later calls paint over earlier
    // ones, so the panel comes before its text.
    app.on_frame([&app, tex](double) {
        Canvas& c = app.canvas();
        auto font = Font::default_font(false), bold = Font::default_font(true);
        c.draw_rect({20, 20, 420, 150}, {0, 0, 0, 0.45f});
        c.draw_rect({20, 20, 420, 150}, {1, 0.85f, 0.3f, 1}, false, 2.f);
        c.draw_string(bold, {36, 70}, "VELMORA", 44, {1, 0.92f, 0.6f}, 3.f, {0.1f, 0.05f, 0, 1});
        c.draw_string(font, {36, 112}, "\u8a60\u6625\u62f3 \u592a\u6975\u62f3 \u2192 \u25a0 \u00b7 \u201cready\u201d", 28, {1, 1, 1}, 2.f, {0, 0, 0, 1});
        // Starting at x = 36, a width of 390 ends at 426, inside the panel's right edge at 440.
        c.draw_string_wrapped(font, {36, 124}, 390, "Wrapped text keeps to its width and reports its height.", 16, {0.9f, 0.9f, 0.9f});
        c.draw_circle({1180, 90}, 40, {0.9f, 0.2f, 0.2f, 0.9f});
        c.draw_ring({1180, 90}, 46, 54, {1, 1, 1, 0.9f}, 0.f, 4.5f);
        // The third point turns inwards, which makes the outline concave, and a single colour
        // entry serves all five points.
        c.draw_polygon({{1040, 40}, {1110, 60}, {1080, 90}, {1110, 130}, {1030, 130}}, {{0.2f, 0.8f, 1.f, 0.8f}});
        c.draw_line({980, 150}, {1240, 150}, {1, 1, 1, 0.8f}, 3.f);
        c.draw_triangle({980, 40}, {1020, 40}, {1000, 80}, {1, 0.8f, 0.2f, 1});
        c.draw_texture_rect(tex, {1140, 620, 80, 80}, {1, 1, 1, 1});
    });
    int n = 0;
    // Counted last so that the model's nodes are included. The walk starts at the scene's root, so
    // the total also holds the root itself and whatever was in the tree before this call.
    scene.walk([&](Node*) { ++n; });
    out.nodes = n;
    return out;
}

}  // namespace velmora
