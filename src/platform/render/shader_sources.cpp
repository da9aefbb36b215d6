// GLSL bodies of the renderer's programs, written once for GLSL 330 core and GLSL ES 300.
#include "platform/render/shader_sources.h"

#include "platform/render/shader.h"

namespace velmora {

// Sky light for lit surfaces: the panorama or the gradient, chosen when the program is built.
static const char* SKY_FUNCS = R"(
uniform vec3 u_sky_top;
uniform vec3 u_sky_hor;
uniform vec3 u_gnd_hor;
uniform vec3 u_gnd_bot;
uniform float u_sky_curve;
uniform float u_sky_energy;
const float PI = 3.14159265;
#ifdef SKY_PANO
// The panorama's light as nine spherical-harmonic terms, turned into view space on the CPU each frame
// with the sky energy folded in: the sky light of a view-space unit direction is a quadratic in it.
uniform vec3 u_sky_sh[9];
vec3 sky_light(vec3 d) {
    vec3 c = u_sky_sh[0] + u_sky_sh[1] * d.x + u_sky_sh[2] * d.y + u_sky_sh[3] * d.z
           + u_sky_sh[4] * (d.x * d.x) + u_sky_sh[5] * (d.y * d.y)
           + u_sky_sh[6] * (d.x * d.y) + u_sky_sh[7] * (d.y * d.z) + u_sky_sh[8] * (d.x * d.z);
    return max(c, vec3(0.0));
}
#ifdef SKY_GLOSSY
uniform sampler2D u_panorama;
vec2 pano_uv(vec3 d) {
    return vec2(atan(d.x, -d.z) / (2.0 * PI) + 0.5, acos(clamp(d.y, -1.0, 1.0)) / PI);
}
vec3 sky_at(vec3 d, float lod) { return textureLod(u_panorama, pano_uv(d), lod).rgb * u_sky_energy; }
vec3 sky_soft(vec3 d, float lod) { return sky_at(d, lod); }
#endif
#else
uniform vec3 u_view_up;  // the world's up axis in view space
// Gradient sky without the curve at the height y of a unit direction: what reflections need.
vec3 sky_soft_y(float y) {
    float t = sqrt(min(abs(y), 1.0));
    return (y >= 0.0 ? mix(u_sky_hor, u_sky_top, t) : mix(u_gnd_hor, u_gnd_bot, t)) * u_sky_energy;
}
#endif
)";

// Builds the vertex stage by joining text: the switches in `defines`, the fixed GLSL, and the
// custom snippets in between. Neither a version line nor a precision statement is written here, so
// whatever the GLSL dialect requires of them has to come ahead of this text. The fragment stage
// must be built with the same switches, because SHADOWS, NORMAL_MAP and the TRIPLANAR switches
// decide which varyings exist on both sides.
std::string standard_vertex_source(const std::string& defines, const Shader* custom) {
    std::string s = defines;
    // This is appended directly to `defines`, which therefore has to end in a newline; otherwise
    // the directive would land on the end of its last line.
    if (custom) s += "#define CUSTOM\n";
    // The locations are a contract with the vertex buffers. Skinning blends eight bones per vertex
    // and does not normalise the weights, so they must already sum to 1. The Bones block takes 256
    // * 64 = 16384 bytes, which is the smallest uniform block limit GL 3.3 and ES 3.0 guarantee,
    // so it cannot grow without a check of the actual limit. The text stops inside an open CUSTOM
    // block, after the globals that a snippet reads and writes.
    s += R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_tangent;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec2 a_uv;
layout(location = 5) in vec2 a_uv2;
#ifdef SKINNED
layout(location = 6) in uvec4 a_bones0;
layout(location = 7) in uvec4 a_bones1;
layout(location = 8) in vec4 a_weights0;
layout(location = 9) in vec4 a_weights1;
layout(std140) uniform Bones { mat4 u_bones[256]; };
#endif
uniform mat4 u_model;
uniform mat4 u_view;
uniform mat4 u_proj;
uniform mat4 u_inv_view;
uniform mat4 u_shadow_mat;
uniform vec4 u_uv1;
uniform float u_shadow_bias;
uniform float TIME;
out vec3 v_pos_view;
out vec3 v_normal;
out vec4 v_color;
out vec2 v_uv;
out vec2 v_uv2;
out vec3 v_world;
#ifdef SHADOWS
out vec4 v_shadow;
#endif
#ifdef NORMAL_MAP
out vec3 v_tangent;
out vec3 v_bitangent;
#endif
#ifdef TRIPLANAR
out vec3 v_tri_pos;
out vec3 v_tri_nrm;
#endif
#ifdef TRIPLANAR_ONE
uniform vec3 u_tri_offset;
out vec2 v_tri_uv;
#endif
#define MODEL_MATRIX u_model
#define VIEW_MATRIX u_view
#define INV_VIEW_MATRIX u_inv_view
#define PROJECTION_MATRIX u_proj
#ifdef CUSTOM
vec3 VERTEX;
vec3 NORMAL;
vec2 UV;
vec2 UV2;
vec4 COLOR;
)";
    if (custom) {
        // The shared declarations go in at global scope, after VERTEX and the other globals, so
        // helper functions can use them. They are compiled into both stages and may thus name only
        // what both declare: a helper that touches ALBEDO would fail to compile here. The newline
        // before the closing brace keeps a snippet that ends in a line comment from swallowing it.
        s += custom->uniforms + "\nvoid user_vertex() {\n" + custom->vertex + "\n}\n";
    }
    // The first #endif closes the CUSTOM block left open above, whether or not a snippet was
    // added. In main the order matters: skinning comes first, so user_vertex sees the posed vertex
    // in model space, and the model matrix and billboards follow it. BILLBOARD drops the rotation
    // from the model-view matrix and keeps column lengths and position; BILLBOARD_Y turns about
    // world Y only and falls back to +Z with the camera straight above. v_world is taken back from
    // view space, so it includes the billboard's turn.
    s += R"(
