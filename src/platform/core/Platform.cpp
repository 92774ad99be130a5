#include "platform/core/Platform.h"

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
void Platform::ResetForTesting() { CurrentRef() = RuntimePlatform::LinuxDesktop; }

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
    return "unknown";
}

}  // namespace wl
