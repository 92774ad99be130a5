// The window: one at a time, events handed to listeners and to the input model.
#include "GlTestWindow.h"

#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "support/TestSupport.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

using namespace wl;

TEST(Window, OneAtATimeAndTheScreenFollowsItsSize)
{
    WL_REQUIRE_GL(window, 320, 200);
    EXPECT_EQ(Window::Current(), window.get());
    // Compared with the window's own size rather than the 320x200 asked for.
    EXPECT_EQ(Screen::width(), window->width());
    EXPECT_EQ(Screen::height(), window->height());
    std::string why;
    EXPECT_EQ(test::OpenTestWindow(64, 64, why), nullptr);
    EXPECT_FALSE(why.empty());
    window.reset();
    EXPECT_EQ(Window::Current(), nullptr);
    std::string bad;
    // The first window is already released, so this refusal comes from the zero width and not from
    // the limit of one window.
    EXPECT_EQ(test::OpenTestWindow(0, 10, bad), nullptr);
    EXPECT_FALSE(bad.empty());
}

TEST(Window, PumpedEventsReachListenersAndTheInputModel)
{
    WL_REQUIRE_GL(window, 320, 200);
    std::vector<Uint32> seen;
    const int handle = window->AddEventListener([&](const SDL_Event& e) { seen.push_back(e.type); });

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_a;
    SDL_PushEvent(&key);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 40;
    motion.motion.y = 30;
    SDL_PushEvent(&motion);
    EXPECT_TRUE(window->PumpEvents());
    // Searches for the key event instead of comparing the whole list, since the platform may queue
    // events of its own.
    EXPECT_NE(std::find(seen.begin(), seen.end(), Uint32(SDL_KEYDOWN)), seen.end());

    test::SceneRunner run("Input");
    // The input model is read after a step, once the pumped events have become that frame's state.
    run.Step();
    EXPECT_TRUE(Input::GetKey("a"));
    EXPECT_EQ(Input::mousePosition(), Vec2(40.f, 30.f));

    // Removed before the quit event is pushed, so an empty list proves that removal works.
    window->RemoveEventListener(handle);
    seen.clear();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(window->PumpEvents()) << "closing was asked for";
    EXPECT_TRUE(seen.empty());
}
