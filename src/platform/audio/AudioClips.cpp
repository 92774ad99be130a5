#include "platform/audio/AudioClips.h"

#include "platform/core/Log.h"

#include <map>

namespace wl {

namespace {

using Wave = SynthSound::Wave;

std::map<std::string, AudioClipPtr, std::less<>> BuiltIn()
{
    const std::pair<const char*, SynthSound> sounds[] = {
        {"beep", {Wave::Sine, 880.f, 0.f, 0.15f, 0.7f, 0.005f, 0.04f, 1}},
        {"go", {Wave::Sine, 1320.f, 0.f, 0.5f, 0.8f, 0.005f, 0.2f, 1}},
        {"click", {Wave::Square, 1200.f, 600.f, 0.05f, 0.4f, 0.001f, 0.02f, 1}},
        {"impact1", {Wave::Noise, 0.f, 0.f, 0.25f, 0.9f, 0.001f, 0.2f, 11}},
        {"impact2", {Wave::Noise, 0.f, 0.f, 0.3f, 0.9f, 0.001f, 0.25f, 23}},
        {"impact3", {Wave::Noise, 0.f, 0.f, 0.2f, 0.9f, 0.001f, 0.15f, 37}},
        {"scrape", {Wave::Noise, 0.f, 0.f, 0.6f, 0.5f, 0.02f, 0.1f, 41}},
        {"explosion", {Wave::Noise, 0.f, 0.f, 1.2f, 1.f, 0.002f, 1.f, 53}},
        {"boost", {Wave::Saw, 180.f, 360.f, 0.8f, 0.6f, 0.05f, 0.2f, 1}},
        {"skid", {Wave::Noise, 0.f, 0.f, 0.5f, 0.4f, 0.02f, 0.1f, 67}},
        {"engine", {Wave::Saw, 110.f, 0.f, 1.f, 0.5f, 0.f, 0.f, 1}},
    };
    std::map<std::string, AudioClipPtr, std::less<>> out;
    for (const auto& [name, sound] : sounds) out[name] = AudioClip::Synthesised(name, sound);
    return out;
}

std::map<std::string, AudioClipPtr, std::less<>>& Library()
{
    static std::map<std::string, AudioClipPtr, std::less<>> library = BuiltIn();
    return library;
}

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

void AudioClips::Reset() { Library() = BuiltIn(); }

}  // namespace wl
