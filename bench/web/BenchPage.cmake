# bench_play built for the browser (target bench_play_page, not part of the page's build):
# build/web-bench/ holds bench.html, bench_play.js/.wasm and bench_play.data (the shipped
# data and the play-through scripts). tools/web/bench.js builds and opens it to time level 1
# drawn in WebGL 2 beside the same play drawn natively.
set(COMMANDO_WEB_BENCH_SITE "${PROJECT_SOURCE_DIR}/build/web-bench" CACHE PATH "Folder the benchmark's page is built into")
add_executable(bench_play_page EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/bench/play/PlayBench.cpp
  ${PROJECT_SOURCE_DIR}/src/Game.cpp)
target_include_directories(bench_play_page PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_compile_definitions(bench_play_page PRIVATE COMMANDO_SOURCE_DIR="")
target_link_libraries(bench_play_page PRIVATE commando_game commando_driver commando_window platform_prefs_sqlite
  platform_physics_bullet platform_web_platform)
commando_warnings(bench_play_page)
set_target_properties(bench_play_page PROPERTIES OUTPUT_NAME bench_play SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY "${COMMANDO_WEB_BENCH_SITE}")
target_link_options(bench_play_page PRIVATE ${COMMANDO_PAGE_LINK_OPTIONS}
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/tests/scripts@/tests/scripts"
  # Function names kept, for a profile of the page in DevTools.
  --profiling-funcs)
set_property(TARGET bench_play_page APPEND PROPERTY LINK_DEPENDS "${PROJECT_SOURCE_DIR}/tools/web/library.js" ${shipped})
if(EXISTS /usr/share/nodejs/acorn)
  set_target_properties(bench_play_page PROPERTIES CXX_LINKER_LAUNCHER "env;NODE_PATH=/usr/share/nodejs")
endif()
configure_file("${PROJECT_SOURCE_DIR}/bench/web/bench.html" "${COMMANDO_WEB_BENCH_SITE}/bench.html" COPYONLY)
