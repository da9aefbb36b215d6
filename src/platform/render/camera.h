// The 3D camera: vertical field of view, clip planes and projection of world points to the screen.
#pragma once

#include "platform/render/node.h"

namespace velmora {

class Camera : public Node {
public:
    using Node::Node;
    const char* class_name() const override { return "Camera3D"; }

    float fov = 70.f;  // vertical, degrees
    float near = 0.05f;
    float far = 400.f;
    uint32_t cull_mask = 0xFFFFFFFFu;  // render layers this camera draws

    // Makes this the scene's drawing camera.
    void make_current();
    bool is_current() const;

    Mat4 view_matrix() const { return global_matrix().inverse(); }
    Mat4 projection(float aspect) const;
    // World point to pixel coordinates of a screen of the given size (origin top-left).
    Vec2 project(Vec3 world, Vec2 screen) const;
    bool is_behind(Vec3 world) const;
    // Direction of the ray through a screen pixel, in world space.
    Vec3 project_ray(Vec2 pixel, Vec2 screen) const;
};

}  // namespace velmora
