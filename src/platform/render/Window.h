#pragma once
#include "platform/render/Bitmap.h"


#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;
union SDL_Event;

namespace wl {

struct WindowOptions {
    std::string title = "Wreckline";
    int width = 1280;   // pixels
    int height = 720;   // pixels
    // SDL's offscreen video driver (EGL, no display needed): screenshots, tests.
    bool offscreen = false;
    bool resizable = true;
    bool fullscreen = false;
    bool vsync = true;
    // Ask for GLES 3.0 before desktop GL (phones; checks the shaders' ES path).
    // A browser has only GLES: WebGL 2.
#ifdef __EMSCRIPTEN__
    bool gles = true;
#else
    bool gles = false;
#endif
};

// The game's window and its GL context (OpenGL 3.3 core, else GLES 3.0), one at a
// time. While it lives the renderer draws; without one (headless) nothing is
// drawn and nothing GL is made. PumpEvents handles closing, resizing and F11
// (fullscreen), and hands every SDL event to the listeners (input, UI).
class Window {
public:
    // Opens the window; nullptr with a message in `error` when SDL or GL can't.
    static std::unique_ptr<Window> Create(const WindowOptions& options, std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The open window, or nullptr.
    static Window* Current();

    // Handles every pending event. Returns false once closing was asked for.
    bool PumpEvents();
    bool closeRequested() const { return closeRequested_; }
    void RequestClose() { closeRequested_ = true; }

    void SwapBuffers();
    // Waits until the GPU has finished what was drawn so far (frame timing).
    void Finish();
    bool fullscreen() const { return fullscreen_; }
    void SetFullscreen(bool value);
    void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
    // Waits for the display's refresh before showing each frame (adaptive when the
    // driver has it); nothing for offscreen windows.
    void SetVsync(bool on);

    // Drawable size in pixels.
    int width() const { return width_; }
    int height() const { return height_; }

    // The picture drawn so far this frame (before SwapBuffers), top row first.
    Bitmap ReadPixels() const;
    bool SaveScreenshot(const std::filesystem::path& file, std::string* error = nullptr) const;

    // Every SDL event, after the window's own handling, in the order added.
    using EventListener = std::function<void(const SDL_Event&)>;
    int AddEventListener(EventListener listener);
    void RemoveEventListener(int handle);

    // For libraries that draw into the window themselves (Dear ImGui's backends).
    SDL_Window* nativeWindow() const { return window_; }
    void* glContext() const { return context_; }
    bool gles() const { return gles_; }
    const char* glslVersion() const { return gles_ ? "#version 300 es" : "#version 330 core"; }
    const std::string& rendererName() const { return rendererName_; }
    bool offscreen() const { return offscreen_; }

private:
    Window() = default;
    void UpdateSize();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool gles_ = false;
    bool offscreen_ = false;
    bool fullscreen_ = false;
    bool closeRequested_ = false;
    int width_ = 0;
    int height_ = 0;
    std::string rendererName_;
    struct Listener {
        int handle;
        EventListener call;
    };
    std::vector<Listener> listeners_;
    int nextListener_ = 1;
};

}  // namespace wl
