/*
 * Works out each frame how the sources reach the listener and which of them get a voice, then
 * moves the sounds and the music on. LateFrame runs the steps: Place sets gain, angle and pitch
 * factor, CapVoices ranks by audibility, which depends on that gain, and Advance follows once both
 * are settled. Velocities need the previous frame's positions, so motion_ and ears_ persist
 * between frames.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Music.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace wl {

namespace {

constexpr float MaxTrackedSpeed = 120.f;  // m/s; faster means a jump (spawn, teleport), not motion
constexpr float VelocitySmoothing = 0.25f;  // share of a new frame's velocity taken in

// Velocity from the last position, smoothed; a jump resets it.
void Follow(Vec3 now, float realDelta, bool known, Vec3& position, Vec3& velocity)
{
    if (known && realDelta > 0.f) {
        const Vec3 v = (now - position) / realDelta;
        // In a 0.02 s frame a 2 m step is 100 m/s and is blended in, while a 3 m step is 150 m/s
        // and resets the velocity.
        if (glm::length(v) <= MaxTrackedSpeed)
            velocity += (v - velocity) * VelocitySmoothing;
        else
            velocity = Vec3(0.f);
    } else if (!known) {
        velocity = Vec3(0.f);
    }
    position = now;
}

}  // namespace

float AudioSystem::DistanceGain(float distance, float minDistance, float maxDistance)
{
    const float near = std::max(minDistance, 0.01f);
    if (!(distance > near)) return 1.f;
    if (distance >= maxDistance) return 0.f;
    // With limits of 5 m and 250 m, a source at 200 m gets 5 / 200 = 0.025, times a fade of 50 /
    // 62.5 = 0.8, so 0.02.
    const float inverse = near / distance;
    const float fadeFrom = maxDistance * 0.75f;
    const float fade = distance > fadeFrom ? (maxDistance - distance) / (maxDistance - fadeFrom) : 1.f;
    return inverse * fade;
}

float AudioSystem::DopplerFactor(float closing, float level)
{
    const float c = SpeedOfSound;
    // Staying below the speed of sound keeps c - v positive; closing at 34.3 m/s gives 343 /
    // 308.7, about 1.11, and a level of 0.5 halves that shift.
    const float v = std::clamp(closing, -0.9f * c, 0.9f * c);
    const float real = c / (c - v);
    const float f = 1.f + (real - 1.f) * std::max(level, 0.f);
    return std::clamp(f, 1.f / MaxDopplerShift, MaxDopplerShift);
}

void AudioSystem::Place(AudioSource& source, const Transform* ears, Vec3 earsVelocity, float realDelta)
{
    AudioSource::Placement p;
    // CapVoices decides this later in the frame and a new Placement starts as heard, so the last
    // decision is carried over.
    p.heard = source.placement().heard;
    if (source.spatialBlend <= 0.f || !ears) {
        source.SetPlacement(p);
        return;
    }
    // Has to be asked before motion_[&source] creates the entry, or a new source would seem to
    // have moved from the origin.
    const bool known = motion_.count(&source) > 0;
    Motion& m = motion_[&source];
    Follow(source.transform().position(), realDelta, known, m.position, m.velocity);

    const Vec3 offset = m.position - ears->position();
    const float distance = glm::length(offset);
    p.gain = DistanceGain(distance, source.minDistance, source.maxDistance);
    if (distance > 1e-3f) {
        const Vec3 local = ears->InverseTransformDirection(offset);
        p.angle = std::atan2(local.x, local.z) * 57.2957795f;
        if (p.angle < 0.f) p.angle += 360.f;
        // Closing speed: the source's towards the listener plus the listener's towards it.
        const Vec3 towardsEars = -offset / distance;
        const float closing = glm::dot(m.velocity, towardsEars) - glm::dot(earsVelocity, towardsEars);
        const float target = DopplerFactor(closing, source.dopplerLevel);
        // Closes 30% of the gap per frame, whatever the frame's length: from 1 towards 1.1 it goes
        // to 1.03, then 1.051.
        m.doppler += (target - m.doppler) * 0.3f;
    }
    p.doppler = m.doppler;
    source.SetPlacement(p);
}

void AudioSystem::CapVoices(const std::vector<AudioSource*>& sources)
{
    std::vector<AudioSource*> playing;
    for (AudioSource* s : sources)
        if (s->voiceCount() > 0) playing.push_back(s);
    std::stable_sort(playing.begin(), playing.end(), [](const AudioSource* a, const AudioSource* b) {
        if (a->priority != b->priority) return a->priority < b->priority;
        return a->audibility() > b->audibility();
    });
    int voices = 0;
    for (AudioSource* s : playing) {
        AudioSource::Placement p = s->placement();
        // Silent ones (far away, muted, zero volume) take no voice.
        p.heard = s->audibility() > 1e-4f && voices + s->voiceCount() <= MaxVoices;
        // A source gets all its voices or none: with 30 taken, one needing 3 waits, yet a later
        // one needing 2 still fits.
        if (p.heard) voices += s->voiceCount();
        s->SetPlacement(p);
    }
}

void AudioSystem::LateFrame(Scene& scene)
{
    const float realDelta = Time::unscaledDeltaTime();
    const std::vector<AudioSource*> sources = scene.FindObjectsOfType<AudioSource>(true);
    if (!AudioBackend::Current().heard()) {
        // Nobody listens: the sounds only keep their time (when they end, what loops).
        for (AudioSource* source : sources) {
            if (source->idle()) continue;  // nothing to advance
            source->Advance(realDelta, false);
            if (source->isPlaying() && source->musicDuck < 1.f) Music::Duck(source->musicDuck);
        }
        Music::Update(realDelta);
        return;
    }

    const Transform* ears = nullptr;
    if (const AudioListener* listener = scene.FindObjectOfType<AudioListener>()) ears = &listener->transform();
    if (ears) Follow(ears->position(), realDelta, hadEars_, ears_.position, ears_.velocity);
    hadEars_ = ears != nullptr;

    std::set<const AudioSource*> alive;
    for (AudioSource* source : sources) {
        alive.insert(source);
        Place(*source, ears, ears_.velocity, realDelta);
    }
    // Drops the entries of sources gone from the scene; the keys are only compared, so a destroyed
    // source is not touched.
    std::erase_if(motion_, [&](const auto& kv) { return !alive.count(kv.first); });
    CapVoices(sources);
    for (AudioSource* source : sources) {
        source->Advance(realDelta);
        // Asked after Advance, so a sound that ended in this frame no longer ducks the music.
        if (source->isPlaying() && source->musicDuck < 1.f) Music::Duck(source->musicDuck);
    }
    Music::Update(realDelta);
}

}  // namespace wl
