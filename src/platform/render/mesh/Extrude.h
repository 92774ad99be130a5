#pragma once
#include "platform/render/mesh/MeshBuilder.h"

#include <memory>
#include <vector>

namespace wl {

// A point of a path (road centre line). bank tilts the cross-section about the
// path, degrees, positive raising the left side (a right-hand bend's banking).
struct PathPoint {
    Vec3 position{0.f};
    float bank = 0.f;
};

// One point of a cross-section, in metres: x across (right of the path positive),
// y up. Each pair of neighbouring points makes one strip along the path, coloured
// by the first point of the pair: `color`, alternating with `altColor` every
// `stripeLength` m along the path when stripeLength > 0 (kerbs, dashed lines).
struct ProfilePoint {
    Vec2 p{0.f};
    Vec4 color{1.f};
    Vec4 altColor{1.f};
    float stripeLength = 0.f;
    bool gap = false;  // no strip from this point to the next
};

class Extrude {
public:
    // Sweeps the profile along the path. The outward side of each strip is to the
    // left of its profile segment (list a top surface left to right). Texture
    // coordinates are metres / uvLength: v along the path, u across. A closed path
    // joins its end to its start.
    static std::shared_ptr<Mesh> AlongPath(const std::vector<PathPoint>& path, const std::vector<ProfilePoint>& profile,
                                           bool closed, float uvLength = 4.f);
    static void AlongPath(MeshBuilder& out, const std::vector<PathPoint>& path,
                          const std::vector<ProfilePoint>& profile, bool closed, float uvLength = 4.f);

    // A smooth path through control points (Catmull-Rom), `perSegment` points
    // between each pair; banking is interpolated too.
    static std::vector<PathPoint> Smooth(const std::vector<PathPoint>& controls, int perSegment, bool closed);
    // The path shifted sideways by `offset` m (right positive), for barriers and
    // kerbs beside a road.
    static std::vector<PathPoint> Offset(const std::vector<PathPoint>& path, float offset, bool closed);

    // Cross-sections. Road: asphalt `width` m wide with red and white kerbs of
    // `kerbWidth` m at both edges and a dashed centre line.
    static std::vector<ProfilePoint> RoadProfile(float width, float kerbWidth);
    // A concrete safety barrier, `height` m, centred on the path.
    static std::vector<ProfilePoint> BarrierProfile(float height, Vec4 color);
    // A guard rail: a steel band on a low concrete sill.
    static std::vector<ProfilePoint> GuardRailProfile(float height);
};

}  // namespace wl
