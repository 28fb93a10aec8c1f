# commando_module(NAME SOURCES... [DEPS ...]): a static library for one folder of src/.
# Include paths are rooted at src/, so code includes "platform/engine/Engine.h".
function(commando_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${M_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
  commando_warnings(${name})
endfunction()

function(commando_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(COMMANDO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# commando_keep_libraries(TARGET): in a sanitizer build, the executable never unloads a shared
# library, so that leak suppressions can name the library a leak comes from.
function(commando_keep_libraries target)
  if(CMAKE_CXX_FLAGS MATCHES "fsanitize=address")
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/sanitizers/KeepLibrariesLoaded.cpp)
    target_link_options(${target} PRIVATE "LINKER:--export-dynamic-symbol=dlclose")
  endif()
endfunction()

# commando_test(NAME SOURCES... DEPS ...): one GoogleTest executable, each test a CTest case.
function(commando_test name)
  cmake_parse_arguments(T "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  commando_warnings(${name})
  commando_keep_libraries(${name})
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "COMMANDO_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