#endif
void main() {
    vec3 pos = a_pos;
    vec3 nrm = a_normal;
    vec3 tng = a_tangent.xyz;
#ifdef SKINNED
    mat4 sk = u_bones[int(a_bones0.x)] * a_weights0.x + u_bones[int(a_bones0.y)] * a_weights0.y
            + u_bones[int(a_bones0.z)] * a_weights0.z + u_bones[int(a_bones0.w)] * a_weights0.w
            + u_bones[int(a_bones1.x)] * a_weights1.x + u_bones[int(a_bones1.y)] * a_weights1.y
            + u_bones[int(a_bones1.z)] * a_weights1.z + u_bones[int(a_bones1.w)] * a_weights1.w;
    pos = (sk * vec4(pos, 1.0)).xyz;
    nrm = mat3(sk) * nrm;
    tng = mat3(sk) * tng;
#endif
    vec4 col = a_color;
#ifdef VERTEX_COLOR
    col.rgb = pow(max(col.rgb, vec3(0.0)), vec3(2.2));
#endif
    vec2 uv = a_uv * u_uv1.xy + u_uv1.zw;
    vec2 uv2 = a_uv2;
#ifdef CUSTOM
    VERTEX = pos; NORMAL = nrm; UV = uv; UV2 = uv2; COLOR = col;
    user_vertex();
    pos = VERTEX; nrm = NORMAL; uv = UV; uv2 = UV2; col = COLOR;
#endif
    mat4 model = u_model;
    vec3 sc = vec3(length(model[0].xyz), length(model[1].xyz), length(model[2].xyz));
#ifdef BILLBOARD_Y
    vec3 to_cam = u_inv_view[3].xyz - model[3].xyz;
    to_cam.y = 0.0;
    vec3 bz = length(to_cam) > 1e-5 ? normalize(to_cam) : vec3(0.0, 0.0, 1.0);
    vec3 bx = normalize(cross(vec3(0.0, 1.0, 0.0), bz));
    model = mat4(vec4(bx * sc.x, 0.0), vec4(0.0, sc.y, 0.0, 0.0), vec4(bz * sc.z, 0.0), model[3]);
#endif
    mat4 mv = u_view * model;
#ifdef BILLBOARD
    mv = mat4(vec4(sc.x, 0.0, 0.0, 0.0), vec4(0.0, sc.y, 0.0, 0.0), vec4(0.0, 0.0, sc.z, 0.0), mv[3]);
#endif
    vec4 vp = mv * vec4(pos, 1.0);
    v_pos_view = vp.xyz;
    v_normal = normalize(mat3(mv) * nrm);
#ifdef NORMAL_MAP
    v_tangent = normalize(mat3(mv) * tng);
    v_bitangent = cross(v_normal, v_tangent) * (a_tangent.w < 0.0 ? -1.0 : 1.0);
#endif
#ifdef TRIPLANAR
#ifdef TRIPLANAR_WORLD
    v_tri_pos = (model * vec4(pos, 1.0)).xyz;
    v_tri_nrm = normalize(mat3(model) * nrm);
#else
    v_tri_pos = pos;
    v_tri_nrm = nrm;
#endif
#ifdef TRIPLANAR_ONE
    // Every face of this surface looks along one axis: its projection, picked per vertex, is the only
    // one with any weight, so the fragment stage fetches once instead of three times.
    vec3 tp = v_tri_pos * u_uv1.xyz + u_tri_offset, an = abs(v_tri_nrm);
    v_tri_uv = an.x >= an.y && an.x >= an.z ? tp.zy : an.y >= an.z ? tp.xz : tp.xy;
#endif
#endif
    v_color = col;
    v_uv = uv;
    v_uv2 = uv2;
    v_world = (u_inv_view * vp).xyz;
#ifdef SHADOWS
    // Receivers look up the map a little off their surface: no acne on faces that graze the sun.
    vec3 wn = normalize(mat3(u_inv_view) * v_normal);
    v_shadow = u_shadow_mat * vec4(v_world + wn * u_shadow_bias, 1.0);
#endif
    gl_Position = u_proj * vp;
}
)";
    return s;
}

