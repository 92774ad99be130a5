#pragma once
#include "platform/core/Math.h"
#include "platform/core/SceneSystem.h"

#include <map>
#include <vector>

namespace wl {

class AudioSource;
class Transform;

// The sound service of a scene (added by the first AudioSource or MusicPlayer that
// wakes). Each frame, after the widgets, it places every source relative to the
// listener (the scene's active AudioListener): distance attenuation, side and
// Doppler shift; caps the voices by priority and loudness; advances every source;
// and brings the music up to date, ducked under the sources that ask for it.
class AudioSystem final : public SceneSystem {
public:
    static constexpr int MaxVoices = 32;          // voices heard at once
    static constexpr float SpeedOfSound = 343.f;  // m/s
    static constexpr float MaxDopplerShift = 2.f; // pitch factor, either way

    void LateFrame(Scene& scene) override;
    int order() const override { return 200; }

    // Distance attenuation: full within minDistance, then inverse distance, faded
    // to silence over the last quarter before maxDistance. m in, gain 0..1 out.
    static float DistanceGain(float distance, float minDistance, float maxDistance);
    // Pitch factor of a source approaching the listener at `closing` m/s (negative
    // when moving apart), scaled by `level`, clamped to 1/MaxDopplerShift..MaxDopplerShift.
    static float DopplerFactor(float closing, float level);

private:
    struct Motion {
        Vec3 position{0.f};
        Vec3 velocity{0.f};  // m/s, smoothed
        float doppler = 1.f;
    };
    void Place(AudioSource& source, const Transform* ears, Vec3 earsVelocity, float realDelta);
    void CapVoices(const std::vector<AudioSource*>& sources);

    std::map<const AudioSource*, Motion> motion_;
    Motion ears_;
    bool hadEars_ = false;
};

}  // namespace wl
