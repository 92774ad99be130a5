#include "platform/audio/SdlMixerBackend.h"

#include "platform/audio/SdlMixerLibrary.h"
#include "platform/core/Log.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <cmath>

namespace wl {

// What the audio thread reads and writes while a voice's channel mixes. The game
// thread sets the targets; the audio thread ramps towards them.
struct SdlMixerBackend::Playback {
    AudioClipPtr clip;                 // its samples never change
    double step = 1.0;                 // clip frames per device frame at pitch 1
    double position = 0.0;             // clip frames; audio thread only once playing
    float gainNow = 0.f;               // audio thread: gain at the end of the last block
    float pitchNow = 1.f;              // audio thread
    bool started = false;              // audio thread: first block takes the targets as they are
    int outChannels = 2;
    std::atomic<float> gain{1.f};      // target
    std::atomic<float> pitch{1.f};     // target, >= 0
    std::atomic<bool> loop{false};
    std::atomic<bool> finished{false};
};

namespace {

constexpr int MaxMixChannels = 512;
constexpr int SilentFrames = 4096;

std::atomic<bool> g_open{false};  // set by the thread that opens the device
int g_busChannels = 2;  // interleaved channels of the mixed output

// Voice ids are unique across outputs, so an id a source kept from the previous
// output never names a voice of this one.
VoiceId NextVoiceId()
{
    static std::atomic<VoiceId> last{VoiceId{1} << 40};
    return ++last;
}

float Sample(const std::vector<float>& s, int channels, int64_t frame, int channel)
{
    return s[static_cast<size_t>(frame * channels + std::min(channel, channels - 1))];
}

// The channel effect: writes the voice's clip over the silent chunk.
void RenderVoice(int, void* stream, int len, void* udata)
{
    auto& p = *static_cast<SdlMixerBackend::Playback*>(udata);
    float* out = static_cast<float*>(stream);
    const int outChannels = p.outChannels;
    const int frames = len / static_cast<int>(sizeof(float)) / outChannels;
    const auto& samples = p.clip->samples();
    const int clipChannels = p.clip->channels();
    const int64_t clipFrames = p.clip->sampleFrames();
    const float gainTarget = p.gain.load(std::memory_order_relaxed);
    const float pitchTarget = p.pitch.load(std::memory_order_relaxed);
    const bool loop = p.loop.load(std::memory_order_relaxed);
    if (!p.started) {
        p.gainNow = gainTarget;
        p.pitchNow = pitchTarget;
        p.started = true;
    }
    const float gainStep = (gainTarget - p.gainNow) / static_cast<float>(std::max(frames, 1));
    const float pitchStep = (pitchTarget - p.pitchNow) / static_cast<float>(std::max(frames, 1));
    float gain = p.gainNow;
    float pitch = p.pitchNow;
    bool ended = p.finished.load(std::memory_order_relaxed) || clipFrames <= 0;
    for (int f = 0; f < frames; ++f) {
        gain += gainStep;
        pitch += pitchStep;
        float* frame = out + static_cast<size_t>(f) * static_cast<size_t>(outChannels);
        if (ended) {
            std::fill(frame, frame + outChannels, 0.f);
            continue;
        }
        const int64_t i0 = static_cast<int64_t>(p.position);
        const float t = static_cast<float>(p.position - static_cast<double>(i0));
        int64_t i1 = i0 + 1;
        if (i1 >= clipFrames) i1 = loop ? 0 : clipFrames - 1;
        for (int c = 0; c < outChannels; ++c) {
            const float a = Sample(samples, clipChannels, i0, c % std::max(clipChannels, 1));
            const float b = Sample(samples, clipChannels, i1, c % std::max(clipChannels, 1));
            frame[c] = (a + (b - a) * t) * gain;
        }
        p.position += p.step * static_cast<double>(pitch);
        if (p.position >= static_cast<double>(clipFrames)) {
            if (loop) {
                p.position = std::fmod(p.position, static_cast<double>(clipFrames));
            } else {
                ended = true;
                p.finished.store(true, std::memory_order_relaxed);
            }
        }
    }
    p.gainNow = gainTarget;
    p.pitchNow = pitchTarget;
}

void RunLimiter(void* udata, Uint8* stream, int len)
{
    auto* limiter = static_cast<MasterLimiter*>(udata);
    const int frames = len / static_cast<int>(sizeof(float)) / g_busChannels;
    limiter->Process(reinterpret_cast<float*>(stream), frames, g_busChannels);
}

float PitchOf(float pitch) { return std::min(std::fabs(pitch), SdlMixerBackend::MaxPitch); }

// The mixer's functions; loaded before the device opens, so every use after that finds them.
const SdlMixerLibrary& Mix() { return *SdlMixerLibrary::Get(); }

}  // namespace

void SdlMixerBackend::ChunkDeleter::operator()(Mix_Chunk* chunk) const
{
    if (chunk) Mix().FreeChunk(chunk);  // also stops any channel still playing it
}

void SdlMixerBackend::MusicDeleter::operator()(Mix_Music* music) const
{
    if (music) Mix().FreeMusic(music);
}

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::Open(const Options& options, std::string* error)
{
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        return nullptr;
    };
    if (g_open) return fail("the audio device is already open");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(std::string("can't start SDL audio: ") + SDL_GetError());
    auto backend = OpenStarted(options, error);
    if (!backend) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return backend;
}

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::OpenStarted(const Options& options, std::string* error)
{
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        return nullptr;
    };
    std::string missing;
    if (!SdlMixerLibrary::Get(&missing)) return fail(missing);
    // Float samples: the channels sum with headroom, and the limiter brings the sum
    // under full scale before SDL converts it for the device.
    if (Mix().OpenAudio(options.frequency, AUDIO_F32SYS, options.channels, options.chunkSize) != 0)
        return fail(std::string("can't open the audio device: ") + Mix_GetError());
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix().QuerySpec(&frequency, &format, &channels);
    if (format != AUDIO_F32SYS) {
        Mix().CloseAudio();
        return fail("the audio device does not mix float samples");
    }
    // From here the output owns the device and its start of SDL audio.
    std::unique_ptr<SdlMixerBackend> b(new SdlMixerBackend());
    g_open = true;
    b->deviceFrequency_ = frequency;
    b->deviceFormat_ = format;
    b->deviceChannels_ = channels;
    Mix().Init(MIX_INIT_OGG);
    b->silence_.assign(static_cast<size_t>(SilentFrames) * sizeof(float) * static_cast<size_t>(b->deviceChannels_), 0);
    b->silentChunk_.reset(Mix().QuickLoad_RAW(b->silence_.data(), static_cast<Uint32>(b->silence_.size())));
    const int voices = Mix().AllocateChannels(std::clamp(options.mixChannels, 1, MaxMixChannels));
    b->channelOwner_.assign(static_cast<size_t>(std::max(voices, 0)), 0);
    b->limiter_ = std::make_unique<MasterLimiter>(b->deviceFrequency_);
    g_busChannels = std::max(b->deviceChannels_, 1);
    Mix().SetPostMix(RunLimiter, b->limiter_.get());
    const char* driver = SDL_GetCurrentAudioDriver();
    Log::Info("Sound on " + std::string(driver ? driver : "?") + " at " + std::to_string(b->deviceFrequency_) + " Hz, " +
              std::to_string(b->deviceChannels_) + " channels, " + std::to_string(voices) + " voices");
    return b;
}