// Builds the fragment stage the same way as the vertex stage. The `defines` choose the features at
// compile time, so a feature that is off costs neither a branch nor a texture fetch. SHADOW_PASS
// still runs the custom snippet and the alpha scissor before it returns, so cut-out surfaces cast
// cut-out shadows. UNSHADED skips the lights, the sky and the rim but keeps emission and fog.
std::string standard_fragment_source(const std::string& defines, const Shader* custom) {
    std::string s = defines;
    if (custom) s += "#define CUSTOM\n";
    // OMNI_N has to be left undefined when no omni light reaches the draw, as GLSL has no
    // zero-length arrays, and main unrolls no more than eight slots. The position's fourth
    // component is the reciprocal of the range: with a range of 10 it is 0.1, and at distance 5
    // the falloff starts from x = 1 - 5 * 0.1 = 0.5.
    s += R"(
in vec3 v_pos_view;
in vec3 v_normal;
in vec4 v_color;
in vec2 v_uv;
in vec2 v_uv2;
in vec3 v_world;
#ifdef SHADOWS
in vec4 v_shadow;
#endif
#ifdef NORMAL_MAP
in vec3 v_tangent;
in vec3 v_bitangent;
uniform sampler2D u_normal_tex;
uniform float u_normal_scale;
#endif
#ifdef TRIPLANAR
in vec3 v_tri_pos;
in vec3 v_tri_nrm;
#ifdef TRIPLANAR_ONE
in vec2 v_tri_uv;
#endif
uniform vec4 u_uv1;
uniform vec3 u_tri_offset;
uniform float u_tri_sharp;
uniform mat4 u_tri_model;
#endif
#ifdef RIM
uniform float u_rim;
uniform float u_rim_tint;
#endif
#ifdef ORM_TEX
uniform sampler2D u_orm_tex;
#endif
uniform float u_specular;
uniform mat4 u_view;
#define VIEW_MATRIX u_view
#define INV_VIEW_MATRIX u_inv_view
layout(location = 0) out vec4 o_color;
uniform vec4 u_albedo;
uniform float u_roughness;
uniform float u_metallic;
uniform vec3 u_emission;
uniform float u_alpha_scissor;
uniform sampler2D u_albedo_tex;
uniform sampler2D u_emission_tex;
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
uniform int u_sun_on;
#ifdef SHADOWS
uniform sampler2DShadow u_shadow_map;
#endif
// Omni lights come in OMNI_N slots (one to eight, as many as reach the draw), unrolled with constant
// indices: a loop over a uniform count costs the software rasteriser several times as much.
#ifdef OMNI_N
uniform vec4 u_omni_pos[OMNI_N];    // view-space position, 1 / range
uniform vec4 u_omni_color[OMNI_N];  // colour times energy, falloff exponent
#endif
uniform float u_ambient;
uniform float u_reflect;
uniform vec3 u_fog_color;
uniform float u_fog_density;
uniform mat4 u_inv_view;
uniform vec2 u_screen;
uniform float TIME;
)";
    // The sky functions go after `defines`, since SKY_PANO and SKY_GLOSSY select their content,
    // and before main, which calls them. The harmonics already contain the sky energy while the
    // panorama and gradient lookups multiply it in, so main must not apply it again to either. In
    // the gradient, a height of 0.25 gives t = 0.5, halfway from horizon to zenith.
    s += SKY_FUNCS;
    // Triplanar weights are the normal's components raised to the sharpness and divided by their
    // sum: (0.6, 0.8, 0) with sharpness 1 gives 0.43, 0.57 and 0. The axis pairs zy, xz and xy
    // must stay the same as those the vertex stage picks for v_tri_uv, or TRIPLANAR_ONE surfaces
    // would show their texture turned. Here u_uv1.xyz is a scale on three axes, which is why the
    // offset has a uniform of its own.
    s += R"(
vec3 to_linear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
#ifdef TRIPLANAR
vec3 tri_weights() {
    vec3 w = pow(abs(normalize(v_tri_nrm)), vec3(u_tri_sharp));
    return w / max(w.x + w.y + w.z, 1e-4);
}
vec3 tri_pos() { return v_tri_pos * u_uv1.xyz + u_tri_offset; }
vec4 tri_sample(sampler2D t) {
#ifdef TRIPLANAR_ONE
    return texture(t, v_tri_uv);
#else
    vec3 w = tri_weights(), p = tri_pos();
    return texture(t, p.zy) * w.x + texture(t, p.xz) * w.y + texture(t, p.xy) * w.z;
#endif
}
#endif
#ifdef CUSTOM
float SPECULAR;
vec3 ALBEDO;
float ALPHA;
vec3 EMISSION;
float ROUGHNESS;
float METALLIC;
vec2 UV;
vec2 UV2;
vec4 COLOR;
vec3 NORMAL;
vec3 VERTEX;
vec3 WORLD_POS;
vec2 SCREEN_UV;
vec4 FRAGCOORD;
)";
    // The snippet shares one global scope with the text above, so a custom helper named PI or
    // to_linear would clash with the one already declared. user_fragment is only defined here;
    // main fills the globals, calls it and reads them back.
    if (custom) s += custom->uniforms + "\nvoid user_fragment() {\n" + custom->fragment + "\n}\n";
    // The snippet runs after textures and normal mapping and before the scissor and the lights, so
    // its ALPHA can discard and its NORMAL, re-normalised, is lit. Roughness is squared and held
    // at 0.02 or more: at zero, a head-on highlight would be 0 / 0. A roughness of 0.5 gives a =
    // 0.25, a2 = 0.0625 and k = 0.125; a specular level of 0.5 gives a non-metal f0 of 0.04. In
    // omni_falloff, exponent 1 returns x itself, and exponent 4 is halved to 2, gives x squared
    // and is squared again.
    s += R"(
