# The browser build's libraries: built by scripts/web/deps with Emscripten from
# Debian's source packages into WRECKLINE_WEB_DEPS (include/, lib/). The targets
# have the desktop build's names, so the source folders link the same way.
set(WRECKLINE_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web/deps/prefix" CACHE PATH "libraries built by scripts/web/deps")
set(web_inc "${WRECKLINE_WEB_DEPS}/include")
set(web_lib "${WRECKLINE_WEB_DEPS}/lib")
if(NOT EXISTS "${web_lib}/libSDL2.a")
  message(FATAL_ERROR "No browser libraries in ${WRECKLINE_WEB_DEPS}: run scripts/web/deps (scripts/build web does)")
endif()

# web_library(TARGET [LIBS files...] [DEFS ...] [INCLUDES ...])
function(web_library target)
  cmake_parse_arguments(ARG "" "" "LIBS;DEFS;INCLUDES" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(l ${ARG_LIBS})
    list(APPEND libs "${web_lib}/lib${l}.a")
  endforeach()
  set(incs "${web_inc}")
  foreach(i ${ARG_INCLUDES})
    list(APPEND incs "${web_inc}/${i}")
  endforeach()
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${incs}"
    INTERFACE_LINK_LIBRARIES "${libs}"
    INTERFACE_COMPILE_DEFINITIONS "${ARG_DEFS}")
endfunction()

web_library(SDL2::SDL2 LIBS SDL2)
web_library(SDL2_mixer::SDL2_mixer LIBS SDL2_mixer)
web_library(SQLite::SQLite3 LIBS sqlite3)
web_library(SQLiteCpp LIBS SQLiteCpp)
web_library(wl_bullet LIBS BulletDynamics BulletCollision LinearMath INCLUDES bullet)
web_library(PkgConfig::IMGUI LIBS imgui INCLUDES imgui)
web_library(PkgConfig::STB LIBS stb INCLUDES stb)
web_library(glm::glm)
web_library(nlohmann_json::nlohmann_json)
web_library(CLI11::CLI11)
# spdlog and fmt header-only, with Debian's external fmt as on the desktop.
web_library(spdlog::spdlog DEFS SPDLOG_FMT_EXTERNAL FMT_HEADER_ONLY)
# WebGL 2 comes with Emscripten's own GL library (link flags in web/).
add_library(OpenGL::GL INTERFACE IMPORTED GLOBAL)
add_library(OpenGL::EGL INTERFACE IMPORTED GLOBAL)
target_link_libraries(SQLiteCpp INTERFACE SQLite::SQLite3)
target_link_libraries(SDL2_mixer::SDL2_mixer INTERFACE SDL2::SDL2)

# Every object of the game: C++ exceptions caught (off by default in Emscripten),
# and <coroutine> from web/include.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
include_directories(BEFORE SYSTEM "${PROJECT_SOURCE_DIR}/web/include")

find_program(SQLITE3_EXECUTABLE sqlite3 REQUIRED)
