#include "platform/audio/AudioClips.h"

#include "platform/audio/AudioBackend.h"
#include "platform/audio/BuiltinSounds.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <map>

namespace wl {

namespace {

std::map<std::string, AudioClipPtr, std::less<>> BuiltIn()
{
    // Made once for the whole process: clips never change once made, so every engine
    // context (each race of a batch) shares them. Their samples wait for their first
    // use, unless someone listens: then they are all made in the background at once,
    // without holding up the scene being built (a sound asked for sooner is made then).
    static const std::vector<AudioClipPtr> made = MakeBuiltinSounds();
    if (AudioBackend::ExpectHeard()) AudioClip::MakeInBackground(made);
    std::map<std::string, AudioClipPtr, std::less<>> out;
    for (const AudioClipPtr& clip : made) {
        const std::string name = clip->name();
        out[name] = clip;
    }
    return out;
}

struct ClipLibrary {
    std::map<std::string, AudioClipPtr, std::less<>> clips = BuiltIn();
};
std::map<std::string, AudioClipPtr, std::less<>>& Library() { return Engine::Current().Get<ClipLibrary>().clips; }

}  // namespace

void AudioClips::Register(AudioClipPtr clip)
{
    if (!clip) {
        Log::Warning("AudioClips: a null clip cannot be registered");
        return;
    }
    const std::string key = clip->name();
    Library()[key] = std::move(clip);
}

AudioClipPtr AudioClips::Get(std::string_view name)
{
    auto it = Library().find(name);
    if (it != Library().end()) return it->second;
    Log::Warning("Audio clip '" + std::string(name) + "' not found");
    return nullptr;
}

bool AudioClips::Has(std::string_view name) { return Library().find(name) != Library().end(); }

std::vector<std::string> AudioClips::names()
{
    std::vector<std::string> out;
    for (const auto& [name, clip] : Library()) out.push_back(name);
    return out;
}

}  // namespace wl
