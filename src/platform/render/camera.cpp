// The 3D camera: vertical field of view, clip planes and projection of world points to the screen.
#include "platform/render/camera.h"

#include "platform/render/scene.h"

namespace velmora {

void Camera::make_current() {
    if (scene()) scene()->set_camera(this);
}

bool Camera::is_current() const { return scene() && scene()->camera() == this; }

Mat4 Camera::projection(float aspect) const {
    // An aspect of zero or less, as from a window with no width, is replaced by 1.
    return Mat4::perspective(fov * PI_F / 180.f, aspect > 0 ? aspect : 1.f, near, far);
}

Vec2 Camera::project(Vec3 world, Vec2 screen) const {
    Vec4 c = projection(screen.x / screen.y) * (view_matrix() * Vec4(world, 1));
    // A point level with the camera has w 0 and no place on the screen. Points behind it still get
    // a pixel, so ask is_behind() first.
    if (c.w == 0) return {0, 0};
    float x = c.x / c.w, y = c.y / c.w;
    // Clip y points up and pixel y down: x 0, y 1 on an 800 by 600 screen gives (400, 0).
    return {(x * 0.5f + 0.5f) * screen.x, (0.5f - y * 0.5f) * screen.y};
}

bool Camera::is_behind(Vec3 world) const {
    Vec3 local = view_matrix().point(world);
    // The camera looks along its negative z axis.
    return local.z >= 0;
}

Vec3 Camera::project_ray(Vec2 pixel, Vec2 screen) const {
    Mat4 inv = (projection(screen.x / screen.y) * view_matrix()).inverse();
    float x = pixel.x / screen.x * 2 - 1, y = 1 - pixel.y / screen.y * 2;
    // The same pixel on the near and far planes; the ray runs from the first to the second.
    Vec4 a = inv * Vec4(x, y, -1, 1), b = inv * Vec4(x, y, 1, 1);
    Vec3 pa = a.xyz() / a.w, pb = b.xyz() / b.w;
    return (pb - pa).normalized();
}

}  // namespace velmora
