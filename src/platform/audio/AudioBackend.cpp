/*
 * Keeps one sound output per engine context and hands it out through Current(), which first waits
 * for an output still being opened and installs it. A silent output stands in before that, so
 * there is an object to return from the start. The silent output records its voices and music
 * instead of sounding them, so callers can read back what was requested.
 */
#include "platform/audio/AudioBackend.h"

#include "platform/core/Engine.h"


namespace wl {

namespace {

struct InstalledBackend {
    std::unique_ptr<AudioBackend> backend = std::make_unique<SilentAudioBackend>();
    std::future<std::unique_ptr<AudioBackend>> opening;
};
InstalledBackend& Installed() { return Engine::Current().Get<InstalledBackend>(); }

}  // namespace

AudioBackend& AudioBackend::Current()
{
    InstalledBackend& installed = Installed();
    // get() empties the future before Install() runs, so the wait happens once for each opening.
    if (installed.opening.valid()) Install(installed.opening.get());
    return *installed.backend;
}

void AudioBackend::Install(std::unique_ptr<AudioBackend> backend)
{
    InstalledBackend& installed = Installed();
    // Drops a pending opening, so a later Current() can't replace the output installed here.
    installed.opening = {};
    installed.backend = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
}

void AudioBackend::InstallWhenOpened(std::future<std::unique_ptr<AudioBackend>> opening)
{
    // This must come first: Install() clears `opening` and would discard the new future.
    Install(nullptr);
    Installed().opening = std::move(opening);
}

bool AudioBackend::ExpectHeard()
{
    InstalledBackend& installed = Installed();
    return installed.opening.valid() || installed.backend->heard();
}

VoiceId SilentAudioBackend::Play(const AudioClipPtr& clip, const VoiceParams& params)
{
    if (!clip) return 0;
    // Ids start at 1 because 0 means no voice, and they count up so an old id doesn't reach a
    // newer voice.
    const VoiceId id = ++lastId_;
    voices_[id] = {clip->name(), params};
    ++playCount_;
    return id;
}

void SilentAudioBackend::SetPaused(VoiceId voice, bool paused)
{
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.params.paused = paused;
}

void SilentAudioBackend::SetVolume(VoiceId voice, float volume)
{
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.params.volume = volume;
}

void SilentAudioBackend::SetPitch(VoiceId voice, float pitch)
{
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.params.pitch = pitch;
}

void SilentAudioBackend::SetPlacement(VoiceId voice, bool placed, float angle)
{
    if (auto it = voices_.find(voice); it != voices_.end()) {
        it->second.params.placed = placed;
        it->second.params.angle = angle;
    }
}

// Plays what exists, as the real output does.
bool SilentAudioBackend::PlayMusic(const std::filesystem::path& file, float)
{
    std::error_code ec;
    music_ = std::filesystem::is_regular_file(file, ec) ? file : std::filesystem::path{};
    musicPaused_ = false;
    return !music_.empty();
}

const SilentAudioBackend::Voice* SilentAudioBackend::voice(VoiceId id) const
{
    auto it = voices_.find(id);
    return it == voices_.end() ? nullptr : &it->second;
}

}  // namespace wl
