// The wind and water shaders of the arena kit.
#include "game/arena/arena_shaders.h"

#include <string>
#include <utility>

#include "platform/render/shader.h"

namespace velmora {

namespace {

// How a kit shader is drawn, beside its three texts.
struct Form {
    bool unshaded = false;
    bool transparent = false;
    CullMode cull = CullMode::Back;
    DepthDraw depth_draw = DepthDraw::Opaque;
};

std::shared_ptr<Shader> made(std::string uniforms, std::string vertex, std::string fragment, Form f) {
    auto s = std::make_shared<Shader>(std::move(uniforms), std::move(vertex), std::move(fragment));
    s->unshaded = f.unshaded;
    s->transparent = f.transparent;
    s->cull = f.cull;
    s->depth_draw = f.depth_draw;
    return s;
}

// Smoothly blended hashed values on a unit grid, 0 to 1: the lava's crust and the falling water's streaks.
constexpr const char* VALUE_NOISE = R"(
float noise_hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float value_noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 w = f * f * (3.0 - 2.0 * f);
    float a = noise_hash(i), b = noise_hash(i + vec2(1.0, 0.0));
    float c = noise_hash(i + vec2(0.0, 1.0)), d = noise_hash(i + vec2(1.0, 1.0));
    return mix(mix(a, b, w.x), mix(c, d, w.x), w.y);
}
)";

}  // namespace

std::shared_ptr<Shader> ArenaShaders::make_wind(bool solid) {
    const std::string uniforms = R"(
uniform sampler2D albedo_tex;
uniform vec4 tint;
uniform float amp;
uniform float gust;
uniform vec2 uvs;
uniform vec3 sky_up;
uniform vec3 sky_down;
)";
    // Everything above the mesh's origin sways more the higher it is; a gust leans it toward +x and
    // makes it flutter fast. Batched geometry sits in arena space, so h is the height above the floor.
    const std::string vertex = R"(
    vec3 w = (MODEL_MATRIX * vec4(VERTEX, 1.0)).xyz;
    float h = max(0.0, VERTEX.y);
    float s = amp * h * 0.15 * sin(1.4 * TIME + 0.6 * w.x + 0.4 * w.z)
            + gust * amp * h * 0.12 * sin(7.0 * TIME + 2.0 * w.x);
    VERTEX.x += s + gust * amp * h * 0.2;
    VERTEX.z += 0.5 * s;
)";
    // Lit here with a diffuse sun and the sky's light from above and below (sky_up, sky_down: linear,
    // energy included) instead of the renderer's full surface model: a matte stalk looks the same, and
    // the thin stalks spread over much of the grove's picture. They cast no shadow and catch little.
    // A stalk seen from both sides would shade its hidden back half wherever that half is drawn first.
    const std::string fragment = std::string(R"(
    vec4 c = texture(albedo_tex, UV * uvs) * tint;
)") + (solid ? "" : "    if (c.a < 0.5) discard;\n") + R"(
    float nl = max(dot(NORMAL, u_sun_dir), 0.0);
    vec3 sky = mix(sky_down, sky_up, dot(NORMAL, u_view_up) * 0.5 + 0.5);
    ALBEDO = c.rgb * 0.96 * (u_sun_color * nl + sky);
    ALPHA = c.a;
)";
    return made(uniforms, vertex, fragment, {.unshaded = true, .cull = solid ? CullMode::Back : CullMode::Disabled});
}

std::shared_ptr<Shader> ArenaShaders::make_card() {
    const std::string uniforms = R"(
uniform sampler2D albedo_tex;
uniform vec4 tint;
uniform vec3 sky_up;
uniform vec3 sky_down;
)";
    const std::string fragment = R"(
    vec4 c = texture(albedo_tex, UV);
    if (c.a < 0.5) discard;
    float nl = max(dot(NORMAL, u_sun_dir), 0.0);
    vec3 sky = mix(sky_down, sky_up, dot(NORMAL, u_view_up) * 0.5 + 0.5);
    ALBEDO = to_linear(c.rgb) * tint.rgb * 0.96 * (u_sun_color * nl + sky);
    ALPHA = c.a * tint.a;
)";
    return made(uniforms, "", fragment, {.unshaded = true, .cull = CullMode::Disabled});
}

std::shared_ptr<Shader> ArenaShaders::make_water() {
    const std::string uniforms = R"(
uniform vec4 deep;
uniform vec4 shallow;
uniform float speed;
uniform float scale;
uniform float flow;
uniform float surge;
uniform float alpha;
uniform float foam;
float wave_h(vec2 p, float t) {
    return sin(1.7 * p.x + 1.3 * t) * cos(1.3 * p.y - 0.9 * t)
         + 0.5 * sin(3.1 * p.x - 1.9 * t + 2.3 * p.y)
         + 0.25 * sin(6.3 * p.y + 2.7 * t - 4.1 * p.x);
}
)";
    const std::string vertex = R"(
    vec3 w = (MODEL_MATRIX * vec4(VERTEX, 1.0)).xyz;
    VERTEX.y += wave_h(w.xz * scale, TIME * speed) * (0.03 + 0.12 * surge);
)";
    // The normal is built in arena axes and turned into view space, where the renderer lights.
    const std::string fragment = R"(
    vec2 p = WORLD_POS.xz * scale;
    p.y += flow * TIME;
    float t = TIME * speed;
    float h0 = wave_h(p, t);
    vec3 nw = normalize(vec3((h0 - wave_h(p + vec2(0.06, 0.0), t)) * 0.5, 0.375,
                             (h0 - wave_h(p + vec2(0.0, 0.06), t)) * 0.5));
    NORMAL = normalize(mat3(VIEW_MATRIX) * nw);
    vec3 v = normalize(-VERTEX);
    float f = 1.0 - clamp(dot(NORMAL, v), 0.0, 1.0);
    f = f * f * f;
    vec3 base = mix(deep.rgb, shallow.rgb, clamp(0.5 + 0.25 * h0, 0.0, 1.0));
    float fm = clamp(foam * smoothstep(0.7, 1.4, h0 + 0.8 * surge), 0.0, 1.0);
    ALBEDO = mix(base, vec3(1.0), fm);
    ROUGHNESS = mix(0.06, 0.5, fm);
    SPECULAR = 0.9;
    ALPHA = clamp(alpha + 0.1 * f, 0.0, 1.0);
    EMISSION = shallow.rgb * f * 0.25;
)";
    return made(uniforms, vertex, fragment, {.transparent = true, .cull = CullMode::Back});
}

