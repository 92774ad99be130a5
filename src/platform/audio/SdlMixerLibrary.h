#pragma once
// The SDL2_mixer functions the sound output uses, reached through one table. On the
// desktop the library is loaded with the first audio device, not with the program:
// runs without sound (headless races, batches) never map the mixer and the dozen
// codec and sound-server libraries it brings, a tenth of a short headless run. In
// the browser build it is linked in as usual. Engine-internal (SdlMixerBackend).
#include <SDL2/SDL_mixer.h>

#include <string>

namespace wl {

// X(name): one entry per Mix_<name> function used.
#define WL_SDL_MIXER_FUNCTIONS(X)                                                                        \
    X(AllocateChannels) X(CloseAudio) X(FadeInMusic) X(FadeOutMusic) X(FreeChunk) X(FreeMusic)             \
    X(HaltChannel) X(HaltMusic) X(Init) X(LoadMUS) X(OpenAudio) X(Pause) X(PauseMusic) X(PausedMusic)      \
    X(PlayChannel) X(PlayMusic) X(PlayingMusic) X(QuerySpec) X(QuickLoad_RAW) X(Quit) X(RegisterEffect)  \
    X(Resume) X(ResumeMusic) X(SetPanning) X(SetPostMix) X(UnregisterAllEffects) X(VolumeMusic)

struct SdlMixerLibrary {
#define WL_SDL_MIXER_MEMBER(name) decltype(&::Mix_##name) name = nullptr;
    WL_SDL_MIXER_FUNCTIONS(WL_SDL_MIXER_MEMBER)
#undef WL_SDL_MIXER_MEMBER

    // The functions, loaded on the first call (from any thread) and kept for the
    // process; null, with the reason in `error`, when the library or one of them is
    // missing.
    static const SdlMixerLibrary* Get(std::string* error = nullptr);
};

}  // namespace wl
