#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace wl {

class Scene;

// Registry of scene builders and the one active scene. LoadScene takes effect at
// the end of the current frame; loading the active scene's name rebuilds it the
// way it was built (with the builder it was loaded with, when it was given one).
class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    static void Register(const std::string& name, Builder builder);
    static bool HasScene(const std::string& name);
    static std::vector<std::string> SceneNames();

    // Requests a load; the active scene stays until the end of the frame.
    static void LoadScene(const std::string& name);
    // The same with a builder of this load's own instead of the registered one: how
    // a scene is set up by value (a race's track, car and opponents).
    static void LoadScene(const std::string& name, Builder builder);
    static void ReloadActiveScene();
    static bool loadPending();

    static Scene* ActiveScene();
    static std::string ActiveSceneName();

    // Engine side. LoadSceneNow builds immediately (start-up, tests); returns false
    // and logs when no builder has that name.
    static bool LoadSceneNow(const std::string& name);
    static bool LoadSceneNow(const std::string& name, Builder builder);
    // One frame of the active scene, then any requested load.
    static void Frame(double unscaledDelta);
    static void ApplyPendingLoad();
    static void UnloadAll();
    // Called after every scene load with the new scene (renderer, input hooks).
    static void SetOnLoaded(std::function<void(Scene&)> callback);

    // Unloads every scene when it goes out of scope, whatever the exit path (an
    // error included): a scene's teardown talks to the context's backends
    // (audio, renderer), so it must run before they are destroyed at exit.
    class UnloadOnExit {
    public:
        UnloadOnExit() = default;
        ~UnloadOnExit() { UnloadAll(); }
        UnloadOnExit(const UnloadOnExit&) = delete;
        UnloadOnExit& operator=(const UnloadOnExit&) = delete;
    };
};

}  // namespace wl
