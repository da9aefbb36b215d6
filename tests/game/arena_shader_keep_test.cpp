// The shader keeper: variant keys, the layer of unlit effects, the list file, the end-of-frame scan,
// the warm-up draws, and the director's warm-up line over the real keeper and arena.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "director_fixture.h"
#include "game/arena/shader_keep.h"
#include "game/arena/stage.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_instance.h"
#include "platform/render/particles.h"
#include "platform/render/scene.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"

namespace velmora {
namespace {

// Drives the shader keeper through each way a material reaches it: a direct _keep call, a list
// file read at construction, and nodes that join the scene and are scanned by flush_scans.
// Whatever the route, kept() ends with one material per variant key, and prewarm turns those into
// short-lived draws at given spots. The fixture tests run the keeper in a bare scene without an
// app, so they flush scans by hand. The last test lets the game and its ticks do the same work and
// watches the timing.
std::shared_ptr<StandardMaterial> std_mat(std::function<void(StandardMaterial&)> f = {}) {
    auto m = std::make_shared<StandardMaterial>();
    if (f) f(*m);
    return m;
}

// A list file in a temporary folder; "" writes none.
struct ListFile {
    // The path is fixed, so only one ListFile may be alive at a time: a second would overwrite the
    // first one's text, and whichever died first would delete the file for both.
    std::string path = (std::filesystem::temp_directory_path() / "velmora_shader_warm_test.json").string();
    explicit ListFile(const std::string& text) {
        std::filesystem::remove(path);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // a keeper opens it. Removing the path first makes the empty text mean no file even after
        // an interrupted run.
        if (!text.empty()) std::ofstream(path) << text;
    }
    ~ListFile() { std::filesystem::remove(path); }
    // A copy would delete the file when it went out of scope, while the original still needed it.
    ListFile(const ListFile&) = delete;
    ListFile& operator=(const ListFile&) = delete;
};

// The scene owns the keeper, and keep is only a borrowed pointer that stays null until make runs,
// so each test calls make before touching it.
struct KeepFixture : ::testing::Test {
    Scene scene;
    ShaderKeep* keep = nullptr;
    std::vector<std::string> lines;
    // The list file is gone when this returns, so the keeper has to have read it in its
    // constructor. The output hook and log switch are set after construction, so lines holds only
    // what is logged later.
    void make(const std::string& list_text = "", bool log = false) {
        ListFile list(list_text);
        keep = static_cast<ShaderKeep*>(scene.root()->add_child(std::make_unique<ShaderKeep>(scene, nullptr, list.path)));
        keep->out = [this](const std::string& l) { lines.push_back(l); };
        keep->shader_log = log;
    }
};

TEST_F(KeepFixture, VariantKeysHoldSwitchesAndModesOnly) {
    make();
    auto a = std_mat([](StandardMaterial& m) { m.albedo = {1, 0, 0, 1}; m.roughness = 0.2f; });
    auto b = std_mat([](StandardMaterial& m) { m.albedo = {0, 1, 0, 1}; m.roughness = 0.9f; });
    // The two differ only in colour and roughness, which are values fed to a shader and not a
    // different shader, so they share one key.
    EXPECT_EQ(ShaderKeep::key_of(*a), ShaderKeep::key_of(*b));
    keep->_keep(a);
    keep->_keep(b);
    ASSERT_EQ(keep->kept().size(), 1u);
    EXPECT_EQ(keep->kept()[0].second, a) << "only the first of a variant is held";
    // A scissor threshold without the scissor mode is no scissor.
    auto s = std_mat([](StandardMaterial& m) { m.alpha_scissor = 0.5f; m.transparency = Transparency::Alpha; });
    EXPECT_FALSE(ShaderKeep::props_of(*s)["scissor"].get<bool>());
    s->transparency = Transparency::AlphaScissor;
    EXPECT_TRUE(ShaderKeep::props_of(*s)["scissor"].get<bool>());
    // The key is compact JSON with sorted keys; switches are booleans, modes integers; texture slots say set or not.
    const Json d = ShaderKeep::props_of(*a);
    EXPECT_EQ(ShaderKeep::key_of(*a), d.dump());
    EXPECT_EQ(d["class"], "StandardMaterial3D");
    EXPECT_TRUE(d["normal_enabled"].is_boolean());
    EXPECT_TRUE(d["cull_mode"].is_number_integer());
    EXPECT_EQ(d["albedo_texture"], false);
    // A texture changes the variant, colours never; custom shaders key by their shader; next passes are held too.
    auto t = std_mat([](StandardMaterial& m) { m.albedo_texture = Texture::from_image(Image(2, 2)); });
    auto sh = std::make_shared<Shader>("", "", "ALBEDO = vec3(1.0);");
    auto c1 = std::make_shared<ShaderMaterial>(sh), c2 = std::make_shared<ShaderMaterial>(sh);
    t->next_pass = c1;
    keep->_keep(t);
    keep->_keep(c2);
    // One entry was there already; t adds itself and then its next pass c1. c2 shares c1's shader
    // and so its key, and adds nothing, which leaves three with the shader's entry last.
    ASSERT_EQ(keep->kept().size(), 3u);
    EXPECT_EQ(keep->kept()[2].first, "S" + std::to_string(sh->id()));
    keep->_keep(std::make_shared<ShaderMaterial>());   // no shader: nothing to compile
    keep->_keep(nullptr);
    EXPECT_EQ(keep->kept().size(), 3u);
}

TEST_F(KeepFixture, UnlitGeometryMovesToItsOwnLayerThatNoLightLights) {
    make();
    auto lit = std_mat(), flat = std_mat([](StandardMaterial& m) { m.unshaded = true; });
    auto mesh = Mesh::box();
    // The second surface copies the first, so one node can carry an unlit and a lit material at
    // once.
    mesh->add_surface(PrimitiveType::Triangles, mesh->surface_arrays(0));
    auto* mixed = scene.root()->add<MeshInstance>(mesh);
    mixed->set_surface_override(0, flat);
    mixed->set_surface_override(1, lit);
    auto* fx = scene.root()->add<MeshInstance>(Mesh::quad());
    fx->material_override = flat;
    auto* dust = scene.root()->add<Particles>("dust");
    dust->mesh = Mesh::quad();
    dust->mesh->surface_set_material(0, flat);
    // A light added after the effects keeps every layer but the effects' one.
    auto* lamp = scene.root()->add<OmniLight>("lamp");
    EXPECT_EQ(fx->layers, 1u) << "its material came after it joined: seen at the end of the frame";
    // No app runs frames here, so the end-of-frame scan is called by hand.
    keep->flush_scans();
    EXPECT_EQ(mixed->layers, 1u) << "one lit surface keeps the node lit";
    EXPECT_EQ(fx->layers, ShaderKeep::FX_BIT);
    EXPECT_EQ(dust->layers, ShaderKeep::FX_BIT) << "an emitter whose draw mesh is unshaded";
    // Only bit 19 is cleared, giving 0xFFF7FFFF.
    EXPECT_EQ(lamp->cull_mask, 0xFFFFFFFFu & ~(1u << 19));
    // Three nodes use just two variants, the lit and the unlit one; the unlit material is met
    // several times but held once.
    EXPECT_EQ(keep->kept().size(), 2u);
    // Materials set right after a node joined are seen by the scan at the end of the frame; a node
    // freed before it is skipped.
    auto* late = scene.root()->add<MeshInstance>(Mesh::quad());
    auto* gone = scene.root()->add<MeshInstance>(Mesh::quad());
    late->material_override = std_mat([](StandardMaterial& m) { m.billboard = Billboard::Enabled; });
    gone->material_override = std_mat([](StandardMaterial& m) { m.rim_enabled = true; });
    // The node goes while its scan is still due. Its rim variant would have been a fourth entry,
    // so the count of three below shows that it was skipped.
    scene.root()->remove_child(gone);
    keep->flush_scans();
    ASSERT_EQ(keep->kept().size(), 3u);
    EXPECT_EQ(keep->kept()[2].second, late->material_override);
}

TEST_F(KeepFixture, ShaderListFileAddsVariantsAndAMalformedOneAddsNothing) {
    // In turn: text that is not JSON, valid JSON with an object in place of the array, an array
    // cut short, and a bare number.
    const char* bad[] = {"not json at all", "{\"class\": \"StandardMaterial3D\"}", "[1, 2", "42"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        Scene s;
        ListFile f(text);
        // Capture starts before the keeper is built because the list is read in its constructor; a
        // bad list must leave both streams empty.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        ShaderKeep k(s, nullptr, f.path);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_TRUE(k.kept().empty());
    }
    // Of the five entries the string and the number are passed over and the last two are equal, so
    // two variants remain. The unknown setting does not spoil its entry.
    make(R"([{"class": "ORMMaterial3D", "albedo_texture": true, "cull_mode": 2, "no_such_setting": true},
             "a string", 7,
             {"class": "StandardMaterial3D", "scissor": true, "transparency": 2, "shading_mode": 0},
             {"class": "StandardMaterial3D", "scissor": true, "transparency": 2, "shading_mode": 0}])");
    ASSERT_EQ(keep->kept().size(), 2u) << "objects only, a repeated key once";
    auto* orm = dynamic_cast<OrmMaterial*>(keep->kept()[0].second.get());
    ASSERT_NE(orm, nullptr);
    ASSERT_NE(orm->albedo_texture, nullptr);
    EXPECT_EQ(orm->albedo_texture->width(), 2) << "the blank placeholder";
    EXPECT_EQ(orm->cull, CullMode::Disabled);
    EXPECT_EQ(keep->kept()[0].first, ShaderKeep::key_of(*orm)) << "held under its recomputed key";
    auto* sc = dynamic_cast<StandardMaterial*>(keep->kept()[1].second.get());
    EXPECT_EQ(sc->transparency, Transparency::AlphaScissor);
    EXPECT_TRUE(sc->unshaded);
    // The list records the scissor as on or off and carries no threshold, so the material gets 0.5
    // when it is rebuilt.
    EXPECT_FLOAT_EQ(sc->alpha_scissor, 0.5f);
}

TEST_F(KeepFixture, WarmUpDrawsEachNewVariantOncePerLighting) {
    make();
    // Cull, billboard and blend act as digits of i and give 3 * 3 * 4 = 36 combinations. From 36
    // on they start over with the rim switched on: 44 has the modes of 8 and differs from it by
    // the rim alone.
    for (int i = 0; i < 45; ++i) {
        // 45 distinct variants out of the switches and modes.
        keep->_keep(std_mat([i](StandardMaterial& m) {
            m.cull = CullMode(i % 3);
            m.billboard = Billboard((i / 3) % 3);
            m.blend = BlendMode((i / 9) % 4);
            m.rim_enabled = i >= 36;
        }));
    }
    ASSERT_EQ(keep->kept().size(), 45u);
    const std::vector<Vec3> spots = {{0, 1, 0}, {2, 2, -1}};
    // The result counts variants, not draws: two spots still give 45.
    EXPECT_EQ(keep->prewarm(spots, ""), 45);
    ASSERT_EQ(keep->warm_draws().size(), 180u) << "a quad and an emitter per variant at each spot";
    // At each spot a grid 20 wide with 4 mm spacing: the 45th quad sits in the third row.
    auto* q44 = keep->warm_draws()[2 * 44];
    EXPECT_NEAR(q44->global_position().x, 4 * 0.004f, 1e-6);
    EXPECT_NEAR(q44->global_position().y, 1 + 2 * 0.004f, 1e-6);
    EXPECT_NE(dynamic_cast<Particles*>(keep->warm_draws()[1]), nullptr);
    // Nothing new under the same lighting; everything again under another.
    EXPECT_EQ(keep->prewarm(spots, ""), 0);
    // A call that finds nothing new also leaves no draws behind from the call before.
    EXPECT_TRUE(keep->warm_draws().empty());
    // The second argument is part of what counts as warmed, so the same 45 variants are due again
    // under a new name.
    EXPECT_EQ(keep->prewarm({{0, 1, 0}}, "omni"), 45);
    keep->clear_warm();
    EXPECT_TRUE(keep->warm_draws().empty());
}

TEST_F(KeepFixture, LoggingNamesNewVariantsAndUnlitNodes) {
    make("", true);
    // The named parent gives the node a known path, so the log text can be compared exactly.
    auto* holder = scene.root()->add<Node>("fx");
    auto* n = holder->add<MeshInstance>(Mesh::quad(), "flash");
    n->material_override = std_mat([](StandardMaterial& m) { m.unshaded = true; });
    keep->flush_scans();
    ASSERT_FALSE(lines.empty());
    // rfind with position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(lines[0].rfind("FX_ADD ", 0), 0u);
    EXPECT_NE(lines[0].find("/root/fx/flash<MeshInstance3D> {\"albedo_texture\":false"), std::string::npos) << lines[0];
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1].rfind("SHADER_NEW ", 0), 0u);
    // The variant line gives the parent's path with the node's class, unlike the line before it,
    // which gives the node's own path.
    EXPECT_NE(lines[1].find("/root/fx<MeshInstance3D>"), std::string::npos) << lines[1];
    EXPECT_EQ(lines.size(), 2u) << "the second scan of the same node says nothing new";
}

