#include "platform/audio/AudioSystem.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace wl {

void AudioSystem::LateFrame(Scene& scene)
{
    const float realDelta = Time::unscaledDeltaTime();
    for (AudioSource* source : scene.FindObjectsOfType<AudioSource>(true)) source->Advance(realDelta);
}

}  // namespace wl
