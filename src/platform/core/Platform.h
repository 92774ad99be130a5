#pragma once
#include <string>

namespace wl {

enum class RuntimePlatform { Editor, Windows, MacOS, IOS, Android, LinuxDesktop };

// The platform the game runs as. Always the Linux desktop in this build; tests
// select the others to exercise their code paths.
class Platform {
public:
    static RuntimePlatform Current();
    static void SetCurrentForTesting(RuntimePlatform platform);
    static std::string Name(RuntimePlatform platform);
    // The device is played by touch first: a phone or tablet (Android, iOS, or a
    // browser on a touch screen).
    static bool TouchFirst();
};

}  // namespace wl
