// The forward renderer: shadow map, lit and unlit materials, sky, fog, glow, tone mapping, canvas, read-back.
// A frame is drawn in passes: shadow, opaque, sky, transparent, post (glow and tone mapping), canvas.
#pragma once

#include <memory>
#include <string>

#include "platform/io/image.h"

namespace velmora {

class Scene;
class Canvas;
class Material;
class ProgramCache;

class Renderer {
public:
    static constexpr int MAX_BONES = 256;
    static constexpr int MAX_OMNI = 8;

    // Needs a current GL 3.3 core (es = false) or GLES 3.0 (es = true) context.
    explicit Renderer(bool es);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    bool ok() const { return ok_; }
    bool is_es() const { return es_; }

    // Renderer time in seconds (custom shaders' TIME): the app advances it by the scaled frame time.
    double time = 0.0;
    // Offscreen, a frame's post passes and canvas are drawn behind the next frame's shadow map, so that
    // the rasteriser shades one frame while the next is stepped; read_pixels(), save_png() and finish()
    // complete the frame first, so what they give is the same. Frames drawn to a window keep their order.
    bool overlap_frames = true;

    // Draws the scene and then the canvas at w x h, keeping the picture for read_pixels();
    // with `to_target` the picture also goes to framebuffer `target` (the window).
    void draw(Scene& scene, Canvas& canvas, int w, int h, unsigned target = 0, bool to_target = false);
    // Waits until the GPU has finished every queued command.
    void finish();
    // The last drawn picture (3D and canvas), top row first.
    Image read_pixels() const;
    bool save_png(const std::string& path) const;

    // Compiles the programs a material needs (and its next passes) before they are first drawn:
    // on meshes (skinned or not) or on particle quads, for the lighting of the last drawn frame (sun,
    // shadows, fog, panorama sky; without omni lights and with as many as that frame had). Returns how
    // many programs were new. Drawing the material where it will be lit warms exactly what it needs.
    int warm(const Material& m, bool skinned = false, bool particles = false);
    // The text key of the program that draws `m` in the given pass: the material's part, to which the
    // frame's lighting adds its switches (",SUN,SHADOWS,FOG,OMNI_2" ...).
    static std::string program_key(const Material& m, bool skinned, bool shadow_pass, bool particles);
    ProgramCache& programs();
    size_t program_count() const;

    struct Stats {
        int draws = 0;
        int triangles = 0;
        int shadow_draws = 0;
    };
    const Stats& stats() const { return stats_; }

    struct Impl;  // GL state, defined with the drawing code

private:
    std::unique_ptr<Impl> impl_;
    bool es_ = false;
    bool ok_ = false;
    Stats stats_;
};

}  // namespace velmora
