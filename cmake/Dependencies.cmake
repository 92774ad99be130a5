# Every third-party library comes from Debian's packages (scripts/install-deps).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SDL2 REQUIRED)
find_package(SDL2_mixer QUIET)
find_package(SQLiteCpp REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(glm REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(CLI11 REQUIRED)
find_package(spdlog REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
if(WRECKLINE_TESTS)
  find_package(GTest REQUIRED)
endif()
if(WRECKLINE_BENCH)
  find_package(benchmark REQUIRED)
endif()
if(NOT TARGET SDL2_mixer::SDL2_mixer)
  pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
  add_library(SDL2_mixer::SDL2_mixer ALIAS PkgConfig::SDL2_MIXER)
endif()
# The game loads SDL2_mixer when it opens the audio device, by this file name.
set(WRECKLINE_SDL_MIXER_FILE "libSDL2_mixer-2.0.so.0" CACHE STRING "SDL2_mixer's library, as the game loads it")

# Bullet: Debian ships a single-precision build (bullet.pc) and a double-precision
# one (bullet-float64.pc, which adds BT_USE_DOUBLE_PRECISION). The engine works in
# floats, so it uses the single-precision libraries. BulletConfig.cmake gives paths
# relative to its root and no definitions, so the target comes from pkg-config, whose
# compile flags always match the libraries it names.
pkg_check_modules(BULLET_PC REQUIRED IMPORTED_TARGET bullet)
add_library(wl_bullet INTERFACE)
target_link_libraries(wl_bullet INTERFACE PkgConfig::BULLET_PC)
