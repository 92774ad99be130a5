#include "platform/physics/WheelCollider.h"

#include "platform/core/Scene.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SprungMass.h"
#include "platform/physics/TyreForce.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace wl {

namespace {

constexpr float kSlipReferenceFloor = 1.f;  // m/s: slip is measured against at least this speed
constexpr float kStaticSpeed = 1.f;         // m/s: below it the tyre blends into static friction
constexpr float kWakeTorque = 1.f;          // N·m of drive that wakes a sleeping car
constexpr int kHoldRounds = 3;              // extra rounds for tyres that hold still
constexpr float kBumpStopRecovery = 0.2f;   // share of a bottomed-out wheel's overlap undone per step

float Inertia(const WheelCollider& w)
{
    const float r = std::max(w.radius, 1e-3f);
    return std::max(0.5f * w.mass * r * r, 1e-4f);
}

// Brake torque slows the spin toward zero and never reverses it.
float Braked(float omega, float brakeTorque, float inertia, float dt)
{
    const float dropped = std::max(brakeTorque, 0.f) * dt / inertia;
    return std::fabs(omega) <= dropped ? 0.f : omega - std::copysign(dropped, omega);
}

}  // namespace

void WheelCollider::OnEnable() { scene().GetOrAddSystem<PhysicsWorld>().AddWheel(*this); }

