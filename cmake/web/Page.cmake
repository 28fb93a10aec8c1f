# The page of the browser build: the game's executable as commando.js + commando.wasm, its
# shipped data packed into commando.data (preloaded before the game starts), and the page's
# own files, all in COMMANDO_WEB_SITE (build/web/), which scripts/web serves.
set(COMMANDO_WEB_SITE "${PROJECT_SOURCE_DIR}/build/web" CACHE PATH "Folder the page is built into")
set(font_dir /usr/share/fonts/truetype/dejavu)
set_target_properties(commando PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${COMMANDO_WEB_SITE}" SUFFIX ".js")
# What every page of the game links with: WebGL 2, a growing heap, the file system, and the
# shipped data packed and preloaded (the benchmark's page uses the same).
set(COMMANDO_PAGE_LINK_OPTIONS
  -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=8388608
  -sFORCE_FILESYSTEM=1 -lidbfs.js -sEXIT_RUNTIME=0 -sENVIRONMENT=web
  "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS']"
  # What SDL2's emscripten backend calls from its JavaScript (its port would add these).
  "SHELL:--js-library ${PROJECT_SOURCE_DIR}/tools/web/library.js"
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=['commando_sdl_needs']"
  # SHELL: keeps CMake from merging the repeated flag.
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/config@/config"
  "SHELL:--preload-file ${font_dir}/DejaVuSans.ttf@${font_dir}/DejaVuSans.ttf"
  "SHELL:--preload-file ${font_dir}/DejaVuSans-Bold.ttf@${font_dir}/DejaVuSans-Bold.ttf")
target_link_options(commando PRIVATE ${COMMANDO_PAGE_LINK_OPTIONS}
  "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/tools/web/pre.js")
set_property(TARGET commando APPEND PROPERTY LINK_DEPENDS "${PROJECT_SOURCE_DIR}/tools/web/pre.js"
  "${PROJECT_SOURCE_DIR}/tools/web/library.js" "${PROJECT_SOURCE_DIR}/src/platform/web/fetch/fetch_library.js")
# The packed data follows the shipped files.
file(GLOB_RECURSE shipped CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/assets/*" "${PROJECT_SOURCE_DIR}/config/*")
set_property(TARGET commando APPEND PROPERTY LINK_DEPENDS ${shipped})
foreach(page index.html manifest.webmanifest)
  configure_file("${PROJECT_SOURCE_DIR}/tools/web/${page}" "${COMMANDO_WEB_SITE}/${page}" COPYONLY)
  list(APPEND compressed "${COMMANDO_WEB_SITE}/${page}")
endforeach()
# Compressed copies of what a phone downloads, sent by tools/web/serve.py where the browser
# takes them (the pictures are compressed already).
foreach(part js wasm data)
  list(APPEND compressed "${COMMANDO_WEB_SITE}/commando.${part}")
endforeach()
add_custom_command(TARGET commando POST_BUILD
  COMMAND ${CMAKE_COMMAND} "-DFILES=${compressed}" -P "${PROJECT_SOURCE_DIR}/cmake/web/Compress.cmake"
  COMMENT "Compressing the page's files (gzip, brotli)" VERBATIM)
# emcc's JavaScript optimiser needs Debian's acorn, which a node from elsewhere does not look for.
if(EXISTS /usr/share/nodejs/acorn)
  set_target_properties(commando PROPERTIES CXX_LINKER_LAUNCHER "env;NODE_PATH=/usr/share/nodejs")
endif()
# The benchmark's page (bench/web): bench_play built for the browser, beside the page.
include("${PROJECT_SOURCE_DIR}/bench/web/BenchPage.cmake" OPTIONAL)
