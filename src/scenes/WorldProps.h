#pragma once
#include "platform/render/mesh/MeshBuilder.h"

#include <cstdint>

namespace wl {

// The pieces the track worlds are made of, vertex-coloured, each standing on
// y = 0 and facing +Z (its length along Z where it has one). Builders, not
// meshes: the worlds merge many copies into a few meshes. A `standIn` piece is the
// same shape without its detail under kStandInDetail m (ribs, flattened wheels, the
// inside of a tyre), drawn where that detail is too small to see.
namespace worldprops {

constexpr float kStandInDetail = 0.35f;  // m

// Harbour.
MeshBuilder Container(Vec4 color, bool standIn = false);  // 6.1 x 2.6 x 2.44 m, ribbed
MeshBuilder GantryCrane(float height, float reach, Vec4 color);  // legs across X, boom out along +X
MeshBuilder Bollard();
MeshBuilder Ship(float length, uint32_t seed);     // hull along Z, waterline at y = 0

// Quarry.
MeshBuilder Excavator();
MeshBuilder DumpTruck();

// City at night: the lit parts come separately, for an unlit material.
MeshBuilder StreetLamp(float height);              // post and arm reaching over +X
MeshBuilder StreetLampHead(float height);          // the glowing lamp of the same post
MeshBuilder NeonSign(float width, float height, Vec4 color);  // a glowing frame and bar, facing +Z

// Scrapyard.
MeshBuilder CrushedCar(Vec4 color, bool standIn = false);  // a flattened car body, 4 x 0.7 x 1.8 m
MeshBuilder TyrePile(int tyres, uint32_t seed, bool standIn = false);  // low-poly tyres lying in a heap
MeshBuilder MagnetCrane(float height, float reach);  // mast, boom along +Z, cable and magnet

// Cars at night: head and tail lamps that glow (for an unlit material), and
// the pool the headlights throw on the road ahead (for a Glow material).
MeshBuilder CarLamps(float width, float length, float lampHeight);
MeshBuilder HeadlightPool(float width, float length);

}  // namespace worldprops
}  // namespace wl