void WheelCollider::OnDisable()
{
    if (world_) world_->RemoveWheel(*this);
    grounded_ = false;
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const
{
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

void WheelCollider::GetWorldPose(Vec3& position, Quat& rotation) const
{
    // From the body's pose and the wheel's place on it while that place still stands,
    // which spares working out the wheel's own world pose; else from the wheel's.
    Quat q;
    Vec3 top;
    if (attached_ && FrameSourceStands(*attached_)) {
        const Transform& b = attached_->transform();
        q = b.rotation() * localRotation_;
        top = b.position() + b.rotation() * localTop_;
    } else {
        const Transform& t = transform();
        q = t.rotation();
        top = t.position() + q * center;
    }
    const float travel = std::max(suspensionDistance, 0.f);
    const float drop = grounded_ ? travel - compression_ : travel;
    position = top - (q * math::Up) * drop;
    // Steer about Up, then spin about Right: the product of the two written out.
    const float steer = 0.5f * (steerAngle * math::Deg2Rad), spin = 0.5f * (spinAngle_ * math::Rad2Deg * math::Deg2Rad);
    const float cy = std::cos(steer), sy = std::sin(steer), cx = std::cos(spin), sx = std::sin(spin);
    rotation = q * Quat(cy * cx, cy * sx, sy * cx, -sy * sx);
}

float WheelCollider::rpm() const { return angularVelocity_ * 60.f / (2.f * math::Pi); }

bool WheelCollider::FrameSourceStands(const RigidBody& body) const
{
    const FrameSource& s = frameSource_;
    if (s.links == 0 || s.body != &body || s.hierarchy != Transform::hierarchyChanges() || s.center != center ||
        s.bodyScale != body.transform().lossyScale())
        return false;
    for (size_t i = 0; i < s.links; ++i)
        if (s.chain[i].first->localVersion() != s.chain[i].second) return false;
    return true;
}

bool WheelCollider::UpdateFrame(const RigidBody& body)
{
    if (FrameSourceStands(body)) return false;
    const Transform& b = body.transform();
    const Transform& t = transform();
    const Vec3 oldTop = localTop_;
    const Quat oldRotation = localRotation_;
    FrameSource& source = frameSource_;
    source.links = 0;
    // From the local poses between the wheel and the body when every scale on the way
    // is uniform: exact, and the same from step to step while nothing in between moves.
    Vec3 position = t.localPosition();
    Quat rotation = t.localRotation();
    bool chain = math::IsUniform(t.localScale()) && math::IsUniform(b.lossyScale());
    position *= t.localScale().x;
    const Transform* p = t.parent();
    for (; chain && p && p != &b; p = p->parent()) {
        chain = math::IsUniform(p->localScale());
        position = p->localPosition() + p->localRotation() * (p->localScale().x * position);
        rotation = p->localRotation() * rotation;
    }
    if (chain && p == &b) {
        // position is in the body's scaled frame; the rest is in metres.
        localRotation_ = glm::normalize(rotation);
        localTop_ = b.lossyScale().x * position + rotation * center;
        size_t links = 0;
        const Transform* q = &t;
        for (; q != &b && links < source.chain.size(); q = q->parent()) source.chain[links++] = {q, q->localVersion()};
        if (q == &b) {  // a chain short enough to keep
            source.body = &body;
            source.hierarchy = Transform::hierarchyChanges();
            source.center = center;
            source.bodyScale = b.lossyScale();
            source.links = links;
        }
    } else {
        const Quat toBody = glm::inverse(b.rotation());
        localRotation_ = glm::normalize(toBody * t.rotation());
        localTop_ = toBody * (t.position() + t.rotation() * center - b.position());
    }
    return localTop_ != oldTop || localRotation_ != oldRotation;
}

void WheelCollider::UpdateBody(RigidBody& body)
{
    thread_local std::vector<Vec2> points;
    thread_local std::vector<float> loads;
    const auto& wheels = body.wheels();
    bool moved = false;
    for (WheelCollider* w : wheels) moved = w->UpdateFrame(body) || moved;
    const float mass = body.isKinematic() ? 0.f : body.mass();
    // The share depends on where the wheels sit on the body and on its mass only.
    if (!moved && body.sprungFor_.mass == mass && body.sprungFor_.wheels == wheels.size() &&
        body.sprungFor_.centerOfMass == body.centerOfMass())
        return;
    points.clear();
    for (WheelCollider* w : wheels) {
        const Vec3 p = w->localTop_ - body.centerOfMass();
        points.emplace_back(p.x, p.z);
    }
    loads.assign(wheels.size(), 0.f);
    ShareSprungMass(points, mass, loads);
    for (size_t i = 0; i < wheels.size(); ++i) wheels[i]->sprungMass_ = loads[i];
    body.sprungFor_ = {mass, wheels.size(), body.centerOfMass()};
}

void WheelCollider::Spin(float dt)
{
    const float inertia = Inertia(*this);
    float omega = angularVelocity_ + motorTorque * dt / inertia;
    omega /= 1.f + std::max(wheelDampingRate, 0.f) * dt / inertia;
    angularVelocity_ = Braked(omega, brakeTorque, inertia, dt);
    spinAngle_ = math::FMod(spinAngle_ + angularVelocity_ * dt, 2.f * math::Pi);
}

void WheelCollider::StepBody(PhysicsWorld& world, RigidBody& owner, float dt)
{
    btRigidBody* body = owner.bulletBody();
    const auto& wheels = owner.wheels();
    if (!body || !body->isInWorld()) {
        for (WheelCollider* w : wheels) {
            w->grounded_ = false;
            w->Spin(dt);
        }
        return;
    }
    if (!body->isActive()) {
        // A sleeping car keeps its last contacts until a wheel drives it.
        const bool drives = std::any_of(wheels.begin(), wheels.end(), [](const WheelCollider* w) {
            return std::fabs(w->motorTorque) > std::max(w->brakeTorque, kWakeTorque);
        });
        if (!drives) return;
        body->activate();
    }
    // The suspension forces go in together: one by one, each would tip the body and
    // fake a sideways slide at the next wheel.
    thread_local std::vector<WheelCollider*> grounded;
    thread_local std::vector<Ray> rays;
    grounded.clear();
    rays.clear();
    // The car's wheels look for the ground in one search of the world around them.
    const btTransform& pose = body->getWorldTransform();
    const Quat bodyRotation = bt::ToQuat(pose.getRotation());
    const Vec3 objectPosition = bt::ToVec(pose.getOrigin()) - bodyRotation * owner.centerOfMass();
    Vec3 lo(INFINITY), hi(-INFINITY);
    for (WheelCollider* w : wheels) {
        const Ray& r = rays.emplace_back(w->RayNow(objectPosition, bodyRotation));
        lo = glm::min(lo, glm::min(r.top, r.bottom()));
        hi = glm::max(hi, glm::max(r.top, r.bottom()));
    }
    world.GatherGround(owner, lo, hi);
    for (size_t i = 0; i < wheels.size(); ++i)
        if (wheels[i]->Suspend(world, owner, dt, rays[i])) grounded.push_back(wheels[i]);
    world.ForgetGround();
    if (owner.isKinematic() || grounded.empty()) return;
    for (WheelCollider* w : grounded) w->contact_.Push(owner, w->contact_.up * (w->contact_.load * dt));

    // Grip likewise: every wheel reads the same state and takes its share of the body.
    // Tyres that hold still (static friction) then settle the rest in a few more
    // rounds, so a braked car stays put on a slope.
    const float share = static_cast<float>(grounded.size());
    for (WheelCollider* w : grounded) w->Grip(owner, bodyRotation, dt, share);
    for (WheelCollider* w : grounded) w->contact_.Push(owner, w->contact_.gripImpulse);
    for (int round = 0; round < kHoldRounds; ++round) {
        bool any = false;
        for (WheelCollider* w : grounded) any = w->Hold(owner, dt, share) || any;
        if (!any) break;
        for (WheelCollider* w : grounded) w->contact_.Push(owner, w->contact_.gripImpulse);
    }
    for (WheelCollider* w : grounded) w->MeasureSlip(owner);
}

void WheelCollider::Contact::Push(RigidBody& owner, Vec3 impulse) const
{
    btRigidBody& body = *owner.bulletBody();
    body.applyImpulse(bt::ToBt(impulse), bt::ToBt(forcePoint) - body.getCenterOfMassPosition());
    if (btRigidBody* g = ground ? ground->bulletBody() : nullptr; g && !g->isStaticOrKinematicObject()) {
        g->applyImpulse(bt::ToBt(-impulse), bt::ToBt(point) - g->getCenterOfMassPosition());
        g->activate();
    }
}

Vec3 WheelCollider::Contact::Slide(const RigidBody& owner) const
{
    return owner.GetPointVelocity(point) + drift - (ground ? ground->GetPointVelocity(point) : Vec3(0.f));
}

WheelCollider::Ray WheelCollider::RayNow(Vec3 objectPosition, Quat bodyRotation) const
{
    return {objectPosition + bodyRotation * localTop_, bodyRotation * localRotation_ * math::Up,
            std::max(suspensionDistance, 0.f) + std::max(radius, 1e-3f)};
}

bool WheelCollider::Suspend(PhysicsWorld& world, RigidBody& owner, float dt, const Ray& ray)
{
    const Vec3 up = ray.up;
    const Vec3 top = ray.top;
    const float r = std::max(radius, 1e-3f);
    const float travel = std::max(suspensionDistance, 0.f);
    const float reach = ray.reach;

    PhysicsWorld::GroundHit ground;
    if (!world.CastGroundRay(top, ray.bottom(), &owner, gameObject().layer, ground)) {
        grounded_ = false;
        compression_ = 0.f;
        hit_ = WheelHit{};
        Spin(dt);
        return false;
    }
    grounded_ = true;
    compression_ = std::clamp(reach - ground.fraction * reach, 0.f, travel);
    hit_ = WheelHit{ground.point, ground.normal, Vec3(0.f), Vec3(0.f), 0.f, 0.f, 0.f, ground.collider};
    if (owner.isKinematic()) {  // carried by game code: the wheel only reports its ground
        Spin(dt);
        return false;
    }

    // Carries the sprung weight at the target point, springs and damps about it.
    contact_.point = ground.point;
    contact_.ground = ground.body != &owner ? ground.body : nullptr;
    contact_.drift = Vec3(0.f);
    const float targetCompression = math::Clamp01(suspensionSpring.targetPosition) * travel;
    const float weight = sprungMass_ * std::max(0.f, -glm::dot(world.gravity(), up));
    const float compressionSpeed = -glm::dot(contact_.Slide(owner), up);
    contact_.drift = owner.useGravity() ? world.gravity() * dt : Vec3(0.f);
    contact_.load = std::max(0.f, weight + suspensionSpring.spring * (compression_ - targetCompression) +
                                      suspensionSpring.damper * compressionSpeed);
    // Bump stop: the wheel stops its corner of the body at the top of its travel (within
    // this step if it is closing too fast to stop short of it) and pushes back out of
    // the ground, rather than letting the body come down onto it.
    const float room = travel - (reach - ground.fraction * reach);  // < 0: past the stop
    const float excessSpeed = compressionSpeed - std::max(room, 0.f) / dt;
    if (excessSpeed > 0.f) contact_.load += sprungMass_ * excessSpeed / dt;
    if (room < 0.f) contact_.load += sprungMass_ * kBumpStopRecovery * -room / (dt * dt);
    contact_.forcePoint = top - up * (travel - targetCompression + r - forceAppPointDistance);
    contact_.up = up;
    hit_.force = contact_.load;
    return true;
}

void WheelCollider::Grip(RigidBody& owner, Quat bodyRotation, float dt, float wheelsSharing)
{
    btRigidBody& body = *owner.bulletBody();
    Contact& c = contact_;
    btRigidBody* groundBody = c.ground ? c.ground->bulletBody() : nullptr;
    const bool groundMoves = groundBody && !groundBody->isStaticOrKinematicObject();

    // Tyre frame on the ground.
    const Vec3 n = hit_.normal;
    const Quat wheelRotation = bodyRotation * localRotation_;
    if (steerAngle != steeredFor_) {  // the steering holds for several steps; its sine and cosine with it
        steered_ = math::AngleAxis(steerAngle, math::Up) * math::Forward;
        steeredFor_ = steerAngle;
    }
    const Vec3 heading = wheelRotation * steered_;
    Vec3 forward = math::Normalized(heading - n * glm::dot(heading, n));
    if (forward == Vec3(0.f)) forward = math::Normalized(glm::cross(wheelRotation * math::Right, n));
    c.forward = forward;
    c.sideways = glm::cross(n, forward);
    const Vec3 slide = c.Slide(owner);
    const float vx = glm::dot(slide, c.forward);
    const float vy = glm::dot(slide, c.sideways);

    // Speed change per N·s at this wheel when every grounded wheel pushes alike.
    auto inverseMass = [&](Vec3 dir) {
        float k = body.computeImpulseDenominator(bt::ToBt(c.forcePoint), bt::ToBt(dir));
        if (groundMoves) k += groundBody->computeImpulseDenominator(bt::ToBt(c.point), bt::ToBt(dir));
        return k * wheelsSharing;
    };
    c.kx = inverseMass(c.forward);
    c.ky = inverseMass(c.sideways);

    const float r = std::max(radius, 1e-3f);
    const float inertia = Inertia(*this);
    float omega = angularVelocity_ + motorTorque * dt / inertia;
    omega /= 1.f + std::max(wheelDampingRate, 0.f) * dt / inertia;
    const float rolling = std::max({std::fabs(vx), std::fabs(vy), std::fabs(omega * r)});
    const float staticShare = math::Clamp01(1.f - rolling / kStaticSpeed);
    const float reference = std::max(std::fabs(vx), kSlipReferenceFloor);
    const TyreAxis forwardAxis{forwardCurve_.For(forwardFriction), c.load, reference, staticShare, false};
    const TyreAxis sidewaysAxis{sidewaysCurve_.For(sidewaysFriction), c.load, reference, staticShare, true};

    // Longitudinal: a brake strong enough holds the wheel to the hub and the tyre then
    // works against the car alone; otherwise the brake slows the spin and the tyre
    // works against car and wheel together.
    c.locked = false;
    const float brake = std::max(brakeTorque, 0.f);
    float fx = 0.f;
    if (brake > 0.f) {
        const float fLocked = SolveTyreForce(-vx, c.kx, dt, forwardAxis);
        const float holding = fLocked * r * dt - inertia * omega;  // N·m·s the brake must give
        if (std::fabs(holding) <= brake * dt) {
            c.locked = true;
            fx = fLocked;
        } else {
            omega += std::copysign(brake * dt, holding) / inertia;
        }
    }
    const float kSpin = c.locked ? c.kx : c.kx + r * r / inertia;
    const float slipX = c.locked ? -vx : omega * r - vx;
    if (!c.locked) fx = SolveTyreForce(slipX, kSpin, dt, forwardAxis);
    float fy = SolveTyreForce(-vy, c.ky, dt, sidewaysAxis);

    // Both directions share one patch of grip.
    const float px = forwardAxis.curve.peak * c.load;
    const float py = sidewaysAxis.curve.peak * c.load;
    if (px > 0.f && py > 0.f) {
        const float e = (fx / px) * (fx / px) + (fy / py) * (fy / py);
        if (e > 1.f) {
            const float s = 1.f / std::sqrt(e);
            fx *= s;
            fy *= s;
        }
    }
    // An axis that stopped its sliding outright holds like static friction, up to the
    // grip it has at standstill.
    auto stopped = [&](float f, float speed, float k) {
        return speed != 0.f && std::fabs(f) >= 0.999f * std::fabs(speed) / (dt * k);
    };
    c.holdX = staticShare > 0.f && stopped(fx, slipX, kSpin) ? px * staticShare : 0.f;
    c.holdY = staticShare > 0.f && stopped(fy, vy, c.ky) ? py * staticShare : 0.f;
    c.fx = fx;
    c.fy = fy;

    angularVelocity_ = c.locked ? 0.f : omega - fx * r * dt / inertia;
    spinAngle_ = math::FMod(spinAngle_ + angularVelocity_ * dt, 2.f * math::Pi);
    c.gripImpulse = (c.forward * fx + c.sideways * fy) * dt;
}

bool WheelCollider::Hold(RigidBody& owner, float dt, float wheelsSharing)
{
    Contact& c = contact_;
    c.gripImpulse = Vec3(0.f);
    if (c.holdX <= 0.f && c.holdY <= 0.f) return false;
    (void)wheelsSharing;
    const Vec3 slide = c.Slide(owner);
    const float r = std::max(radius, 1e-3f);
    const float inertia = Inertia(*this);
    float dx = 0.f, dy = 0.f;
    if (c.holdX > 0.f) {
        const float k = c.locked ? c.kx : c.kx + r * r / inertia;
        const float s = c.locked ? -glm::dot(slide, c.forward) : angularVelocity_ * r - glm::dot(slide, c.forward);
        const float fx = std::clamp(c.fx + s / (dt * k), -c.holdX, c.holdX);
        dx = fx - c.fx;
        c.fx = fx;
        if (!c.locked) angularVelocity_ -= dx * r * dt / inertia;
    }
    if (c.holdY > 0.f) {
        const float fy = std::clamp(c.fy - glm::dot(slide, c.sideways) / (dt * c.ky), -c.holdY, c.holdY);
        dy = fy - c.fy;
        c.fy = fy;
    }
    c.gripImpulse = (c.forward * dx + c.sideways * dy) * dt;
    return dx != 0.f || dy != 0.f;
}

void WheelCollider::MeasureSlip(const RigidBody& owner)
{
    // Slip as it stands once this step's wheel forces have acted.
    const Contact& c = contact_;
    const Vec3 slide = c.Slide(owner);
    const float vx = glm::dot(slide, c.forward);
    const float vy = glm::dot(slide, c.sideways);
    const float reference = std::max(std::fabs(vx), kSlipReferenceFloor);
    hit_.forwardDir = c.forward;
    hit_.sidewaysDir = c.sideways;
    hit_.forwardSlip = (angularVelocity_ * std::max(radius, 1e-3f) - vx) / reference;
    hit_.sidewaysSlip = math::Atan(vy / reference);  // atan2(vy, reference), reference > 0
}

}  // namespace wl