#endif
#ifdef SHADOWS
float shadow_at(vec4 sc) {
    // The shadow matrix maps straight to map coordinates (0..1) and is orthographic: no divide.
    vec3 p = sc.xyz;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // Linear filtering on the depth map compares four texels at once.
    return texture(u_shadow_map, p);
}
#endif
// What every light needs of the surface, worked out once per pixel rather than once per light, and the
// light gathered so far in three sums that the surface colours multiply once at the end.
struct Surface {
    vec3 n, v;
    float a2;     // GGX alpha squared
    float k, k1;  // Smith-Schlick k and 1 - k
    float nv;     // N.V, unclamped
    float vis_v;  // the view half of the visibility term
    float spec_k; // a2 / 4 / vis_v: the highlight's share that is the same for every light
    vec3 diffuse;    // radiance * (N.L) * (1 - Fresnel weight): times albedo * (1 - F0)
    vec3 specular;   // radiance * (N.L) * highlight: times F0
    vec3 grazing;    // radiance * (N.L) * highlight * Fresnel weight: times 1 - F0
};
// One light: GGX highlight with Schlick's Fresnel over Lambert diffuse (the PIs cancel). With F the
// Fresnel colour F0 + (1 - F0) w, diffuse * (1 - F) + highlight * F splits into the three sums.
// The light comes as N.L and V.L: with |L + V|^2 = 2 + 2 V.L the half vector's N.H and V.H follow
// without building it (a normalise and two dot products less per light).
void add_light(inout Surface s, float nl_raw, float vl, vec3 radiance) {
    float nl = max(nl_raw, 0.0);
    float inv_h = inversesqrt(max(2.0 + 2.0 * vl, 1e-8));
    float nh = max((nl_raw + s.nv) * inv_h, 0.0), vh = max((1.0 + vl) * inv_h, 0.0);
    float d = nh * nh * (s.a2 - 1.0) + 1.0;
    float highlight = s.spec_k / (d * d * (nl * s.k1 + s.k));
    float fv = 1.0 - vh, fv2 = fv * fv;
    float w = fv2 * fv2 * fv;
    s.diffuse += radiance * (nl * (1.0 - w));
    s.specular += radiance * (nl * highlight);
    s.grazing += radiance * (nl * highlight * w);
}
#ifdef OMNI_N
// x^e without a power (a logarithm and an exponential per lamp and pixel on the software rasteriser):
// a blend of x, x^1.5 and x^2 within [1, 2], other exponents halved or doubled into it and the result
// squared or rooted back. The same arithmetic as omni_falloff in light.h, which pins its error.
float omni_falloff(float x, float e) {
    float k = e > 4.0 ? 0.25 : (e > 2.0 ? 0.5 : (e < 1.0 ? 2.0 : 1.0));
    float t = clamp(2.0 * e * k - 2.0, 0.0, 2.0);
    float lo = min(t, 1.0), hi = max(t - 1.0, 0.0);
    float wl = lo * (1.25 - 0.25 * lo), wh = hi * (1.2 - 0.2 * hi);
    float y = x * ((1.0 - wl) + (wl - wh) * sqrt(x) + wh * x);
    y = e < 1.0 ? sqrt(y) : y;
    y = e > 2.0 ? y * y : y;
    return e > 4.0 ? y * y : y;
}
void add_omni(inout Surface s, int i) {
    vec3 d = u_omni_pos[i].xyz - v_pos_view;
    float inv = inversesqrt(max(dot(d, d), 1e-8));
    float x = max(1.0 - dot(d, d) * inv * u_omni_pos[i].w, 0.0);
#ifdef OMNI_LINEAR
    float att = x;  // every light of this draw fades linearly (exponent 1): no power
#else
    float att = omni_falloff(x, u_omni_color[i].w);
#endif
    add_light(s, dot(s.n, d) * inv, dot(s.v, d) * inv, u_omni_color[i].rgb * att);
}
#endif
void main() {
    vec4 base = u_albedo;
#ifdef VERTEX_COLOR
    base *= v_color;  // linearised per vertex
#endif
#ifdef ALBEDO_TEX
#if defined(TRIPLANAR)
    vec4 tx = tri_sample(u_albedo_tex);
#elif defined(UV2_ALBEDO)
    vec4 tx = texture(u_albedo_tex, v_uv2);
#else
    vec4 tx = texture(u_albedo_tex, v_uv);
#endif
    base *= tx;  // sampled from the sRGB copy: already linear
#endif
    vec3 albedo = base.rgb;
    float alpha = base.a;
    float rough = u_roughness;
    float metal = u_metallic;
    vec3 emission = u_emission;
    float ao = 1.0;
#ifdef ORM_TEX
    vec3 orm = texture(u_orm_tex, v_uv).rgb;
    ao = orm.r;
    rough *= orm.g;
    metal *= orm.b;
#endif
#ifdef EMISSION_TEX
    emission *= texture(u_emission_tex, v_uv).rgb;
#endif
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    float specular_level = u_specular;
#ifdef NORMAL_MAP
#ifdef TRIPLANAR
    {
        // Whiteout blend of the three axis maps around the surface normal (in the triplanar space).
        vec3 w = tri_weights(), p = tri_pos(), nt = normalize(v_tri_nrm);
        vec3 tx = texture(u_normal_tex, p.zy).xyz * 2.0 - 1.0;
        vec3 ty = texture(u_normal_tex, p.xz).xyz * 2.0 - 1.0;
        vec3 tz = texture(u_normal_tex, p.xy).xyz * 2.0 - 1.0;
        tx.xy *= u_normal_scale; ty.xy *= u_normal_scale; tz.xy *= u_normal_scale;
        tx = vec3(tx.xy + nt.zy, abs(tx.z) * nt.x);
        ty = vec3(ty.xy + nt.xz, abs(ty.z) * nt.y);
        tz = vec3(tz.xy + nt.xy, abs(tz.z) * nt.z);
        vec3 pn = normalize(tx.zyx * w.x + ty.xzy * w.y + tz.xyz * w.z);
        // Back to view space: the triplanar normal's frame is the model (or world) frame.
        vec3 dv = pn - nt;
#ifdef TRIPLANAR_WORLD
        n = normalize(n + mat3(u_view) * dv);
#else
        n = normalize(n + mat3(u_view) * (mat3(u_tri_model) * dv));
#endif
    }
#else
    {
        vec3 t = texture(u_normal_tex, v_uv).xyz * 2.0 - 1.0;
        t.xy *= u_normal_scale;
        vec3 nn = normalize(mat3(normalize(v_tangent), normalize(v_bitangent), n) * t);
        n = gl_FrontFacing ? nn : -nn;
    }
#endif
#endif
#ifdef CUSTOM
    SPECULAR = specular_level;
    ALBEDO = albedo; ALPHA = alpha; EMISSION = emission; ROUGHNESS = rough; METALLIC = metal;
    UV = v_uv; UV2 = v_uv2; COLOR = v_color; NORMAL = n; VERTEX = v_pos_view; WORLD_POS = v_world;
    SCREEN_UV = gl_FragCoord.xy / u_screen; FRAGCOORD = gl_FragCoord;
    user_fragment();
    albedo = ALBEDO; alpha = ALPHA; emission = EMISSION; rough = ROUGHNESS; metal = METALLIC; n = normalize(NORMAL);
    specular_level = SPECULAR;
#endif
#ifdef ALPHA_SCISSOR
    if (alpha < u_alpha_scissor) discard;
#endif
#ifdef SHADOW_PASS
    o_color = vec4(1.0);
    return;
#endif
    vec3 col;
#ifdef UNSHADED
    col = albedo + emission;
#else
    vec3 v = normalize(-v_pos_view);
    vec3 f0 = mix(vec3(0.08 * specular_level), albedo, metal);
    vec3 diff = albedo * (1.0 - metal);
    Surface surf;
    surf.n = n;
    surf.v = v;
    surf.diffuse = surf.specular = surf.grazing = vec3(0.0);
    float a = max(rough * rough, 0.02);
    surf.a2 = a * a;
    surf.k = a * 0.5;
    surf.k1 = 1.0 - surf.k;
    surf.nv = dot(n, v);
    surf.vis_v = max(surf.nv, 1e-3) * surf.k1 + surf.k;
    surf.spec_k = surf.a2 * 0.25 / surf.vis_v;
    col = vec3(0.0);
#ifdef SUN
    // Objects off the sun's layers get no sun (u_sun_on 0): the colour goes to zero instead of branching.
#ifdef SHADOWS
    float sh = shadow_at(v_shadow);
#else
    float sh = 1.0;
#endif
    add_light(surf, dot(n, u_sun_dir), dot(v, u_sun_dir), u_sun_color * (sh * float(u_sun_on)));
#endif
#ifdef OMNI_N
    add_omni(surf, 0);
#if OMNI_N > 1
    add_omni(surf, 1);
#endif
#if OMNI_N > 2
    add_omni(surf, 2);
#endif
#if OMNI_N > 3
    add_omni(surf, 3);
#endif
#if OMNI_N > 4
    add_omni(surf, 4);
#endif
#if OMNI_N > 5
    add_omni(surf, 5);
#endif
#if OMNI_N > 6
    add_omni(surf, 6);
#endif
#if OMNI_N > 7
    add_omni(surf, 7);
#endif
#endif
    col = (1.0 - f0) * (diff * surf.diffuse + surf.grazing) + f0 * surf.specular;
#ifdef SKY_PANO
    // Sky light from the harmonics; only glossy surfaces look their mirror ray up in the picture,
    // on rough ones its blur is the harmonics' own.
    vec3 amb = sky_light(n);
#ifdef SKY_GLOSSY
    vec3 refl = sky_soft(normalize(mat3(u_inv_view) * reflect(-v, n)), rough * 7.0);
#else
    vec3 refl = sky_light(reflect(-v, n));
#endif
#else
    // The gradient only needs the heights of the normal and of the mirror ray in the world.
    float ny = dot(n, u_view_up);
    vec3 amb = mix(mix(u_gnd_bot, u_gnd_hor, 0.5), mix(u_sky_hor, u_sky_top, 0.5), ny * 0.5 + 0.5) * u_sky_energy;
    vec3 refl = sky_soft_y(dot(reflect(-v, n), u_view_up));
#endif
    amb *= u_ambient;
    float nv = max(dot(n, v), 0.0);
    float fn = 1.0 - nv, fn2 = fn * fn;
    vec3 fr = f0 + (max(vec3(1.0 - rough), f0) - f0) * (fn2 * fn2 * fn);
    refl *= u_reflect * (1.0 - rough * 0.7);
    col += (diff * amb * (1.0 - fr) + refl * fr) * ao + emission;
#ifdef RIM
    float rim_light = pow(max(0.0, 1.0 - nv), max(0.0, (1.0 - rough) * 16.0));
#ifdef SUN
    vec3 rim_src = u_sun_color * float(u_sun_on) + amb;
#else
    vec3 rim_src = amb;
#endif
    col += rim_light * u_rim * mix(vec3(1.0), albedo, u_rim_tint) * rim_src;
#endif
#endif
#ifdef FOG
    // Exponential squared in the distance: exp(-(d * density)^2), no square root.
    col = mix(col, u_fog_color, 1.0 - exp(-dot(v_pos_view, v_pos_view) * (u_fog_density * u_fog_density)));
#endif
    o_color = vec4(col, alpha);
}
)";
    // The colour leaves this stage linear and unclamped, with alpha not multiplied in; the curve
    // and the sRGB step belong to tonemap_fragment_source.
    return s;
}

