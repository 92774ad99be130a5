/*
 * Opens the single SDL window with its GL context, passes SDL's events to listeners and reads the
 * finished picture back. Create starts SDL, tries the two GL flavours in turn, loads the GL
 * functions and then publishes the size and full-screen state to Screen and Input. After that, the
 * owner's loop calls PumpEvents until it returns false, and SwapBuffers to show each picture. Size
 * changes go through UpdateSize, which keeps Screen in step with the window.
 */
#include "platform/render/Window.h"

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Gl.h"
#include "platform/render/InputBridge.h"
#include "platform/render/Screen.h"
#include "platform/ui/Display.h"

#include <SDL2/SDL.h>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <vector>
#endif

namespace wl {

using namespace gl;

namespace {
// The open window, not owned here: set late in Create, cleared by the destructor.
Window* g_current = nullptr;

void Fail(std::string* error, const std::string& message)
{
    if (error) *error = message;
}

// Sanitizer builds: the leak check runs at exit, after closing the window has
// unloaded the GL driver, and a frame in an unloaded library has no name, so no
// suppression could tell the driver's own leaks from ours. Once a context exists,
// every library loaded so far (the driver's among them) stays loaded until exit.
void KeepLoadedLibrariesForTheLeakCheck()
{
#if defined(__SANITIZE_ADDRESS__)
    std::vector<std::string> names;
    // Returning 0 keeps the walk going; entries without a name can't be reopened by name and are
    // passed over.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name && info->dlpi_name[0])
                static_cast<std::vector<std::string>*>(out)->emplace_back(info->dlpi_name);
            return 0;
        },
        &names);
    // NOLOAD touches only what is already loaded, and NODELETE then pins it. The handles aren't
    // closed, as nothing needs them.
    for (const std::string& name : names) dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}
}  // namespace

Window* Window::Current() { return g_current; }

