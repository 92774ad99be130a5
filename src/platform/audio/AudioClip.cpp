/*
 * Holds sound samples that are given, synthesised at once, or made by a function on first use.
 * Deferred clips know their frame count from the start, so length() works without making anything.
 * samples() is the one place where deferred samples are made, and its once-flag lets MakeNow(),
 * the background workers and direct callers ask for the same clip at the same time.
 */
#include "platform/audio/AudioClip.h"

#include "platform/core/Log.h"
#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>

namespace wl {

namespace {

// The phase counts cycles, not radians, and only its fraction matters: a triangle gives -1 at 0, 0
// at 0.25 and 1 at 0.5. Noise ignores the phase and steps the caller's `noise` state instead.
float WaveAt(SynthSound::Wave wave, double phase, uint32_t& noise)
{
    const double frac = phase - std::floor(phase);
    switch (wave) {
    case SynthSound::Wave::Sine: return static_cast<float>(std::sin(2.0 * math::Pi * frac));
    case SynthSound::Wave::Square: return frac < 0.5 ? 1.f : -1.f;
    case SynthSound::Wave::Triangle: return static_cast<float>(frac < 0.5 ? 4.0 * frac - 1.0 : 3.0 - 4.0 * frac);
    case SynthSound::Wave::Saw: return static_cast<float>(2.0 * frac - 1.0);
    case SynthSound::Wave::Noise:
        noise = noise * 1664525u + 1013904223u;
        // The upper 24 bits divided by 2^23 give 0 to just under 2, so the result lies in -1..1.
        return static_cast<float>(noise >> 8) / static_cast<float>(1u << 23) - 1.f;
    }
    return 0.f;
}

std::vector<float> Render(const SynthSound& s)
{
    // A duration of 0.2 s gives 4410 frames; a negative one gives an empty clip.
    const int frames = std::max(0, static_cast<int>(std::lround(std::max(0.f, s.duration) * AudioClip::SynthRate)));
    std::vector<float> out(static_cast<size_t>(frames));
    const double end = s.endFrequency > 0.f ? s.endFrequency : s.frequency;
    uint32_t noise = s.seed ? s.seed : 1u;
    double phase = 0.0;
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / AudioClip::SynthRate;  // s
        // Reaches exactly 1 on the last frame; a single frame has no span to divide by and stays
        // at 0.
        const double along = frames > 1 ? static_cast<double>(i) / (frames - 1) : 0.0;
        const double freq = s.frequency + (end - s.frequency) * along;  // Hz
        float envelope = 1.f;
        if (s.attack > 0.f && t < s.attack) envelope = static_cast<float>(t / s.attack);
        const double left = s.duration - t;
        // Taking the lower ramp lets attack and release overlap in a short sound. With a release
        // of 0.05 s, the level is down to half when 0.025 s are left.
        if (s.release > 0.f && left < s.release) envelope = std::min(envelope, static_cast<float>(left / s.release));
        out[static_cast<size_t>(i)] = WaveAt(s.wave, phase, noise) * envelope * math::Clamp01(s.volume);
        // The phase is summed frame by frame because the frequency slides; multiplying the current
        // frequency by the time would bend the pitch too far.
        phase += freq / AudioClip::SynthRate;
    }
    return out;
}

}  // namespace

// `frames_` is computed from the members, so it must stay declared after `samples_` and
// `channels_`. An incomplete last frame isn't counted: 5 stereo samples make 2 frames. Raising
// rate and channels to at least 1 avoids dividing by zero here and in length().
AudioClip::AudioClip(std::string name, std::vector<float> samples, int frequency, int channels)
    : name_(std::move(name)), samples_(std::move(samples)), frequency_(std::max(1, frequency)), channels_(std::max(1, channels)),
      frames_(static_cast<int>(samples_.size() / static_cast<size_t>(channels_)))
{
}

