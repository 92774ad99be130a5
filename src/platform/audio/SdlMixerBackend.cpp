#include "platform/audio/SdlMixerBackend.h"

#include "platform/core/Log.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace wl {

struct SdlMixerBackend::Pcm {
    std::vector<uint8_t> bytes;  // device format, interleaved
    int64_t frames = 0;
};

namespace {

// Most bytes of converted copies kept when no voice uses them.
constexpr size_t CacheBudget = 64u << 20;
constexpr int MaxMixChannels = 512;

bool g_open = false;

// Voice ids are unique across outputs, so an id a source kept from the previous
// output never names a voice of this one.
VoiceId NextVoiceId()
{
    static std::atomic<VoiceId> last{VoiceId{1} << 40};
    return ++last;
}

int ChunkVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME)); }

}  // namespace

void SdlMixerBackend::ChunkDeleter::operator()(Mix_Chunk* chunk) const
{
    if (chunk) Mix_FreeChunk(chunk);  // also stops any channel still playing it
}

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::Open(const Options& options, std::string* error)
{
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        return nullptr;
    };
    if (g_open) return fail("the audio device is already open");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(std::string("can't start SDL audio: ") + SDL_GetError());
    if (Mix_OpenAudio(options.frequency, MIX_DEFAULT_FORMAT, options.channels, options.chunkSize) != 0) {
        std::string why = std::string("can't open the audio device: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(why);
    }
    std::unique_ptr<SdlMixerBackend> b(new SdlMixerBackend());
    g_open = true;
    Mix_QuerySpec(&b->deviceFrequency_, &b->deviceFormat_, &b->deviceChannels_);
    b->bytesPerFrame_ = static_cast<int>(SDL_AUDIO_BITSIZE(b->deviceFormat_) / 8) * b->deviceChannels_;
    const int channels = Mix_AllocateChannels(std::clamp(options.mixChannels, 1, MaxMixChannels));
    b->channelOwner_.assign(static_cast<size_t>(std::max(channels, 0)), 0);
    const char* driver = SDL_GetCurrentAudioDriver();
    Log::Info("Sound on " + std::string(driver ? driver : "?") + " at " + std::to_string(b->deviceFrequency_) + " Hz, " +
              std::to_string(b->deviceChannels_) + " channels, " + std::to_string(channels) + " voices");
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

SdlMixerBackend::~SdlMixerBackend()
{
    Mix_HaltChannel(-1);
    voices_.clear();
    cache_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_open = false;
}

int SdlMixerBackend::StepOf(float pitch)
{
    const float p = std::clamp(std::fabs(pitch), MinPitch, MaxPitch);
    return static_cast<int>(std::lround(std::log2(p) * PitchStepsPerOctave));
}

float SdlMixerBackend::QuantizedPitch(float pitch)
{
    if (!(std::fabs(pitch) >= MinPitch)) return 0.f;
    return std::exp2(static_cast<float>(StepOf(pitch)) / PitchStepsPerOctave);
}

SdlMixerBackend::Voice* SdlMixerBackend::Find(VoiceId id)
{
    auto it = voices_.find(id);
    return it == voices_.end() ? nullptr : &it->second;
}

bool SdlMixerBackend::OnChannel(const Voice& v) const
{
    return v.channel >= 0 && static_cast<size_t>(v.channel) < channelOwner_.size() &&
           channelOwner_[static_cast<size_t>(v.channel)] == v.id && Mix_Playing(v.channel) &&
           Mix_GetChunk(v.channel) == v.chunk.get();
}

bool SdlMixerBackend::IsSounding(VoiceId id) const
{
    auto it = voices_.find(id);
    return it != voices_.end() && OnChannel(it->second) && !Mix_Paused(it->second.channel);
}

int SdlMixerBackend::soundingCount() const
{
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [&](const auto& kv) { return IsSounding(kv.first); }));
}

double SdlMixerBackend::PositionNow(const Voice& v) const
{
    if (v.channel < 0 || v.params.paused) return v.position;
    const double elapsed = std::chrono::duration<double>(Clock::now() - v.since).count();
    return v.position + elapsed * std::exp2(static_cast<double>(v.step) / PitchStepsPerOctave);
}

void SdlMixerBackend::Release(Voice& v)
{
    if (v.channel >= 0 && static_cast<size_t>(v.channel) < channelOwner_.size() &&
        channelOwner_[static_cast<size_t>(v.channel)] == v.id) {
        if (Mix_GetChunk(v.channel) == v.chunk.get()) Mix_HaltChannel(v.channel);
        channelOwner_[static_cast<size_t>(v.channel)] = 0;
    }
    v.channel = -1;
    v.chunk.reset();
    v.rotated.clear();
    v.pcm.reset();
}

