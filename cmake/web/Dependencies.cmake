# The browser build's libraries, under the same target names as the desktop's, so the rest of
# the build does not change. COMMANDO_WEB_LIBS is the file scripts/web-libs writes.
if(NOT COMMANDO_WEB_LIBS OR NOT EXISTS "${COMMANDO_WEB_LIBS}")
  message(FATAL_ERROR "no browser libraries: run scripts/web (or scripts/web-libs ${COMMANDO_WEB_LIBS})")
endif()
include("${COMMANDO_WEB_LIBS}")

# commando_web_target(NAME PREFIX [INCLUDE SUBDIR] LIBS...): an imported target of a prefix.
function(commando_web_target name prefix)
  cmake_parse_arguments(W "" "INCLUDE" "LIBS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(prefix)
    target_include_directories(${name} SYSTEM INTERFACE "${prefix}/include/${W_INCLUDE}")
  endif()
  foreach(lib ${W_LIBS})
    target_link_libraries(${name} INTERFACE "${prefix}/lib/lib${lib}.a")
  endforeach()
endfunction()

commando_web_target(nlohmann_json::nlohmann_json "${COMMANDO_WEB_HEADERS}")
commando_web_target(glm::glm "${COMMANDO_WEB_HEADERS}")
set_property(TARGET glm::glm APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS GLM_FORCE_XYZW_ONLY)
commando_web_target(CLI11::CLI11 "${COMMANDO_WEB_HEADERS}")
commando_web_target(stb::stb "${COMMANDO_WEB_HEADERS}" INCLUDE stb)
commando_web_target(SQLite::SQLite3 "${COMMANDO_WEB_SQLITE}" LIBS sqlite3)
# SQLite's page-checksum shim, from the same source package.
set(SQLITE_CKSUMVFS_SOURCE "${COMMANDO_WEB_SQLITE}/include/cksumvfs.c")
commando_web_target(SDL2::SDL2 "${COMMANDO_WEB_SDL2}" INCLUDE SDL2 LIBS SDL2)
commando_web_target(PkgConfig::BULLET "${COMMANDO_WEB_BULLET}" INCLUDE bullet LIBS BulletDynamics BulletCollision LinearMath)
commando_web_target(recast::recast "${COMMANDO_WEB_RECAST}" INCLUDE recastnavigation LIBS DetourCrowd Detour Recast)
commando_web_target(ZLIB::ZLIB "${COMMANDO_WEB_ZLIB}" LIBS z)
commando_web_target(PNG::PNG "${COMMANDO_WEB_PNG}" LIBS png)
target_link_libraries(PNG::PNG INTERFACE ZLIB::ZLIB)
commando_web_target(JPEG::JPEG "${COMMANDO_WEB_JPEG}" LIBS jpeg)
# WebGL 2 comes with emscripten; there are no threads to link.
commando_web_target(PkgConfig::EPOXY "")
commando_web_target(Threads::Threads "")

# libc++ of this emscripten still keeps the coroutine library under experimental/.
include_directories(BEFORE SYSTEM "${PROJECT_SOURCE_DIR}/src/platform/engine/emscripten/include")
# The game reports bad input by exceptions; emscripten leaves them off by default. Routines
# hand over to each other by tail calls (symmetric transfer), WebAssembly's tail-call
# feature (Chromium 112 on, Safari 18.2 on).
add_compile_options(-fexceptions -mtail-call)
add_link_options(-fexceptions -mtail-call)