// The director's warm-up over the real keeper and the real arena.
TEST(ArenaWarmUp, TheDirectorPrintsWarmedMaterialsOnlyWhenThereIsSomethingNew) {
    test::TempUserDir dir;
    App app{std::make_unique<BackendHeadless>()};
    AppConfig cfg;
    cfg.headless = true;
    // Without GL the test follows the keeper's nodes and messages, not compiled programs.
    cfg.window.want_gl = false;
    app.start(cfg);
    Input input;
    input.attach(app);
    GameServices s;
    // The list path does not exist, so every variant held here comes from the scene and none from
    // a file.
    s.shader_keep = [&app] { return std::make_unique<ShaderKeep>(app.scene(), &app, "/nonexistent/shader_warm.json"); };
    s.stage = [] { return std::make_unique<Stage>(); };
    auto* g = static_cast<Game*>(app.scene().root()->add_child(std::make_unique<Game>(app, input, s)));
    std::vector<std::string> lines;
    g->fixed_seed = 7;
    // The hook is set before start, so a line printed at any point from there on is caught.
    g->out = [&](const std::string& l) { lines.push_back(l); };
    g->start({"--stage=bamboo"});
    ASSERT_NE(dynamic_cast<Stage*>(g->stage), nullptr);
    EXPECT_EQ(g->stage->id, "bamboo");
    auto* keep = dynamic_cast<ShaderKeep*>(g->shader_keep);
    ASSERT_NE(keep, nullptr);
    app.step(App::TICK);
    EXPECT_GT(keep->kept().size(), 5u) << "the arena's materials, met as its nodes joined";
    g->start_match({"kapi"}, {"bao"}, "watch");
    EXPECT_TRUE(g->warming);
    app.step(App::TICK);
    EXPECT_TRUE(keep->warm_draws().empty()) << "two rendered frames before the draws";
    app.step(App::TICK);
    const size_t n = keep->kept().size();
    EXPECT_EQ(keep->warm_draws().size(), 2 * n) << "a quad and an emitter per variant at the one camera spot";
    // The draws appeared on the second tick after start_match; these are the third and fourth, and
    // the next two take them away and print the line.
    for (int i = 0; i < 2; ++i) app.step(App::TICK);
    EXPECT_FALSE(keep->warm_draws().empty()) << "shown for three frames";
    EXPECT_TRUE(lines.empty());
    for (int i = 0; i < 2; ++i) app.step(App::TICK);
    EXPECT_FALSE(g->warming);
    ASSERT_EQ(lines.size(), 1u);
    char want[64];
    // The count is read after warming has ended, so the line matches only if no variant joined
    // while the draws were up.
    std::snprintf(want, sizeof want, "SHADERS warmed %d materials ()", int(keep->kept().size()));
    EXPECT_EQ(lines[0], want);
    EXPECT_TRUE(keep->warm_draws().empty()) << "cleared three frames after the draws";
    // A second identical fight warms nothing and says nothing.
    g->start_match({"kapi"}, {"bao"}, "watch");
    // The first warm-up took six ticks from start to message, so a repeated message would have
    // come by now.
    for (int i = 0; i < 6; ++i) app.step(App::TICK);
    EXPECT_EQ(lines.size(), 1u);
    // The game holds references to input and lines, which are destroyed before app because they
    // are declared after it. Taking the game out here ends it while both still exist.
    app.scene().root()->remove_child(g);
    input.detach();
}

}  // namespace
}  // namespace velmora
