// The panorama's light on lit surfaces, worked out on the CPU once per picture: its projection on the
// first nine spherical harmonics, so a pixel finds its sky light from its normal with a few products
// instead of a texture fetch and the arc tangent and cosine of an equirectangular lookup.
#pragma once

#include "platform/io/image.h"
#include "platform/render/scene_math.h"

namespace velmora {

struct SkyLight {
    // Linear RGB coefficients of the bands 0 to 2 (real harmonics, order 1, y, z, x, xy, yz, 3z^2-1, xz, x^2-y^2),
    // the picture read as the equirectangular sky of the renderer (first row up, u = 0.5 looking down -z).
    Vec3 sh[9];
    bool empty = true;

    // The panorama's colour (sRGB bytes, decoded) smoothed to what its coarsest sky-light mip shows.
    static SkyLight from_panorama(const Image& img);
    // The light from world direction d (unit length): the same quadratic the shader evaluates.
    Vec3 at(Vec3 d) const;
    // The nine terms the lit shader multiplies with 1, x, y, z, x^2, y^2, xy, yz, xz of a view-space unit
    // normal (z^2 folded in through x^2 + y^2 + z^2 = 1), for the view matrix and a gain.
    void view_terms(const Mat4& view, float gain, Vec3 out[9]) const;
};

}  // namespace velmora
