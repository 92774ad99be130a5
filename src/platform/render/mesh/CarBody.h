#pragma once
#include "platform/render/mesh/MeshBuilder.h"

#include <memory>

namespace wl {

// The few numbers that give a car its silhouette. Lengths in m; positions along
// the car are fractions of its length from the rear bumper (0) to the nose (1).
// The car stands on y = 0, centred on x = 0 and z = 0, nose towards +Z.
struct CarBodyShape {
    float length = 4.2f;
    float width = 1.84f;
    float height = 1.28f;           // roof top above the ground
    float groundClearance = 0.16f;
    float beltHeight = 0.80f;       // top of the body (bonnet and boot) above the ground
    float noseHeight = 0.66f;       // top of the body at the nose: lower is a sharper nose
    float tailHeight = 0.80f;       // top of the body at the tail
    float noseTaper = 0.14f;        // share of the width lost at the nose in plan view
    float tailTaper = 0.10f;
    float cabinRearBase = 0.16f;    // where the rear window meets the boot
    float cabinRoofRear = 0.32f;
    float cabinRoofFront = 0.58f;
    float cabinFrontBase = 0.76f;   // where the windscreen meets the bonnet
    float cabinTopWidth = 0.74f;    // roof width as a share of the body width
    float frontAxle = 0.80f;
    float rearAxle = 0.20f;
    float wheelRadius = 0.34f;
    float wheelWidth = 0.26f;

    // Vertex colours. The body is white so the car material's colour and paint
    // texture show through; the others keep their own colour whatever the paint.
    Vec4 glassColor{0.10f, 0.13f, 0.17f, 1.f};
    Vec4 trimColor{0.12f, 0.12f, 0.13f, 1.f};
    Vec4 headlightColor{1.f, 0.97f, 0.86f, 1.f};
    Vec4 taillightColor{0.85f, 0.06f, 0.05f, 1.f};
};

// Where the parts of a car go, from its shape.
struct CarLayout {
    Vec3 wheelFL, wheelFR, wheelRL, wheelRR;  // wheel centres
    float wheelRadius;
    float wheelWidth;
    Vec3 spoilerMount;                        // top of the boot, centred, near the tail
    float rearZ, frontZ;
    float bodyWidth;
};

class CarBody {
public:
    // The painted shell (white, dark underneath) for the car's paint material.
    // Texture coordinates are a top-down projection (u across, v from tail to
    // nose), so a striped paint runs over the bonnet, roof and boot.
    static std::shared_ptr<Mesh> Build(const CarBodyShape& shape);
    static void Build(MeshBuilder& out, const CarBodyShape& shape);
    // What the paint doesn't cover, in its own vertex colours: glass, pillars,
    // lights, grille, number plate and the dark wheel arches.
    static std::shared_ptr<Mesh> BuildTrim(const CarBodyShape& shape);
    static void BuildTrim(MeshBuilder& out, const CarBodyShape& shape);
    static CarLayout Layout(const CarBodyShape& shape);

    // Height of the body's top at a fraction along the length (m).
    static float TopAt(const CarBodyShape& shape, float f);
    // Half the body's width at a fraction along the length (m).
    static float HalfWidthAt(const CarBodyShape& shape, float f);
};

}  // namespace wl
