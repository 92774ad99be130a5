/*
 * Implements the smoothing, angle and rotation helpers on glm, in degrees at the interface and
 * radians inside. Rotations are built from AngleAxis and taken apart through the columns of their
 * matrix. State between calls lives with the caller, as in the velocity of SmoothDamp.
 */
#include "platform/core/Math.h"

namespace wl::math {

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed)
{
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.f / smoothTime;
    float x = omega * deltaTime;
    // Approximates exp(-x) with a rational polynomial, which stays between 0 and 1 for a long
    // deltaTime, so the step decays instead of blowing up.
    float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    // Moves the goal closer when the distance was clamped; originalTo keeps the real one for the
    // overshoot test.
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float output = target + (change + temp) * e;
    // True when output has reached or passed the real target from either side. Snapping there also
    // zeroes velocity, so no leftover speed carries into the next call.
    if ((originalTo - current > 0.f) == (output > originalTo)) {
        output = originalTo;
        velocity = deltaTime > 0.f ? (output - originalTo) / deltaTime : 0.f;
    }
    return output;
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime, float maxSpeed)
{
    Vec3 out;
    for (int i = 0; i < 3; ++i) out[i] = SmoothDamp(current[i], target[i], velocity[i], smoothTime, deltaTime, maxSpeed);
    return out;
}

float DeltaAngle(float currentDeg, float targetDeg)
{
    // From 350 to 10 the remainder is -340, which becomes 20; from 10 to 350 it is 340, which
    // becomes -20.
    float d = std::fmod(targetDeg - currentDeg, 360.f);
    if (d < 0) d += 360.f;
    if (d > 180.f) d -= 360.f;
    return d;
}

// The result isn't wrapped: halfway from 350 to 10 is 360.
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float Angle(Vec3 from, Vec3 to)
{
    float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) return 0.f;
    // Rounding can push the cosine just past 1, where acos would return NaN.
    float d = Clamp(glm::dot(from, to) / denom, -1.f, 1.f);
    return std::acos(d) * Rad2Deg;
}

float SignedAngle(Vec3 from, Vec3 to, Vec3 axis)
{
    float a = Angle(from, to);
    Vec3 c = glm::cross(from, to);
    return glm::dot(axis, c) < 0.f ? -a : a;
}

Quat AngleAxis(float degrees, Vec3 axis)
{
    // Most callers pass a unit axis (Up, Right, Forward), which needs no normalising.
    if (glm::dot(axis, axis) == 1.f) return glm::angleAxis(degrees * Deg2Rad, axis);
    return glm::angleAxis(degrees * Deg2Rad, Normalized(axis));
}

Quat Euler(Vec3 d)
{
    return AngleAxis(d.y, Up) * AngleAxis(d.x, Right) * AngleAxis(d.z, Forward);
}

Vec3 EulerAngles(Quat q)
{
    // Inverse of Y * X * Z: pitch from the forward vector's height, yaw from its heading,
    // roll from the up vector in the pitched frame.
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    Vec3 f = m[2], u = m[1], r = m[0];
    float x = std::asin(Clamp(-f.y, -1.f, 1.f));
    float y, z;
    // Within about 0.8 degrees of vertical, f.x and f.z are too small to give a reliable heading.
    if (std::fabs(f.y) < 0.9999f) {
        y = std::atan2(f.x, f.z);
        z = std::atan2(r.y, u.y);
    } else {
        // Looking straight up or down: fold roll into yaw.
        y = std::atan2(-r.z, r.x);
        z = 0.f;
    }
    auto wrap = [](float deg) { deg = FMod(deg, 360.f); return deg < 0 ? deg + 360.f : deg; };
    return {wrap(x * Rad2Deg), wrap(y * Rad2Deg), wrap(z * Rad2Deg)};
}

float Yaw(Quat q)
{
    // The heading step of EulerAngles, without the pitch and roll.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    const Vec3 f = m[2], r = m[0];
    // Must keep the same threshold and formulas as EulerAngles, or the two headings would differ
    // near vertical.
    const float y = std::fabs(f.y) < 0.9999f ? std::atan2(f.x, f.z) : std::atan2(-r.z, r.x);
    const float deg = FMod(y * Rad2Deg, 360.f);
    return deg < 0 ? deg + 360.f : deg;
}

Quat LookRotation(Vec3 forward, Vec3 up)
{
    Vec3 z = Normalized(forward);
    if (glm::length(z) < 1e-6f) return Quat(1, 0, 0, 0);
    Vec3 x = glm::cross(up, z);
    // An up parallel to forward gives no sideways direction, so another axis stands in: Right, or
    // Forward when z itself lies near the X axis.
    if (glm::length(x) < 1e-6f) x = glm::cross(std::fabs(z.x) < 0.9f ? Right : Forward, z);
    x = glm::normalize(x);
    Vec3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

Quat Slerp(Quat a, Quat b, float t) { return glm::slerp(a, b, Clamp01(t)); }

float Angle(Quat a, Quat b)
{
    // q and -q are the same rotation, so the sign of the dot product is dropped.
    float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.f);
    return 2.f * std::acos(d) * Rad2Deg;
}

Quat RotateTowards(Quat from, Quat to, float maxDegrees)
{
    float angle = Angle(from, to);
    // Also keeps the division below away from zero. With 90 degrees to go and maxDegrees 30, slerp
    // gets a third.
    if (angle < 1e-4f) return to;
    return glm::slerp(from, to, std::min(1.f, maxDegrees / angle));
}

Quat FromToRotation(Vec3 from, Vec3 to) { return glm::rotation(Normalized(from), Normalized(to)); }

}  // namespace wl::math
