#pragma once
// Conversions between the engine's glm types and Bullet's. Engine-internal: only the
// physics layer's .cpp files include Bullet.
#include "platform/core/Math.h"

#include <btBulletDynamicsCommon.h>

namespace wl::bt {

static_assert(sizeof(btScalar) == sizeof(float),
              "the engine links Debian's single-precision Bullet; BT_USE_DOUBLE_PRECISION must be off");

inline btVector3 ToBt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 ToVec(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat ToQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(Vec3 position, Quat rotation) { return btTransform(ToBt(rotation), ToBt(position)); }

}  // namespace wl::bt
