#pragma once
// Vector maths on glm, with the engine's conventions: +Y up, +Z forward, +X right;
// a positive rotation about +Y turns +Z towards +X. Angles in degrees unless named *Rad.
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace wl {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

namespace math {

constexpr float Pi = 3.14159265358979f;
constexpr float Deg2Rad = Pi / 180.f;
constexpr float Rad2Deg = 180.f / Pi;

constexpr Vec3 Forward{0, 0, 1};
constexpr Vec3 Right{1, 0, 0};
constexpr Vec3 Up{0, 1, 0};

inline float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
inline float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
inline int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.f : Clamp01((v - a) / (b - a)); }
inline float Sign(float v) { return v >= 0.f ? 1.f : -1.f; }
inline float MoveTowards(float cur, float target, float maxDelta)
{
    if (std::fabs(target - cur) <= maxDelta) return target;
    return cur + Sign(target - cur) * maxDelta;
}
inline bool Approximately(float a, float b)
{
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-7f);
}
// Critically damped smoothing towards target; velocity is carried between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = INFINITY);
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed = INFINITY);
// Shortest signed difference between two angles in degrees, in (-180, 180].
float DeltaAngle(float currentDeg, float targetDeg);
float LerpAngle(float aDeg, float bDeg, float t);

// The same scale along every axis.
inline bool IsUniform(Vec3 s) { return s.x == s.y && s.y == s.z; }
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * Clamp01(t); }
inline float Magnitude(Vec3 v) { return glm::length(v); }
inline Vec3 Normalized(Vec3 v)
{
    float l = glm::length(v);
    return l > 1e-5f ? v / l : Vec3(0.f);
}
inline Vec3 ProjectOnPlane(Vec3 v, Vec3 planeNormal)
{
    return v - planeNormal * glm::dot(v, planeNormal) / std::max(glm::dot(planeNormal, planeNormal), 1e-12f);
}
// Unsigned angle between two vectors, degrees.
float Angle(Vec3 from, Vec3 to);
// Angle from `from` to `to`, degrees, positive when that turn is a positive rotation about `axis`.
float SignedAngle(Vec3 from, Vec3 to, Vec3 axis);

// Rotation from Euler angles in degrees, applied Z, then X, then Y.
Quat Euler(Vec3 degrees);
inline Quat Euler(float x, float y, float z) { return Euler(Vec3(x, y, z)); }
// Euler angles in degrees (each in [0, 360)) of a rotation, inverse of Euler().
Vec3 EulerAngles(Quat q);
// EulerAngles(q).y alone: the heading about +Y.
float Yaw(Quat q);
// std::fmod(x, y) for y > 0, without its slow general division when x lies within
// two periods of zero (then one subtraction is exact). The same result, signed zeros aside.
inline float FMod(float x, float y)
{
    if (x > -y && x < y) return x;
    if (x >= y && x < 2.f * y) return x - y;
    if (x > -2.f * y && x <= -y) return x + y;
    return std::fmod(x, y);
}
// atan in radians to within 2e-8, several times cheaper than std::atan (a polynomial).
inline float Atan(float x)
{
    // Abramowitz & Stegun 4.4.49 on [0, 1]; π/2 − atan(1/x) beyond.
    const float a = std::fabs(x);
    const bool inverted = a > 1.f;
    const float t = inverted ? 1.f / a : a;
    const float t2 = t * t;
    float p = 0.0028662257f;
    p = p * t2 - 0.0161657367f;
    p = p * t2 + 0.0429096138f;
    p = p * t2 - 0.0752896400f;
    p = p * t2 + 0.1065626393f;
    p = p * t2 - 0.1420889944f;
    p = p * t2 + 0.1999355085f;
    p = p * t2 - 0.3333314528f;
    const float r = t + t * t2 * p;
    return std::copysign(inverted ? 1.5707963268f - r : r, x);
}

Quat AngleAxis(float degrees, Vec3 axis);
// Rotation whose +Z points along forward and whose +Y is as close to up as possible.
Quat LookRotation(Vec3 forward, Vec3 up = Up);
Quat Slerp(Quat a, Quat b, float t);
Quat RotateTowards(Quat from, Quat to, float maxDegrees);
float Angle(Quat a, Quat b);
Quat FromToRotation(Vec3 from, Vec3 to);

}  // namespace math
}  // namespace wl
