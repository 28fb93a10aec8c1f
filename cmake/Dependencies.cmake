# Every third-party library the build uses, found once here. Debian package names are in
# scripts/deps.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3.11 CONFIG REQUIRED)
find_package(glm CONFIG REQUIRED)
# One glm layout everywhere: quaternions are (x, y, z, w) in memory in every file.
set_property(TARGET glm::glm APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS GLM_FORCE_XYZW_ONLY)
find_package(SQLite3 REQUIRED)
find_package(CLI11 CONFIG REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
find_package(CURL REQUIRED)

find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)
add_library(recast::recast INTERFACE IMPORTED)
target_include_directories(recast::recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(recast::recast INTERFACE ${DETOUR_CROWD_LIB} ${DETOUR_LIB} ${RECAST_LIB})

find_path(STB_INCLUDE_DIR stb_truetype.h PATH_SUFFIXES stb REQUIRED)
add_library(stb::stb INTERFACE IMPORTED)
target_include_directories(stb::stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})

if(COMMANDO_TESTS)
  find_package(GTest REQUIRED)
endif()
if(COMMANDO_BENCH)
  find_package(benchmark REQUIRED)
endif()