std::unique_ptr<Window> Window::Create(const WindowOptions& options, std::string* error)
{
    if (g_current) {
        Fail(error, "a window is already open");
        return nullptr;
    }
    if (options.width <= 0 || options.height <= 0) {
        Fail(error, "window size must be positive");
        return nullptr;
    }
    // SDL picks its video driver while starting, so the hint has to come first. The override
    // priority beats a driver named in the environment.
    if (options.offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        Fail(error, std::string("can't start SDL video: ") + SDL_GetError());
        // The hint is global to SDL; left in place, it would make a later ordinary window
        // offscreen too.
        if (options.offscreen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window());
    w->offscreen_ = options.offscreen;

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable && !options.offscreen) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen && !options.offscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

    // Desktop GL 3.3 core first, then GLES 3.0 (phones, EGL-only systems), or the
    // other way round when asked.
    struct Attempt {
        int profile, major, minor;
    };
    Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3}, {SDL_GL_CONTEXT_PROFILE_ES, 3, 0}};
    if (options.gles) std::swap(attempts[0], attempts[1]);
    std::string lastError;
    for (const Attempt& a : attempts) {
        // The attributes are global and must be set before SDL_CreateWindow, so each attempt
        // starts from the defaults rather than the previous attempt's values.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      options.width, options.height, flags);
        if (!w->window_) {
            lastError = std::string("can't open a window: ") + SDL_GetError();
            continue;
        }
        w->context_ = SDL_GL_CreateContext(w->window_);
        if (w->context_) {
            w->gles_ = a.profile == SDL_GL_CONTEXT_PROFILE_ES;
            break;
        }
        // The error is read before the window is destroyed, as a later SDL call could replace it.
        // The window goes too, since the next attempt opens its own with the other profile. After
        // two failures, lastError describes the second.
        lastError = std::string("can't create a GL context: ") + SDL_GetError();
        SDL_DestroyWindow(w->window_);
        w->window_ = nullptr;
    }
    if (!w->context_) {
        Fail(error, lastError);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        if (options.offscreen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    // Loading comes after MakeCurrent, because on some platforms function addresses depend on the
    // current context. The result names what is missing, and empty means success.
    if (std::string missing = LoadFunctions(); !missing.empty()) {
        Fail(error, "the GL driver lacks " + missing);
        SDL_GL_DeleteContext(w->context_);
        SDL_DestroyWindow(w->window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        if (options.offscreen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        return nullptr;
    }
    if (options.vsync && !options.offscreen) {
        // -1 asks for adaptive vsync, which shows a late frame at once instead of waiting another
        // refresh. Drivers without it refuse, and plain vsync is used.
        if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    ContextCreated(w->gles_);
    KeepLoadedLibrariesForTheLeakCheck();
    g_current = w.get();
    w->fullscreen_ = (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    Screen::SetFullScreenFlag(w->fullscreen_);
    w->UpdateSize();
    Input::SetScreenSize(Vec2(w->width_, w->height_));
    // The display's density, unless given (--dpi). A desktop screen is seen from
    // about twice a phone's distance, so its 96 dpi lays out as a phone's 160.
    float dpi = 0.f;
    // The tests run left to right, so the display is asked only when no density is known and the
    // window is a real one. SDL returns 0 on success.
    if (!Display::dpiKnown() && !w->offscreen_ &&
        SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(w->window_), &dpi, nullptr, nullptr) == 0 && dpi > 0.f) {
#ifdef __ANDROID__
        Display::SetDpi(dpi);
#else
        // Scales so that 96 dpi becomes the baseline: a 192 dpi monitor is set to twice
        // BaselineDpi.
        Display::SetDpi(dpi * Display::BaselineDpi / 96.f);
#endif
    }
    // Added before the caller gets the window, so input sees each event ahead of listeners added
    // later.
    w->AddEventListener(FeedInput);
    // glGetString can return null, which std::string must not be built from.
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    w->rendererName_ = renderer ? renderer : "unknown";
    Log::Info(std::string("Window ") + std::to_string(w->width_) + "x" + std::to_string(w->height_) + " on " +
              w->rendererName_ + " (" + (version ? version : "?") + ")" + (w->offscreen_ ? ", offscreen" : ""));
    return w;
}

Window::~Window()
{
    // Announced while the GL context still exists. The context then goes before its window, and
    // SDL's subsystems last.
    ContextDestroyed();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    if (offscreen_) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (g_current == this) g_current = nullptr;
}

void Window::SetVsync(bool on)
{
    // An offscreen window keeps the interval of 0 set in Create.
    if (offscreen_) return;
    if (!on) {
        SDL_GL_SetSwapInterval(0);
    } else if (SDL_GL_SetSwapInterval(-1) != 0) {
        SDL_GL_SetSwapInterval(1);
    }
}

void Window::UpdateSize()
{
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    // Falls back to the window's own size when the drawable one isn't usable. The limit of 1 below
    // keeps later divisions by width or height valid.
    if (w <= 0 || h <= 0) SDL_GetWindowSize(window_, &w, &h);
    width_ = std::max(w, 1);
    height_ = std::max(h, 1);
    Screen::SetSize(width_, height_);
}

bool Window::PumpEvents()
{
    SDL_Event e;
    // Empties the whole queue, so one call per frame is enough.
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT: closeRequested_ = true; break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                UpdateSize();
            break;
        case SDL_KEYDOWN:
            // Key repeats are ignored, so holding F11 switches once instead of flickering back and
            // forth.
            if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) ToggleFullscreen();
            break;
        default: break;
        }
        // Listeners may remove themselves while being called.
        auto listeners = listeners_;
        // Walking the copy keeps the loop valid when listeners_ changes. A listener added during a
        // call hears its first event on the next turn.
        for (auto& l : listeners) l.call(e);
    }
    // The request stays set, so once this has returned false it goes on doing so.
    return !closeRequested_;
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(window_); }

// Blocks until the GPU has carried out every command given so far, which lets a caller time the
// drawing itself.
void Window::Finish() { glFinish(); }

void Window::SetFullscreen(bool value)
{
    if (offscreen_ || value == fullscreen_) return;
    // fullscreen_ and Screen change only once SDL has agreed; after a failure they still describe
    // the real window.
    if (SDL_SetWindowFullscreen(window_, value ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("Can't change fullscreen: ") + SDL_GetError());
        return;
    }
    fullscreen_ = value;
    Screen::SetFullScreenFlag(value);
    UpdateSize();
}

Bitmap Window::ReadPixels() const
{
    Bitmap img(width_, height_);
    // Reads the window's own framebuffer, not a render target, and leaves it bound. Call this
    // before SwapBuffers, as the back buffer's contents are undefined after a swap.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels().data());
    img.FlipVertically();  // GL's first row is the bottom one
    // Blending can leave any alpha in the framebuffer, which would make parts of a saved PNG
    // see-through.
    for (Color32& c : img.pixels()) c.a = 255;
    return img;
}

bool Window::SaveScreenshot(const std::filesystem::path& file, std::string* error) const
{
    return ReadPixels().WritePng(file, error);
}

int Window::AddEventListener(EventListener listener)
{
    listeners_.push_back({nextListener_, std::move(listener)});
    // Returns the handle just stored, then moves on; handles count up and aren't reused after a
    // removal.
    return nextListener_++;
}

void Window::RemoveEventListener(int handle)
{
    // An unknown handle matches nothing and changes nothing.
    std::erase_if(listeners_, [&](const Listener& l) { return l.handle == handle; });
}

}  // namespace wl
