# The browser build: Debian's emscripten (its own toolchain file), WebAssembly and WebGL 2.
# The libraries it links are built from Debian's sources by scripts/web-libs.
if(NOT EMSCRIPTEN_ROOT_PATH)
  find_program(COMMANDO_EMCC emcc REQUIRED)
  get_filename_component(COMMANDO_EMCC_REAL "${COMMANDO_EMCC}" REALPATH)
  get_filename_component(EMSCRIPTEN_ROOT_PATH "${COMMANDO_EMCC_REAL}" DIRECTORY)
endif()
include("${EMSCRIPTEN_ROOT_PATH}/cmake/Modules/Platform/Emscripten.cmake")