// One triangle covers the screen without a vertex buffer: vertices 0, 1 and 2 land on (-1, -1),
// (3, -1) and (-1, 3) in clip space, and v_uv runs 0..1 over the visible part. The draw must have
// exactly three vertices. Depth comes out as 1, so against a buffer cleared to 1 a depth test has
// to let equal values pass.
std::string fullscreen_vertex_source() {
    return R"(
out vec2 v_uv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_uv = p;
    // At the far plane, so the sky can be drawn behind what is already there.
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";
}

// Draws a grid of tiles from the vertex number alone, six vertices each, so the draw needs 6 *
// u_tiles.x * u_tiles.y of them. Example: with 4 tiles across, vertex 32 belongs to tile 5, which
// is column 1 of row 1, and is its corner 2. Tiles that overhang the right or top edge are cut at
// 1, and v_uv follows the cut position, so it matches the fullscreen triangle. One draw with
// u_want 1 and one with 0 together cover each tile once.
std::string tile_vertex_source() {
    return R"(
out vec2 v_uv;
uniform sampler2D u_mask;
uniform vec2 u_tile_ndc;  // a tile's size in clip space
uniform ivec2 u_tiles;    // tiles across and down
uniform float u_want;     // 1: the tiles the glow reaches, 0: the others
const ivec2 CORNERS[6] = ivec2[6](ivec2(0, 0), ivec2(1, 0), ivec2(1, 1), ivec2(0, 0), ivec2(1, 1), ivec2(0, 1));
void main() {
    int tile = gl_VertexID / 6;
    ivec2 t = ivec2(tile - (tile / u_tiles.x) * u_tiles.x, tile / u_tiles.x);
    vec2 p = min(vec2(t + CORNERS[gl_VertexID - tile * 6]) * u_tile_ndc - 1.0, vec2(1.0));
    // A tile of the other set folds to a point and draws nothing.
    if ((texelFetch(u_mask, t, 0).r > 0.5) != (u_want > 0.5)) p = vec2(-2.0);
    v_uv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";
}

// Undoes the projection for a point one unit in front of the camera; u_proj_scale stands for the
// first two diagonal entries of the projection. With scales of 0.5 and 1, the right edge gives the
// view ray (2, 0, -1). v_dir is left at its own length, because normalising it per vertex would
// bend the interpolated rays; the fragment stage works out the unit direction.
std::string sky_vertex_source() {
    return R"(
out vec3 v_dir;
uniform mat4 u_inv_view;
uniform vec2 u_proj_scale;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    // View rays are linear in screen space, so the vertex stage can make them.
    v_dir = mat3(u_inv_view) * vec3(p.x / u_proj_scale.x, p.y / u_proj_scale.y, -1.0);
    gl_Position = vec4(p, 1.0, 1.0);
}
)";
}

