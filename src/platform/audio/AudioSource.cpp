/*
 * Models one main voice and any number of overlapping one-shots, and mirrors them to the audio
 * backend. The model keeps its own clock: Advance() moves each voice through its clip and ends it,
 * whether or not the backend is playing it. Start() sends a voice's full parameters, Sync() sends
 * later changes, and StopVoice() gives up the output. A voice id of 0 means the voice has no
 * output at the moment.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>

namespace wl {

void AudioSource::Awake() { scene().GetOrAddSystem<AudioSystem>(); }

void AudioSource::OnEnable()
{
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

bool AudioSource::Usable(const char* what) const
{
    if (isActiveAndEnabled() && !destroyPending()) return true;
    Log::Warning(std::string("AudioSource on '") + name() + "' is disabled; " + what + " ignored");
    return false;
}

void AudioSource::Play()
{
    if (!Usable("Play")) return;
    if (!clip) {
        Log::Warning("AudioSource on '" + name() + "' has no clip to play");
        return;
    }
    // Only the main voice is replaced. One-shots carry on, and paused ones resume at their next
    // Sync().
    if (main_) StopVoice(*main_);
    paused_ = false;
    // The frame stamp keeps AdvanceVoice() from moving the voice on during the frame it started
    // in.
    main_ = Voice{clip, 0.f, 1.f, loop, 0, Time::frameCount(), {}};
    Start(*main_);
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale)
{
    if (!oneShot) {
        Log::Warning("PlayOneShot was called with a null audio clip on '" + name() + "'");
        return;
    }
    if (!Usable("PlayOneShot")) return;
    oneShots_.push_back(Voice{oneShot, 0.f, std::max(0.f, volumeScale), false, 0, Time::frameCount(), {}});
    Start(oneShots_.back());
}

void AudioSource::Stop()
{
    if (main_) {
        StopVoice(*main_);
        main_.reset();
    }
    for (Voice& v : oneShots_) StopVoice(v);
    oneShots_.clear();
    paused_ = false;
}

void AudioSource::Pause()
{
    // With nothing playing the pause is ignored; otherwise the next one-shot would start paused.
    if (!main_ && oneShots_.empty()) return;
    paused_ = true;
    if (main_) Sync(*main_);
    for (Voice& v : oneShots_) Sync(v);
}

void AudioSource::UnPause()
{
    if (!paused_) return;
    paused_ = false;
    if (main_) Sync(*main_);
    for (Voice& v : oneShots_) Sync(v);
}

bool AudioSource::isPlaying() const { return !paused_ && (main_ || !oneShots_.empty()); }

float AudioSource::time() const { return main_ ? main_->time : 0.f; }

void AudioSource::SetTime(float seconds)
{
    if (!main_) return;
    const float length = main_->clip->length();
    main_->time = std::clamp(seconds, 0.f, length);
    // The output restarts the voice at the new position.
    StopVoice(*main_);
    Start(*main_);
}

float AudioSource::audibility() const
{
    if (mute) return 0.f;
    // Blends from no distance effect at 0 to the full effect at 1: a gain of 0.2 at a blend of 0.5
    // gives 0.6.
    const float distance = 1.f + (placement_.gain - 1.f) * std::clamp(spatialBlend, 0.f, 1.f);
    return std::clamp(volume, 0.f, 1.f) * std::clamp(static_cast<float>(AudioListener::volume), 0.f, 1.f) * AudioMix::Gain(group) * distance;
}

VoiceParams AudioSource::Wanted(const Voice& v) const
{
    VoiceParams p;
    p.volume = audibility() * v.volumeScale;
    // Doppler applies at any blend above 0, but direction only from 0.5 up.
    const bool placed = spatialBlend > 0.f;
    p.pitch = pitch * (placed ? placement_.doppler : 1.f);
    p.loop = v.loop;
    p.startTime = v.time;
    p.paused = paused_ || (AudioListener::pause && !ignoreListenerPause);
    p.placed = spatialBlend >= 0.5f;
    p.angle = placement_.angle;
    return p;
}

void AudioSource::Start(Voice& v)
{
    v.sent = Wanted(v);
    // A voice that isn't heard stays in the model without output, and Sync() can start it later.
    v.id = placement_.heard ? AudioBackend::Current().Play(v.clip, v.sent) : 0;
}

void AudioSource::Sync(Voice& v)
{
    // A voice the cap holds back gives up its output and takes it again, at its
    // place in the clip, once heard.
    if (!placement_.heard) {
        StopVoice(v);
        return;
    }
    // Start() passes the voice's current time, so the sound comes back where it would have been by
    // now.
    if (!v.id) {
        Start(v);
        return;
    }
    VoiceParams want = Wanted(v);
    AudioBackend& out = AudioBackend::Current();
    if (want.paused != v.sent.paused) out.SetPaused(v.id, want.paused);
    if (want.volume != v.sent.volume) out.SetVolume(v.id, want.volume);
    if (want.pitch != v.sent.pitch) out.SetPitch(v.id, want.pitch);
    // Small turns add up until they reach one degree: after 10 was sent, 10.6 is held back and
    // 11.2 goes out.
    if (want.placed != v.sent.placed || std::fabs(want.angle - v.sent.angle) >= 1.f)
        out.SetPlacement(v.id, want.placed, want.angle);
    else
        want.angle = v.sent.angle;  // not sent: compare the next angle with what was
    v.sent = want;
}

void AudioSource::StopVoice(Voice& v)
{
    if (v.id) AudioBackend::Current().Stop(v.id);
    v.id = 0;
}

// Returns false once the voice has ended, which tells Advance() to remove it.
bool AudioSource::AdvanceVoice(Voice& v, float realDelta, bool heard)
{
    const bool held = paused_ || (AudioListener::pause && !ignoreListenerPause);
    if (!held && v.startedFrame != Time::frameCount()) {
        const float length = v.clip->length();
        // The absolute value makes a negative pitch move the time forward too; a pitch of 2 uses
        // up the clip twice as fast.
        v.time += realDelta * std::fabs(pitch);
        if (v.time >= length) {
            // An empty clip ends even when looping, which also keeps a zero divisor out of the
            // fmod below.
            if (!v.loop || length <= 0.f) {
                StopVoice(v);
                return false;
            }
            // Keeps the overshoot so loops stay in time: 1.3 s into a 1 s clip becomes 0.3 s.
            v.time = std::fmod(v.time, length);
            if (!v.sent.loop) {  // looping was switched on after the voice started
                // Sync() doesn't send loop changes, so a new output voice is started from the
                // wrapped time.
                StopVoice(v);
                Start(v);
            }
        }
    }
    // When nobody listens, only the clock runs and no changes are sent.
    if (heard) Sync(v);
    return true;
}

void AudioSource::Advance(float realDelta, bool heard)
{
    if (main_) {
        // Copied on each step so a change of `loop` reaches the sound already playing; one-shots
        // never loop.
        main_->loop = loop;
        if (!AdvanceVoice(*main_, realDelta, heard)) main_.reset();
    }
    std::erase_if(oneShots_, [&](Voice& v) { return !AdvanceVoice(v, realDelta, heard); });
    if (!main_ && oneShots_.empty()) paused_ = false;
}

}  // namespace wl