bool SdlMixerBackend::InstallDefault()
{
    std::string error;
    auto backend = Open(&error);
    if (!backend) {
        Log::Warning("Sound is off: " + error);
        return false;
    }
    Install(std::move(backend));
    return true;
}

void SdlMixerBackend::InstallDefaultWhenOpened()
{
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    InstallDefault();  // no threads: opened at once
#else
    // SDL's subsystems count their users without locks, so only this thread starts
    // or stops them: SDL audio starts here and the worker just opens the device. The
    // open output stops SDL audio when it closes; after a failed open it stays started
    // (stopping it on the worker would race this thread) and ends with the process.
    if (g_open) {
        Log::Warning("Sound is off: the audio device is already open");
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("Sound is off: can't start SDL audio: ") + SDL_GetError());
        return;
    }
    AudioBackend::InstallWhenOpened(std::async(std::launch::async, []() -> std::unique_ptr<AudioBackend> {
        std::string error;
        auto backend = OpenStarted(Options{}, &error);
        if (!backend) Log::Warning("Sound is off: " + error);
        return backend;
    }));
#endif
}

SdlMixerBackend::~SdlMixerBackend()
{
    Mix().HaltMusic();
    music_.reset();
    Mix().HaltChannel(-1);  // removes every channel's effects before their voices go
    voices_.clear();
    Mix().SetPostMix(nullptr, nullptr);
    silentChunk_.reset();
    Mix().CloseAudio();
    Mix().Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_open = false;
}