void SdlMixerBackend::Refresh(Voice& v)
{
    if (v.channel < 0 || OnChannel(v)) return;
    // The mixer got to the end of a sound that does not loop.
    v.position = PositionNow(v);
    Release(v);
    if (!v.params.loop) v.finished = true;
}

std::shared_ptr<SdlMixerBackend::Pcm> SdlMixerBackend::CopyFor(const AudioClipPtr& clip, int step)
{
    const auto key = std::make_pair(clip.get(), step);
    if (auto it = cache_.find(key); it != cache_.end()) {
        if (it->second.clip.lock() == clip) {
            it->second.lastUse = ++useCounter_;
            return it->second.pcm;
        }
        cache_.erase(it);  // a gone clip's memory was reused by this one
    }
    // Declaring the clip's rate `speed` times higher makes the resampler play it
    // that much faster (and higher) at the device's rate.
    const double speed = std::exp2(static_cast<double>(step) / PitchStepsPerOctave);
    const int sourceRate = std::max(1, static_cast<int>(std::lround(clip->frequency() * speed)));
    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(clip->channels()), sourceRate,
                                                 deviceFormat_, static_cast<Uint8>(deviceChannels_), deviceFrequency_);
    if (!stream) {
        Log::Error("Sound: can't convert clip '" + clip->name() + "': " + SDL_GetError());
        return nullptr;
    }
    auto pcm = std::make_shared<Pcm>();
    const auto& samples = clip->samples();
    const bool put = samples.empty() ||
                     SDL_AudioStreamPut(stream, samples.data(), static_cast<int>(samples.size() * sizeof(float))) == 0;
    if (put && SDL_AudioStreamFlush(stream) == 0) {
        pcm->bytes.resize(static_cast<size_t>(std::max(0, SDL_AudioStreamAvailable(stream))));
        const int got = pcm->bytes.empty() ? 0 : SDL_AudioStreamGet(stream, pcm->bytes.data(), static_cast<int>(pcm->bytes.size()));
        pcm->frames = bytesPerFrame_ > 0 ? std::max(0, got) / bytesPerFrame_ : 0;
        pcm->bytes.resize(static_cast<size_t>(pcm->frames * bytesPerFrame_));
    } else {
        Log::Error("Sound: can't convert clip '" + clip->name() + "': " + SDL_GetError());
    }
    SDL_FreeAudioStream(stream);
    cache_[key] = {clip, pcm, ++useCounter_};
    TrimCache();
    return pcm;
}

void SdlMixerBackend::TrimCache()
{
    std::erase_if(cache_, [](const auto& kv) { return kv.second.clip.expired() && kv.second.pcm.use_count() == 1; });
    size_t total = 0;
    for (const auto& [key, entry] : cache_) total += entry.pcm->bytes.size();
    while (total > CacheBudget) {
        auto oldest = cache_.end();
        for (auto it = cache_.begin(); it != cache_.end(); ++it)
            if (it->second.pcm.use_count() == 1 && (oldest == cache_.end() || it->second.lastUse < oldest->second.lastUse))
                oldest = it;
        if (oldest == cache_.end()) return;  // every copy is playing
        total -= oldest->second.pcm->bytes.size();
        cache_.erase(oldest);
    }
}

