// The skinned model's garment colours: the mirror match's second copy in the opposite hue, and the
// trousers one fighter always wears in its own brown.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "game/views/model_view.h"
#include "game/views/view_color.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"
#include "sim/roster_entry.h"

namespace velmora {

namespace {

// Repaints garment textures in one target colour while keeping their light and dark.
// _apply_palette walks the surface materials and replaces the albedo texture of garments with the
// result of _alt_texture, which averages the image, chooses a target and scales it by the
// brightness of each pixel. Finished textures stay in a static cache shared between models. The
// result keeps the source name, so a second pass over the same materials would start from the
// repainted texture.
double wrap01(double h) { return h - std::floor(h); }

}  // namespace

std::shared_ptr<Texture> ModelView::_alt_texture(const std::shared_ptr<Texture>& tex, double ha, std::optional<Rgb> force) {
    if (!tex || tex->image.empty()) return tex;
    static std::map<std::string, std::shared_ptr<Texture>> cache;
    char key[160];
    // The flag before the colour keeps a forced black apart from no forced colour, since both
    // print zeros.
    std::snprintf(key, sizeof key, "%p %.64s %.3f %d %.4f %.4f %.4f", static_cast<const void*>(tex.get()), tex->name.c_str(),
                  ha, force ? 1 : 0, force ? force->r : 0, force ? force->g : 0, force ? force->b : 0);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    Image img = tex->image;
    // Wider images become 256 by 256 whatever their aspect, which bounds the pixel loops below.
    if (img.width() > 256) img.resize(256, 256);
    const size_t n = size_t(img.width()) * size_t(img.height());
    double sr = 0, sg = 0, sb = 0, sl = 0;
    const uint8_t* px = img.data();
    for (size_t i = 0; i < n; ++i) {
        sr += px[i * 4], sg += px[i * 4 + 1], sb += px[i * 4 + 2];
        sl += 0.299 * px[i * 4] + 0.587 * px[i * 4 + 1] + 0.114 * px[i * 4 + 2];
    }
    const Hsv avg = to_hsv(Rgb{sr / n / 255, sg / n / 255, sb / n / 255});
    // The floor of 1 keeps the division by L defined for a black image.
    const double L = std::max(1.0, sl / double(n));
    Rgb target;
    if (force) target = *force;
    else if (avg.s > 0.35 && avg.v > 0.18)
        target = from_hsv(Hsv{wrap01(avg.h + 0.5), std::clamp(0.9 * avg.s, 0.45, 0.8), std::clamp(avg.v, 0.4, 0.8)});
    else if (avg.v < 0.2) target = from_hsv(Hsv{ha, 0.55, 0.38});
    else if (avg.v > 0.55) target = from_hsv(Hsv{ha, 0.32, 0.84});
    else target = from_hsv(Hsv{ha, 0.4, std::clamp(1.15 * avg.v, 0.3, 0.62)});
    uint8_t* d = img.data();
    for (size_t i = 0; i < n; ++i) {
        const double lum = 0.299 * d[i * 4] + 0.587 * d[i * 4 + 1] + 0.114 * d[i * 4 + 2];
        // A pixel of average brightness gets the target itself. With L at 100, a pixel of 20 gives
        // 0.2 and is raised to 0.35, so deep folds do not go black.
        const double k = std::clamp(lum / L, 0.35, 2.0);
        d[i * 4] = uint8_t(std::min(255.0, std::floor(target.r * 255 * k)));
        d[i * 4 + 1] = uint8_t(std::min(255.0, std::floor(target.g * 255 * k)));
        d[i * 4 + 2] = uint8_t(std::min(255.0, std::floor(target.b * 255 * k)));
    }
    img.touch();
    auto out = Texture::from_image(std::move(img));
    out->name = tex->name;
    out->mipmaps = true;
    cache.emplace(key, out);
    return out;
}

void ModelView::_apply_palette() {
    const RosterEntry* rd = data();
    if (!rd) return;
    const double h = wrap01(to_hsv(rd->color).h + 0.5);
    const Rgb brown{0.62, 0.32, 0.07};
    for (auto& m : surf_mats) {
        const std::shared_ptr<Texture>& tex = m->albedo_texture;
        if (!tex || !_is_garment(tex->name)) continue;
        // These trousers are repainted under either palette; the forced colour overrides h.
        if (fid() == "wu" && tex->name.find("pants0") != std::string::npos)
            m->albedo_texture = _alt_texture(tex, h, palette == 1 ? alt_color(brown) : brown);
        else if (palette == 1)
            m->albedo_texture = _alt_texture(tex, h, std::nullopt);
    }
}

}  // namespace velmora