SdlMixerBackend::Voice* SdlMixerBackend::Find(VoiceId id)
{
    auto it = voices_.find(id);
    return it == voices_.end() ? nullptr : &it->second;
}

const SdlMixerBackend::Voice* SdlMixerBackend::Find(VoiceId id) const
{
    auto it = voices_.find(id);
    return it == voices_.end() ? nullptr : &it->second;
}

bool SdlMixerBackend::Finished(const Voice& v) const { return v.playback->finished.load(std::memory_order_relaxed); }

bool SdlMixerBackend::IsSounding(VoiceId id) const
{
    const Voice* v = Find(id);
    return v && v->channel >= 0 && !v->paused && !Finished(*v) && v->playback->pitch.load() > 0.f;
}

int SdlMixerBackend::soundingCount() const
{
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [&](const auto& kv) { return IsSounding(kv.first); }));
}

void SdlMixerBackend::Release(Voice& v)
{
    if (v.channel < 0) return;
    Mix().HaltChannel(v.channel);  // its effects are removed with it, under the audio lock
    channelOwner_[static_cast<size_t>(v.channel)] = 0;
    v.channel = -1;
}

void SdlMixerBackend::ApplyPlacement(const Voice& v)
{
    if (v.channel < 0) return;
    // SDL2_mixer's panning effect (its positional one mis-pans float output), by the
    // side the sound comes from; a
    // sound from behind is a little duller (quieter) than one ahead. The sources
    // attenuate by distance themselves. Both sides at full removes the effect.
    Uint8 left = 255, right = 255;
    if (v.placed) {
        const float radians = v.angle * 0.01745329f;
        const float side = std::sin(radians);               // -1 left .. 1 right
        const float rear = std::cos(radians) < 0.f ? 0.85f + 0.15f * (1.f + std::cos(radians)) : 1.f;
        const float theta = (side + 1.f) * 0.25f * 3.14159265f;  // 0 all left .. pi/2 all right
        // Scaled so a sound straight ahead keeps full level on both sides.
        left = static_cast<Uint8>(std::lround(255.f * std::min(1.f, std::cos(theta) * 1.41421356f) * rear));
        right = static_cast<Uint8>(std::lround(255.f * std::min(1.f, std::sin(theta) * 1.41421356f) * rear));
    }
    Mix().SetPanning(v.channel, left, right);
}