void SdlMixerBackend::Start(Voice& v)
{
    Release(v);
    v.since = Clock::now();
    if (v.finished) return;
    // Paused and standing-still voices wait off the mixer.
    if (v.params.paused || !(std::fabs(v.params.pitch) >= MinPitch)) return;
    const double length = v.clip->length();
    if (length <= 0.0) {
        v.finished = true;
        return;
    }
    double position = std::max(0.0, v.position);
    if (v.params.loop) {
        position = std::fmod(position, length);
    } else if (position >= length) {
        v.finished = true;
        return;
    }
    const int step = StepOf(v.params.pitch);
    std::shared_ptr<Pcm> pcm = CopyFor(v.clip, step);
    if (!pcm || pcm->frames == 0) {
        v.finished = true;
        return;
    }
    const double speed = std::exp2(static_cast<double>(step) / PitchStepsPerOctave);
    const int64_t offset = std::clamp<int64_t>(std::llround(position * deviceFrequency_ / speed), 0, pcm->frames - 1);
    const size_t cut = static_cast<size_t>(offset * bytesPerFrame_);
    uint8_t* data = nullptr;
    size_t length_bytes = 0;
    if (v.params.loop && cut > 0) {
        // Looping from mid-way: a copy wrapped to begin there loops seamlessly.
        v.rotated.assign(pcm->bytes.begin() + static_cast<std::ptrdiff_t>(cut), pcm->bytes.end());
        v.rotated.insert(v.rotated.end(), pcm->bytes.begin(), pcm->bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        data = v.rotated.data();
        length_bytes = v.rotated.size();
    } else {
        data = pcm->bytes.data() + cut;
        length_bytes = pcm->bytes.size() - cut;
    }
    std::unique_ptr<Mix_Chunk, ChunkDeleter> chunk(Mix_QuickLoad_RAW(data, static_cast<Uint32>(length_bytes)));
    if (!chunk) {
        Log::Error("Sound: can't play clip '" + v.clip->name() + "': " + Mix_GetError());
        v.rotated.clear();
        return;
    }
    Mix_VolumeChunk(chunk.get(), ChunkVolume(v.params.volume));
    int channel = Mix_PlayChannel(-1, chunk.get(), v.params.loop ? -1 : 0);
    if (channel < 0 && static_cast<int>(channelOwner_.size()) < MaxMixChannels) {
        const int more = Mix_AllocateChannels(std::min(MaxMixChannels, static_cast<int>(channelOwner_.size()) * 2));
        channelOwner_.resize(static_cast<size_t>(std::max(more, 0)), 0);
        channel = Mix_PlayChannel(-1, chunk.get(), v.params.loop ? -1 : 0);
    }
    if (channel < 0) {
        static bool warned = false;
        if (!warned) Log::Warning("Sound: every mixer channel is busy; '" + v.clip->name() + "' is not heard");
        warned = true;
        v.rotated.clear();
        return;
    }
    if (static_cast<size_t>(channel) >= channelOwner_.size()) channelOwner_.resize(static_cast<size_t>(channel) + 1, 0);
    // A channel is only handed out once its last sound has ended.
    if (const VoiceId previous = channelOwner_[static_cast<size_t>(channel)]; previous && previous != v.id)
        if (Voice* old = Find(previous)) {
            old->position = PositionNow(*old);
            old->channel = -1;
            old->chunk.reset();
            old->rotated.clear();
            old->pcm.reset();
            if (!old->params.loop) old->finished = true;
        }
    channelOwner_[static_cast<size_t>(channel)] = v.id;
    v.channel = channel;
    v.step = step;
    v.pcm = std::move(pcm);
    v.chunk = std::move(chunk);
    v.position = position;
    v.since = Clock::now();
}

VoiceId SdlMixerBackend::Play(const AudioClipPtr& clip, const VoiceParams& params)
{
    if (!clip) return 0;
    const VoiceId id = NextVoiceId();
    Voice& v = voices_[id];
    v.id = id;
    v.clip = clip;
    v.params = params;
    v.position = std::max(0.f, params.startTime);
    Start(v);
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
    if (!v) return;
    Refresh(*v);
    if (v->finished || v->params.paused == paused) {
        v->params.paused = paused;
        return;
    }
    v->position = PositionNow(*v);
    v->since = Clock::now();
    v->params.paused = paused;
    if (paused) {
        if (OnChannel(*v)) Mix_Pause(v->channel);
    } else if (OnChannel(*v)) {
        Mix_Resume(v->channel);
    } else {
        Start(*v);
    }
}

void SdlMixerBackend::SetVolume(VoiceId id, float volume)
{
    Voice* v = Find(id);
    if (!v) return;
    v->params.volume = volume;
    if (v->chunk) Mix_VolumeChunk(v->chunk.get(), ChunkVolume(volume));
}

void SdlMixerBackend::SetPitch(VoiceId id, float pitch)
{
    Voice* v = Find(id);
    if (!v) return;
    Refresh(*v);
    const bool stillNow = !(std::fabs(pitch) >= MinPitch);
    const bool sameStep = !stillNow && v->channel >= 0 && StepOf(pitch) == v->step;
    v->position = PositionNow(*v);
    v->since = Clock::now();
    v->params.pitch = pitch;
    if (v->finished || sameStep) return;
    if (v->params.paused || stillNow) {
        Release(*v);  // picked up again at its place on resume / when it moves
        return;
    }
    Start(*v);
}

}  // namespace wl
