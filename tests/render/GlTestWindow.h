#pragma once
#include "platform/render/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace wl::test {

// An offscreen window (SDL's offscreen driver on Mesa) for tests that draw. A test
// that finds no GL says why and is skipped.
inline std::unique_ptr<Window> OpenTestWindow(int width, int height, std::string& why, bool gles = false)
{
    WindowOptions o;
    o.title = "test";
    o.width = width;
    o.height = height;
    o.offscreen = true;
    o.vsync = false;
    o.gles = gles;
    return Window::Create(o, &why);
}

#define WL_REQUIRE_GL(window, w, h)                                             \
    std::string glWhy_;                                                         \
    auto window = ::wl::test::OpenTestWindow(w, h, glWhy_);                     \
    if (!window) GTEST_SKIP() << "no offscreen GL context: " << glWhy_

}  // namespace wl::test
