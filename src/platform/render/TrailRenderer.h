#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

#include <deque>
#include <memory>

namespace wl {

// A ribbon left behind by its object, lying flat on the surface below it (skid
// marks): each frame while `emitting`, a point is added once the object has moved
// minVertexDistance; points older than `time` seconds of game time fade out and
// go. Turning emitting off and on again starts a new, separate strip. The ribbon
// mesh is built in world space when it is asked for after a change (by the
// renderer or anyone else), so headless runs don't pay for it.
class TrailRenderer : public Component {
public:
    std::shared_ptr<Material> material;
    float time = 8.f;               // s a point lasts
    float startWidth = 0.25f;       // m at the newest point
    float endWidth = 0.25f;         // m at the oldest point
    Vec4 startColor{0.05f, 0.05f, 0.05f, 0.8f};
    Vec4 endColor{0.05f, 0.05f, 0.05f, 0.f};
    float minVertexDistance = 0.2f; // m
    float heightOffset = 0.02f;     // m along the surface normal, against flicker on the ground
    bool emitting = true;
    size_t maxPoints = 2000;        // oldest dropped beyond this

    // The surface normal the ribbon lies on; the object's up when zero.
    Vec3 surfaceNormal{0.f};

    void Clear();
    size_t pointCount() const { return points_.size(); }
    const std::shared_ptr<Mesh>& mesh() const;

    void Start() override;
    void LateUpdate() override;

private:
    struct Point {
        Vec3 position;
        Vec3 normal;
        double born;      // s of game time
        bool startsStrip; // not joined to the point before it
    };
    void AddPoint(Vec3 position, Vec3 normal, double now);
    void RebuildMesh(double now) const;

    std::deque<Point> points_;
    std::shared_ptr<Mesh> mesh_ = std::make_shared<Mesh>();
    bool wasEmitting_ = false;
    mutable bool meshStale_ = false;
    double changedAt_ = 0.0;  // s of game time of the last change, for the fade
};

}  // namespace wl