std::string sky_fragment_source(bool panorama) {
    // Fog and sky energy are folded into the colours (and the panorama's gain) on the CPU.
    std::string s = panorama ? "#define SKY_PANO\n" : "";
    // The panorama mapping must match pano_uv in SKY_FUNCS, or reflections would not line up with
    // the visible sky: -Z falls on the centre of the picture and straight up on v = 0. The mip
    // level is given explicitly because u jumps from 1 to 0 behind the viewer, and automatic
    // selection would read that jump as extreme minification and draw a seam. In the gradient, a
    // height of 0.5 with an exponent of 2 gives t = 1 - 0.25 = 0.75.
    s += R"(
in vec3 v_dir;
layout(location = 0) out vec4 o_color;
#ifdef SKY_PANO
uniform sampler2D u_panorama;
uniform float u_pano_gain;
uniform vec3 u_fog_add;
const float PI = 3.14159265;
#else
uniform vec3 u_top, u_hor, u_ghor, u_gbot;  // zenith, horizon, ground at the horizon, nadir
uniform float u_curve_exp;
#endif
void main() {
#ifdef SKY_PANO
    vec3 d = normalize(v_dir);
    vec2 uv = vec2(atan(d.x, -d.z) / (2.0 * PI) + 0.5, acos(clamp(d.y, -1.0, 1.0)) / PI);
    o_color = vec4(textureLod(u_panorama, uv, 0.0).rgb * u_pano_gain + u_fog_add, 1.0);
#else
    // Only the height of the view ray matters; one curve serves above and below the horizon.
    float y = v_dir.y * inversesqrt(dot(v_dir, v_dir));
    float t = 1.0 - pow(1.0 - min(abs(y), 1.0), u_curve_exp);
    vec3 c = y >= 0.0 ? mix(u_hor, u_top, t) : mix(u_ghor, u_gbot, t);
    o_color = vec4(c, 1.0);
#endif
}
)";
    return s;
}

