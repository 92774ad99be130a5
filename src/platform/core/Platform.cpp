/*
 * Keeps the platform the game runs as in the current engine context, so a platform selected by a
 * test applies to that context, and derives from it the touch-first answer.
 */
#include "platform/core/Platform.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/core/Engine.h"

namespace wl {

namespace {
struct PlatformState {
    RuntimePlatform current = RuntimePlatform::LinuxDesktop;
};
RuntimePlatform& CurrentRef() { return Engine::Current().Get<PlatformState>().current; }
}  // namespace

RuntimePlatform Platform::Current() { return CurrentRef(); }
void Platform::SetCurrentForTesting(RuntimePlatform platform) { CurrentRef() = platform; }

bool Platform::TouchFirst()
{
    // The stored platform decides first, so selecting Android or iOS gives true on a desktop build
    // too; a browser is asked only after that.
    if (Current() == RuntimePlatform::Android || Current() == RuntimePlatform::IOS) return true;
#ifdef __EMSCRIPTEN__
    // A coarse pointer (a finger) as the main one, and touch points to go with it.
    return EM_ASM_INT({ return navigator.maxTouchPoints > 0 && matchMedia('(pointer: coarse)').matches ? 1 : 0; }) != 0;
#else
    return false;
#endif
}

std::string Platform::Name(RuntimePlatform p)
{
    switch (p) {
    case RuntimePlatform::Editor: return "Editor";
    case RuntimePlatform::Windows: return "Windows";
    case RuntimePlatform::MacOS: return "macOS";
    case RuntimePlatform::IOS: return "iOS";
    case RuntimePlatform::Android: return "Android";
    case RuntimePlatform::LinuxDesktop: return "Linux desktop";
    }
    // Reached only by a value outside the enum. Without a default case, compilers can warn when a
    // new platform has no name here.
    return "unknown";
}

}  // namespace wl