// ---- the sea floor and the lava ----

std::shared_ptr<Shader> ArenaShaders::make_caustic() {
    const std::string uniforms = R"(
uniform sampler2D tex;
uniform sampler2D nor;
uniform vec4 tint;
uniform float nor_on;
// Light lines: bright only where the folded sum nears 0.
float caustic(vec2 p, float t) {
    vec2 q = p;
    float sum = 0.0;
    for (int k = 0; k < 3; ++k) {
        q += 0.5 * vec2(sin(1.7 * q.y + 0.8 * t), cos(1.5 * q.x - 0.7 * t));
        sum += abs(sin(3.1 * q.x) * sin(2.7 * q.y + 0.4 * t));
    }
    // Cubed and squared rather than pow(): llvmpipe turns pow into a logarithm and an exponential.
    float c = 1.0 - clamp(sum / 3.0, 0.0, 1.0);
    c = c * c * c;
    return c * c;
}
)";
    // The maps are read in arena space, so the sand keeps its scale on any mesh; only the upward
    // faces take the bumps (their tangent frame is the arena's x and z).
    const std::string fragment = R"(
    vec2 w = WORLD_POS.xz;
    vec2 uv = w * 0.5;
    ALBEDO = to_linear(texture(tex, uv).rgb) * tint.rgb;
    vec3 up = mat3(INV_VIEW_MATRIX) * NORMAL;
    if (nor_on > 0.5 && up.y > 0.7) {
        vec3 t = texture(nor, uv).xyz * 2.0 - 1.0;
        NORMAL = normalize(mat3(VIEW_MATRIX) * normalize(vec3(t.x, t.z, t.y)));
    }
    ROUGHNESS = 0.7;
    EMISSION = vec3(0.35, 0.9, 1.0) * 0.85 * (caustic(0.7 * w, TIME) + 0.6 * caustic(1.1 * w + vec2(4.0), 1.3 * TIME));
)";
    return made(uniforms, "", fragment, {});
}

std::shared_ptr<Shader> ArenaShaders::make_lava() {
    const std::string uniforms = std::string(R"(
uniform float speed;
)") + VALUE_NOISE;
    const std::string fragment = R"(
    float st = speed * TIME;
    vec2 p = 0.35 * WORLD_POS.xz + vec2(st, 0.0);
    float n = 0.55 * value_noise(p) + 0.3 * value_noise(2.3 * p - st) + 0.15 * value_noise(5.0 * p + 2.0 * st);
    float crust = smoothstep(0.42, 0.62, n);
    float heat = smoothstep(0.0, 1.0, clamp((0.4 - n) / 0.2, 0.0, 1.0));
    vec3 hot = mix(vec3(1.0, 0.35, 0.02), vec3(1.0, 0.85, 0.3), heat);
    ALBEDO = mix(2.2 * hot, vec3(0.08, 0.02, 0.01), crust);
    EMISSION = vec3(0.0);
)";
    return made(uniforms, "", fragment, {.unshaded = true});
}

// ---------------------------------------------------------------- waterfall and horizon band

std::shared_ptr<Shader> ArenaShaders::make_fall() {
    const std::string uniforms = std::string(R"(
uniform float speed;
uniform vec4 col;
)") + VALUE_NOISE;
    // v is 0 at the sheet's top and 1 at its foot: subtracting the time moves the streaks down.
    const std::string fragment = R"(
    float u = UV.x, v = UV.y;
    float st = 0.6 * value_noise(vec2(22.0 * u, 3.0 * v - speed * TIME))
             + 0.4 * value_noise(vec2(55.0 * u, 9.0 * v - 2.3 * speed * TIME));
    float e = smoothstep(0.0, 0.12, u) * (1.0 - smoothstep(0.88, 1.0, u));
    float f = smoothstep(0.82, 1.0, v);
    ALBEDO = mix(col.rgb * (0.95 + 0.45 * st), vec3(1.0), f) * 1.25;
    ALPHA = clamp(clamp(0.55 + 0.55 * st, 0.0, 1.0) * e * (1.0 + 0.2 * f) + 0.08, 0.0, 1.0);
)";
    return made(uniforms, "", fragment, {.unshaded = true, .transparent = true, .cull = CullMode::Disabled});
}

std::shared_ptr<Shader> ArenaShaders::make_horizon() {
    const std::string vertex = R"(
    UV2 = vec2(VERTEX.y, 0.0);
)";
    const std::string fragment = R"(
    ALBEDO = vec3(0.86, 0.92, 1.0);
    ALPHA = 1.0 - smoothstep(-0.2, 1.0, UV2.x / 45.0);
)";
    return made("", vertex, fragment,
                {.unshaded = true, .transparent = true, .cull = CullMode::Disabled, .depth_draw = DepthDraw::Never});
}

}  // namespace velmora