// Returns one of two passes: the bright pass, which shrinks the picture and keeps what should
// glow, or the blur that spreads it. Both need linear filtering on u_src, since their taps sit
// between texels on purpose.
std::string glow_fragment_source(bool bright) {
    if (bright)
        return R"(
in vec2 v_uv;
layout(location = 0) out vec4 o_color;
uniform sampler2D u_src;
uniform vec2 u_texel;
uniform float u_threshold;
uniform float u_bloom;
void main() {
    // A glow texel spans 8 x 8 pixels: sixteen bilinear taps between pixel pairs average all of them,
    // so a thin bright edge cannot slip between the taps and flicker.
    vec3 c = vec3(0.0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) c += texture(u_src, v_uv + vec2(float(x * 2 - 3), float(y * 2 - 3)) * u_texel).rgb;
    c *= 0.0625;
    o_color = vec4(max(c - vec3(u_threshold), vec3(0.0)) + c * u_bloom, 1.0);
}
)";
    // The weights of one side sum to 1, so the blur spreads light without adding any. With u_dir
    // at one source texel, the tap at 1.384615 splits its weight of 0.316216 into 0.1946 for texel
    // 1 and 0.1216 for texel 2. Offsets and weights belong together: changing one without the
    // other breaks the Gaussian.
    return R"(
in vec2 v_uv;
layout(location = 0) out vec4 o_color;
uniform sampler2D u_src;
uniform vec2 u_dir;  // the spread of a tap, across and up
// The 9-tap Gaussian as 5 bilinear taps a side, taken both ways at once: a bilinear tap at (x, y)
// weighs its four texels by products, so the 5 x 5 taps are exactly the two one-way passes in a row.
const float OFS[5] = float[5](-3.230769, -1.384615, 0.0, 1.384615, 3.230769);
const float WT[5] = float[5](0.070270, 0.316216, 0.227027, 0.316216, 0.070270);
void main() {
    vec3 c = vec3(0.0);
    for (int y = 0; y < 5; ++y) {
        vec3 row = vec3(0.0);
        for (int x = 0; x < 5; ++x) row += texture(u_src, v_uv + vec2(OFS[x], OFS[y]) * u_dir).rgb * WT[x];
        c += row * WT[y];
    }
    o_color = vec4(c, 1.0);
}
)";
}

// Writes one texel per screen tile, 1 if any glow texel in reach is lit and 0 otherwise, which
// suits the 0.5 test in tile_vertex_source. Example: at 4 glow texels per tile, column 1 scans
// texels 3 to 9, both included. The margin is needed because linear filtering at a tile's edge
// reads its neighbour; without it, glow would be cut off along tile borders.
std::string glow_mask_fragment_source() {
    return R"(
layout(location = 0) out vec4 o_color;
uniform sampler2D u_src;
uniform vec2 u_tile_texels;  // glow texels a tile spans
uniform ivec2 u_glow_size;
void main() {
    // Every glow texel that a pixel of this tile filters from, one texel of margin round the tile.
    ivec2 t = ivec2(gl_FragCoord.xy);
    ivec2 lo = max(ivec2(floor(vec2(t) * u_tile_texels)) - 1, ivec2(0));
    ivec2 hi = min(ivec2(ceil(vec2(t + 1) * u_tile_texels)) + 1, u_glow_size - 1);
    float m = 0.0;
    for (int y = lo.y; y <= hi.y; ++y)
        for (int x = lo.x; x <= hi.x; ++x) m = max(m, dot(texelFetch(u_src, ivec2(x, y), 0).rgb, vec3(1.0)));
    o_color = vec4(m > 0.0 ? 1.0 : 0.0);
}
)";
}

