#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/RenderTexture.h"

#include <cstdint>
#include <memory>

namespace wl {

class Scene;

// What a camera does with its viewport before drawing.
enum class CameraClearFlags { Skybox, SolidColor, DepthOnly, Nothing };

// Viewport rectangle in 0..1 of the screen or target; (0, 0) is bottom-left.
struct ViewportRect {
    float x = 0.f, y = 0.f, width = 1.f, height = 1.f;
};

struct Ray {
    Vec3 origin{0.f};
    Vec3 direction{0.f, 0.f, 1.f};
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// A view into the scene from its object's transform, looking along +Z with +X to
// the right of the picture and +Y up. Cameras draw in ascending depth, each into
// its viewport of the screen or into its target texture.
class Camera final : public Component {
public:
    float fieldOfView = 60.f;       // degrees, vertical
    float nearClipPlane = 0.3f;     // m
    float farClipPlane = 1000.f;    // m
    bool orthographic = false;
    float orthographicSize = 5.f;   // m, half the view's height when orthographic
    ViewportRect rect;
    float depth = 0.f;              // drawing order: lower first
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.f};
    uint32_t cullingMask = 0xFFFFFFFFu;  // bit n set: objects on layer n are drawn
    std::shared_ptr<RenderTexture> targetTexture;  // null: the screen
    bool renderShadows = true;      // false: the sun casts no shadows in this picture (a map)

    // Size in pixels of what the camera draws into (the target or the screen) and
    // its viewport inside that.
    Vec2 targetSize() const;
    // x, y, width, height in pixels; bottom-left origin.
    Vec4 pixelRect() const;
    float aspect() const;

    Mat4 worldToCameraMatrix() const;
    Mat4 projectionMatrix() const;
    Mat4 projectionMatrix(float aspectRatio) const;

    // Viewport point: x, y in 0..1 of the viewport (bottom-left 0, 0), z the
    // distance in m along the view axis.
    Vec3 WorldToViewportPoint(Vec3 world) const;
    // Screen point: pixels of the target, bottom-left origin, z as above.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Ray ViewportPointToRay(Vec2 viewport) const;
    Ray ScreenPointToRay(Vec2 screen) const;

    bool DrawsLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1u; }

    // The first enabled camera on an active object tagged "MainCamera", if any.
    static Camera* main(const Scene& scene);
};

}  // namespace wl
