/*
 * Stores four group levels and a master level per engine context, all starting at 1. Levels are
 * clamped to 0..1 on the way in, so their product in Gain() stays in that range too.
 */
#include "platform/audio/AudioMix.h"

#include "platform/core/Engine.h"

#include <algorithm>

namespace wl {

namespace {

struct Levels {
    std::array<float, AudioGroupCount> group{1.f, 1.f, 1.f, 1.f};
    float master = 1.f;
};

Levels& Current() { return Engine::Current().Get<Levels>(); }

float Clamped(float level) { return level >= 0.f ? std::min(level, 1.f) : 0.f; }  // NaN reads as 0

}  // namespace

// The enum value is the array index.
float AudioMix::level(AudioGroup group) { return Current().group[static_cast<size_t>(group)]; }

void AudioMix::SetLevel(AudioGroup group, float level) { Current().group[static_cast<size_t>(group)] = Clamped(level); }

float AudioMix::masterLevel() { return Current().master; }

void AudioMix::SetMasterLevel(float level) { Current().master = Clamped(level); }

}  // namespace wl