std::shared_ptr<AudioClip> AudioClip::MadeOnFirstUse(std::string name, int frames, int frequency, int channels,
                                                     std::function<std::vector<float>()> make)
{
    auto clip = FromSamples(std::move(name), {}, frequency, channels);
    // The empty sample list counted as 0 frames, so the promised length is put in its place.
    clip->frames_ = std::max(0, frames);
    clip->make_ = std::move(make);
    clip->pending_ = static_cast<bool>(clip->make_);
    return clip;
}

const std::vector<float>& AudioClip::samples() const
{
    // Callers arriving while the samples are being made wait here. If `make_` throws, the flag
    // stays unset and the next call tries again.
    std::call_once(madeOnce_, [this] {
        if (!make_) return;
        samples_ = make_();
        // Releases whatever the function captured, since it isn't needed again.
        make_ = nullptr;
        const size_t wanted = static_cast<size_t>(frames_) * static_cast<size_t>(channels_);
        if (samples_.size() != wanted) {
            // Its length was promised before it was made: keep the promise.
            Log::Error("Audio clip '" + name_ + "' was made " + std::to_string(samples_.size()) + " samples long, not " +
                       std::to_string(wanted));
            // Pads a short result with silence and cuts off a long one.
            samples_.resize(wanted, 0.f);
        }
        // Stored last, with release order: a thread that reads false in made() also sees the
        // finished samples.
        pending_.store(false, std::memory_order_release);
    });
    return samples_;
}

bool AudioClip::made() const { return !pending_.load(std::memory_order_acquire); }

void AudioClip::MakeNow(const std::vector<std::shared_ptr<AudioClip>>& clips)
{
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A browser build without threads: one after the other (a thread would never start).
    for (const auto& clip : clips)
        if (clip) clip->samples();  // cheap for the made ones
#else
    // Starts one task per unmade clip; get() then waits for each and passes on an exception from
    // it.
    std::vector<std::future<void>> making;
    for (const auto& clip : clips)
        if (clip && !clip->made()) making.push_back(std::async(std::launch::async, [clip] { clip->samples(); }));
    for (auto& m : making) m.get();
#endif
}

void AudioClip::MakeInBackground(const std::vector<std::shared_ptr<AudioClip>>& clips)
{
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    MakeNow(clips);
#else
    // The workers share ownership of the queue and the counter, as both are still in use after
    // this call returns.
    auto queue = std::make_shared<std::vector<std::shared_ptr<AudioClip>>>();
    for (const auto& clip : clips)
        if (clip && !clip->made()) queue->push_back(clip);
    if (queue->empty()) return;
    auto next = std::make_shared<std::atomic<size_t>>(0);
    // Few enough to leave the cores to the start-up going on meanwhile.
    const size_t workers = std::clamp<size_t>(std::thread::hardware_concurrency() / 4, 1, 4);
    // Destroyed at exit, each waiting for its worker (the clips outlive them).
    static std::mutex mutex;
    static std::vector<std::future<void>> running;
    std::lock_guard lock(mutex);
    // Forgets finished workers so the list doesn't grow; dropping an unfinished one would block
    // until it ends.
    std::erase_if(running, [](std::future<void>& f) { return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    for (size_t w = 0; w < std::min(workers, queue->size()); ++w)
        running.push_back(std::async(std::launch::async, [queue, next] {
            // fetch_add gives each index to one worker, so no clip is taken twice from this queue.
            for (size_t i; (i = next->fetch_add(1)) < queue->size();) (*queue)[i]->samples();
        }));
#endif
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> samples, int frequency, int channels)
{
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), std::move(samples), frequency, channels));
}

std::shared_ptr<AudioClip> AudioClip::Synthesised(std::string name, const SynthSound& sound)
{
    auto clip = FromSamples(std::move(name), Render(sound), SynthRate, 1);
    clip->synth_ = sound;
    return clip;
}

float AudioClip::length() const { return static_cast<float>(sampleFrames()) / static_cast<float>(frequency_); }

}  // namespace wl