std::string tonemap_fragment_source(int tonemap, bool glow, bool same_size) {
    std::string s;
    static const char* CURVES[4] = {"TONEMAP_LINEAR", "TONEMAP_REINHARD", "TONEMAP_FILMIC", "TONEMAP_ACES"};
    // An index outside 0..3 falls back to linear. TONEMAP_LINEAR has no branch of its own in the
    // GLSL, so it simply leaves the exposed colour to the clamp in to_srgb.
    s += std::string("#define ") + CURVES[tonemap >= 0 && tonemap < 4 ? tonemap : 0] + "\n";
    if (glow) s += "#define GLOW\n";
    // Fetching by pixel position is right only if the source and the target have the same size and
    // the viewport starts at the target's origin.
    if (same_size) s += "#define FETCH\n";
    // Glow is added while the colour is still linear and before exposure, so exposure moves both
    // together; the sRGB step has to come last. Reinhard maps the white point to exactly 1: with
    // u_white = 4, a value of 4 gives 0.8 * 1.25 = 1. For the filmic curve the white level arrives
    // as a reciprocal, and it has to include the same doubling as the colour for white to reach 1.
    s += R"(
in vec2 v_uv;
layout(location = 0) out vec4 o_color;
uniform sampler2D u_hdr;
uniform sampler2D u_glow;
uniform float u_glow_intensity;
uniform float u_exposure;
uniform float u_white;
uniform float u_hable_white;
vec3 hable(vec3 x) {
    const float A = 0.15, B = 0.50, C = 0.10, D = 0.20, E = 0.02, F = 0.30;
    return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}
vec3 to_srgb(vec3 c) {
    c = clamp(c, 0.0, 1.0);
    // The sRGB curve fitted on the square and fourth roots (a quarter of an 8-bit step off at most)
    // instead of a power.
    vec3 s1 = sqrt(c), s2 = sqrt(s1);
    vec3 curve = 0.816395570 * s1 + 0.312950499 * s2 - 0.0496081829 * c - 0.0801231194;
    return mix(c * 12.92, curve, step(vec3(0.0031308), c));
}
void main() {
#ifdef FETCH
    // The picture is as large as the target: one texel per pixel, no filtering.
    vec3 c = texelFetch(u_hdr, ivec2(gl_FragCoord.xy), 0).rgb;
#else
    vec3 c = texture(u_hdr, v_uv).rgb;
#endif
#ifdef GLOW
    c += texture(u_glow, v_uv).rgb * u_glow_intensity;
#endif
    c *= u_exposure;
#if defined(TONEMAP_REINHARD)
    c = c / (1.0 + c) * (1.0 + c / (u_white * u_white));
#elif defined(TONEMAP_FILMIC)
    c = hable(c * 2.0) * u_hable_white;  // the white point's reciprocal
#elif defined(TONEMAP_ACES)
    c = clamp((c * (2.51 * c + 0.03)) / (c * (2.43 * c + 0.59) + 0.14), 0.0, 1.0);
#endif
    o_color = vec4(to_srgb(c), 1.0);
}
)";
    return s;
}

// Takes canvas points to window pixels with one scale and an offset, then to clip space. Window y
// grows downwards and clip y upwards, hence the flip: in an 800 x 600 window, pixel (400, 0) lands
// on (0, 1), the middle of the top edge. v_params passes through untouched and steers the fragment
// stage.
std::string canvas_vertex_source() {
    return R"(
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_ocolor;
layout(location = 4) in vec3 a_params;
uniform vec3 u_xf;
uniform vec2 u_win;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_ocolor;
out vec3 v_params;
void main() {
    vec2 w = a_pos * u_xf.x + u_xf.yz;
    gl_Position = vec4(w.x / u_win.x * 2.0 - 1.0, 1.0 - w.y / u_win.y * 2.0, 0.0, 1.0);
    v_uv = a_uv;
    v_color = a_color;
    v_ocolor = a_ocolor;
    v_params = a_params;
}
)";
}

// One program draws three kinds of quads, chosen per vertex by v_params.x: 0 is flat colour, 1 a
// tinted texture and 2 a distance-field glyph, so they can share a draw as long as they share the
// texture. The comparisons lie halfway between those values, and every vertex of a triangle should
// carry the same one.
std::string canvas_fragment_source() {
    // For glyphs, 0.5 in the texture's alpha is the outline of the shape and v_params.y turns the
    // rest into pixels: 0.75 with a range of 8 at scale 1 lies 2 pixels inside. v_params.z widens
    // the shape for the outline colour, which shows only where the fill does not cover it. The sum
    // is divided by the final alpha, so the output is not premultiplied and the blend mode has to
    // multiply by alpha itself.
    return R"(
in vec2 v_uv;
in vec4 v_color;
in vec4 v_ocolor;
in vec3 v_params;
layout(location = 0) out vec4 o_color;
uniform sampler2D u_tex;
uniform float u_scale;
void main() {
    if (v_params.x < 0.5) { o_color = v_color; return; }
    if (v_params.x < 1.5) { o_color = texture(u_tex, v_uv) * v_color; return; }
    // Distance field: positive inside the glyph, in window pixels.
    float d = (texture(u_tex, v_uv).a - 0.5) * v_params.y * u_scale;
    float fill = clamp(d + 0.5, 0.0, 1.0) * v_color.a;
    float edge = clamp(d + v_params.z * u_scale + 0.5, 0.0, 1.0) * v_ocolor.a;
    float a = fill + edge * (1.0 - fill);
    vec3 rgb = (v_color.rgb * fill + v_ocolor.rgb * edge * (1.0 - fill)) / max(a, 1e-4);
    o_color = vec4(rgb, a);
}
)";
}

// Copies texels unchanged, alpha included; whether a size change is smoothed depends on the filter
// set on the source texture.
std::string blit_fragment_source() {
    return R"(
in vec2 v_uv;
layout(location = 0) out vec4 o_color;
uniform sampler2D u_src;
void main() { o_color = texture(u_src, v_uv); }
)";
}

}  // namespace velmora