VoiceId SdlMixerBackend::Play(const AudioClipPtr& clip, const VoiceParams& params)
{
    if (!clip) return 0;
    clip->samples();  // made here if not yet, never on the mixing thread
    const VoiceId id = NextVoiceId();
    Voice& v = voices_[id];
    v.id = id;
    v.paused = params.paused;
    v.placed = params.placed;
    v.angle = params.angle;
    v.playback = std::make_unique<Playback>();
    Playback& p = *v.playback;
    p.clip = clip;
    p.step = static_cast<double>(clip->frequency()) / static_cast<double>(deviceFrequency_);
    p.position = std::max(0.0, static_cast<double>(params.startTime) * clip->frequency());
    p.outChannels = deviceChannels_;
    p.gain = std::clamp(params.volume, 0.f, 1.f);
    p.pitch = PitchOf(params.pitch);
    p.loop = params.loop;
    const int64_t frames = clip->sampleFrames();
    if (frames <= 0 || (!params.loop && p.position >= static_cast<double>(frames))) {
        p.finished = true;
        return id;
    }
    if (params.loop) p.position = std::fmod(p.position, static_cast<double>(frames));

    SDL_LockAudio();  // the channel starts mixing only once its effect is on
    int channel = Mix().PlayChannel(-1, silentChunk_.get(), -1);
    if (channel < 0 && static_cast<int>(channelOwner_.size()) < MaxMixChannels) {
        const int more = Mix().AllocateChannels(std::min(MaxMixChannels, static_cast<int>(channelOwner_.size()) * 2));
        channelOwner_.resize(static_cast<size_t>(std::max(more, 0)), 0);
        channel = Mix().PlayChannel(-1, silentChunk_.get(), -1);
    }
    if (channel >= 0) {
        Mix().UnregisterAllEffects(channel);
        Mix().RegisterEffect(channel, RenderVoice, nullptr, &p);
        if (v.paused) Mix().Pause(channel);
    }
    SDL_UnlockAudio();
    if (channel < 0) {
        static bool warned = false;
        if (!warned) Log::Warning("Sound: every mixer channel is busy; '" + clip->name() + "' is not heard");
        warned = true;
        p.finished = true;
        return id;
    }
    if (static_cast<size_t>(channel) >= channelOwner_.size()) channelOwner_.resize(static_cast<size_t>(channel) + 1, 0);
    channelOwner_[static_cast<size_t>(channel)] = id;
    v.channel = channel;
    ApplyPlacement(v);
    return id;
}

void SdlMixerBackend::Stop(VoiceId id)
{
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    Release(it->second);
    voices_.erase(it);
}

void SdlMixerBackend::SetPaused(VoiceId id, bool paused)
{
    Voice* v = Find(id);
    if (!v || v->paused == paused) return;
    v->paused = paused;
    if (v->channel < 0) return;
    if (paused)
        Mix().Pause(v->channel);
    else
        Mix().Resume(v->channel);
}

void SdlMixerBackend::SetVolume(VoiceId id, float volume)
{
    if (Voice* v = Find(id)) v->playback->gain = std::clamp(volume, 0.f, 1.f);
}

void SdlMixerBackend::SetPitch(VoiceId id, float pitch)
{
    if (Voice* v = Find(id)) v->playback->pitch = PitchOf(pitch);
}

void SdlMixerBackend::SetPlacement(VoiceId id, bool placed, float angle)
{
    Voice* v = Find(id);
    if (!v) return;
    v->placed = placed;
    v->angle = angle;
    ApplyPlacement(*v);
}

bool SdlMixerBackend::PlayMusic(const std::filesystem::path& file, float fadeIn)
{
    Mix().HaltMusic();
    music_.reset(Mix().LoadMUS(file.string().c_str()));
    if (!music_) {
        Log::Warning("Music '" + file.string() + "' can't be played: " + Mix_GetError());
        return false;
    }
    const int ms = static_cast<int>(std::lround(std::max(0.f, fadeIn) * 1000.f));
    if ((ms > 0 ? Mix().FadeInMusic(music_.get(), -1, ms) : Mix().PlayMusic(music_.get(), -1)) != 0) {
        Log::Warning("Music '" + file.string() + "' can't be played: " + Mix_GetError());
        music_.reset();
        return false;
    }
    return true;
}

void SdlMixerBackend::StopMusic(float fadeOut)
{
    const int ms = static_cast<int>(std::lround(std::max(0.f, fadeOut) * 1000.f));
    if (ms > 0 && Mix().PlayingMusic())
        Mix().FadeOutMusic(ms);  // the stream stays loaded until the next one replaces it
    else {
        Mix().HaltMusic();
        music_.reset();
    }
}

void SdlMixerBackend::SetMusicVolume(float volume)
{
    Mix().VolumeMusic(static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME)));
}

void SdlMixerBackend::SetMusicPaused(bool paused)
{
    if (paused)
        Mix().PauseMusic();
    else
        Mix().ResumeMusic();
}

bool SdlMixerBackend::musicPlaying() const { return music_ && Mix().PlayingMusic() && !Mix().PausedMusic(); }

float SdlMixerBackend::limiterReductionDb() const
{
    SDL_LockAudio();
    const float db = limiter_->deepestReductionDb();
    SDL_UnlockAudio();
    return db;
}

}  // namespace wl
