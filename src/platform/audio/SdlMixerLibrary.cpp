/*
 * Fills one table of mixer function pointers and keeps it for the process. With WL_SDL_MIXER_FILE
 * defined, Load opens that library and looks up each name; otherwise it takes the addresses of the
 * linked functions. Get runs Load once through a static and hands out a pointer into it.
 */
#include "platform/audio/SdlMixerLibrary.h"

#include <SDL2/SDL_loadso.h>

#include <optional>

namespace wl {

namespace {

struct Loaded {
    std::optional<SdlMixerLibrary> library;
    std::string error;
};

Loaded Load()
{
    Loaded out;
    SdlMixerLibrary m;
#ifdef WL_SDL_MIXER_FILE
    void* object = SDL_LoadObject(WL_SDL_MIXER_FILE);
    if (!object) {
        out.error = std::string("can't load SDL2_mixer: ") + SDL_GetError();
        return out;
    }
// The entry Init looks up "Mix_Init" and fills the member Init. The first name not found ends Load
// without a table, so callers never get a half-filled one.
#define WL_SDL_MIXER_BIND(name)                                                                      \
    m.name = reinterpret_cast<decltype(m.name)>(SDL_LoadFunction(object, "Mix_" #name));            \
    if (!m.name) {                                                                                   \
        out.error = "SDL2_mixer (" WL_SDL_MIXER_FILE ") has no Mix_" #name;                          \
        SDL_UnloadObject(object);                                                                    \
        return out;                                                                                  \
    }
#else
#define WL_SDL_MIXER_BIND(name) m.name = &::Mix_##name;
#endif
    WL_SDL_MIXER_FUNCTIONS(WL_SDL_MIXER_BIND)
#undef WL_SDL_MIXER_BIND
    out.library = m;
    return out;
}

}  // namespace

const SdlMixerLibrary* SdlMixerLibrary::Get(std::string* error)
{
    static const Loaded loaded = Load();  // the library stays loaded: sound may play until exit
    // A failed load is kept as well: later calls return null with the same text and don't try
    // again.
    if (!loaded.library && error) *error = loaded.error;
    return loaded.library ? &*loaded.library : nullptr;
}

}  // namespace wl
