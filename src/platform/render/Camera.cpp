/*
 * Converts between world, viewport and pixel space for a camera. The pixel rectangle comes from
 * the target's size, the aspect from that rectangle and the projection from the aspect; nothing is
 * cached, so a changed target or rect counts from the next call. Points go out through the view
 * and projection matrices, and rays come back through the inverse of their product.
 */
#include "platform/render/Camera.h"

#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/Screen.h"

namespace wl {

Vec2 Camera::targetSize() const
{
    if (targetTexture) return Vec2(targetTexture->width(), targetTexture->height());
    return Vec2(Screen::width(), Screen::height());
}

Vec4 Camera::pixelRect() const
{
    const Vec2 size = targetSize();
    const float x0 = math::Clamp01(rect.x), y0 = math::Clamp01(rect.y);
    // Clamping the edges, not the size, cuts off what hangs outside: x = -0.25 with width 1 leaves
    // 0 to 0.75.
    const float x1 = math::Clamp01(rect.x + rect.width), y1 = math::Clamp01(rect.y + rect.height);
    return Vec4(std::round(x0 * size.x), std::round(y0 * size.y), std::round((x1 - x0) * size.x),
                std::round((y1 - y0) * size.y));
}

float Camera::aspect() const
{
    const Vec4 r = pixelRect();
    return r.w > 0.f ? r.z / r.w : 1.f;
}

Mat4 Camera::worldToCameraMatrix() const
{
    // Built from position and rotation alone, so the object's scale doesn't distort the view.
    const Mat4 camToWorld = glm::translate(Mat4(1.f), transform().position()) * glm::mat4_cast(transform().rotation());
    return glm::inverse(camToWorld);
}

Mat4 Camera::projectionMatrix() const { return projectionMatrix(aspect()); }

Mat4 Camera::projectionMatrix(float a) const
{
    // Left-handed view space (+Z into the picture), OpenGL clip depth -1..1.
    if (orthographic) {
        const float h = orthographicSize, w = orthographicSize * a;
        return glm::orthoLH_NO(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), a, nearClipPlane, farClipPlane);
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const
{
    const Vec4 view = worldToCameraMatrix() * Vec4(world, 1.f);
    const Vec4 clip = projectionMatrix() * view;
    // In perspective w is the distance along the view axis, so a point in the camera's own plane
    // can't be divided and gets the viewport's centre. Behind the camera w is negative and x and y
    // come out mirrored; z < 0 tells the caller.
    if (std::fabs(clip.w) < 1e-6f) return Vec3(0.5f, 0.5f, view.z);
    const Vec3 ndc = Vec3(clip) / clip.w;
    return Vec3(ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, view.z);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const
{
    const Vec3 v = WorldToViewportPoint(world);
    const Vec4 r = pixelRect();
    return Vec3(r.x + v.x * r.z, r.y + v.y * r.w, v.z);
}

Ray Camera::ViewportPointToRay(Vec2 viewport) const
{
    const Mat4 inv = glm::inverse(projectionMatrix() * worldToCameraMatrix());
    const Vec2 ndc = viewport * 2.f - 1.f;
    Vec4 nearP = inv * Vec4(ndc, -1.f, 1.f);
    Vec4 farP = inv * Vec4(ndc, 1.f, 1.f);
    // The ray starts on the near plane, not at the camera's position.
    const Vec3 a = Vec3(nearP) / nearP.w, b = Vec3(farP) / farP.w;
    return {a, math::Normalized(b - a)};
}

Ray Camera::ScreenPointToRay(Vec2 screen) const
{
    const Vec4 r = pixelRect();
    // A viewport without width or height uses its centre instead of dividing by zero.
    return ViewportPointToRay(Vec2(r.z > 0 ? (screen.x - r.x) / r.z : 0.5f, r.w > 0 ? (screen.y - r.y) / r.w : 0.5f));
}

Camera* Camera::main(const Scene& scene)
{
    return scene.FindFirstOfType<Camera>([](const Camera& c) { return c.enabled() && c.CompareTag("MainCamera"); });
}

}  // namespace wl
