# The web build (emcmake cmake -S . -B build-web): the simulation, the rollback core and the headless
# duel driver compiled to WebAssembly and run under node, with the simulation and network tests. The
# browser backends of the platform layer come on top of this.
#
# Debian's emcc cannot download its ports (SDL, FreeType, vorbis) here, and the system include folder
# holds native headers that must not leak in: the build sees only src/ and folders it links to itself.

set(VELMORA_WEB_FLAGS -ffp-contract=off -fno-fast-math)

# Header-only libraries reach the build through links of our own, one per library.
set(VELMORA_WEB_INCLUDE ${CMAKE_BINARY_DIR}/web_include)
file(MAKE_DIRECTORY ${VELMORA_WEB_INCLUDE})
foreach(lib nlohmann stb)
  if(EXISTS /usr/include/${lib} AND NOT EXISTS ${VELMORA_WEB_INCLUDE}/${lib})
    file(CREATE_LINK /usr/include/${lib} ${VELMORA_WEB_INCLUDE}/${lib} SYMBOLIC)
  endif()
endforeach()
foreach(hdr tiny_gltf.h)
  if(EXISTS /usr/include/${hdr} AND NOT EXISTS ${VELMORA_WEB_INCLUDE}/${hdr})
    file(CREATE_LINK /usr/include/${hdr} ${VELMORA_WEB_INCLUDE}/${hdr} SYMBOLIC)
  endif()
endforeach()
# The renderer includes its GL loader's header; on the web the same calls are WebGL2's.
file(MAKE_DIRECTORY ${VELMORA_WEB_INCLUDE}/epoxy)
file(WRITE ${VELMORA_WEB_INCLUDE}/epoxy/gl.h
  "// Build-only stand-in: WebGL2 through emscripten's GLES 3.0 headers.\n#pragma once\n#include <GLES3/gl3.h>\n#include <GLES2/gl2ext.h>\n")
include_directories(SYSTEM ${VELMORA_WEB_INCLUDE} ${VELMORA_WEB_INCLUDE}/stb)
add_compile_options(-Wall -Wextra -Wno-unused-parameter)

file(GLOB SIM_SRC CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/sim/*.cpp)
add_library(velmora_sim STATIC ${SIM_SRC})
target_include_directories(velmora_sim PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_compile_options(velmora_sim PUBLIC ${VELMORA_WEB_FLAGS})

# ENet has no browser form: the web build's links are the loopback and (later) the browser's WebRTC.
file(GLOB NET_SRC CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/net/*.cpp)
list(FILTER NET_SRC EXCLUDE REGEX "transport_enet\\.cpp$")
add_library(velmora_net STATIC ${NET_SRC})
target_link_libraries(velmora_net PUBLIC velmora_sim)

# Node runs the programs: plain .js output, the file system of the host for the test data, and
# enough memory for a roster's move sets.
set(VELMORA_NODE_LINK -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)

add_executable(velmora_duel
  ${CMAKE_SOURCE_DIR}/src/main/main.cpp
  ${CMAKE_SOURCE_DIR}/src/main/driver_registry.cpp
  ${CMAKE_SOURCE_DIR}/src/main/driver_options.cpp
  ${CMAKE_SOURCE_DIR}/src/main/driver_duel.cpp)
target_link_libraries(velmora_duel PRIVATE velmora_net)
target_link_options(velmora_duel PRIVATE ${VELMORA_NODE_LINK})
set_target_properties(velmora_duel PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

if(VELMORA_TESTS)
  enable_testing()
  find_program(VELMORA_NODE node REQUIRED)
  # GoogleTest from Debian's source package, compiled for the web like our own code.
  if(NOT EXISTS /usr/src/googletest/googletest/src/gtest-all.cc)
    message(FATAL_ERROR "the web tests need Debian's googletest source package (/usr/src/googletest)")
  endif()
  add_library(web_gtest STATIC
    /usr/src/googletest/googletest/src/gtest-all.cc
    /usr/src/googletest/googletest/src/gtest_main.cc)
  target_include_directories(web_gtest SYSTEM PUBLIC
    /usr/src/googletest/googletest/include
    PRIVATE /usr/src/googletest/googletest)
  target_compile_definitions(web_gtest PUBLIC GTEST_HAS_PTHREAD=0)

  foreach(sub sim net)
    file(GLOB test_src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${sub}/*.cpp)
    add_executable(velmora_${sub}_tests_web ${test_src})
    target_include_directories(velmora_${sub}_tests_web PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(velmora_${sub}_tests_web PRIVATE velmora_${sub} web_gtest)
    target_compile_definitions(velmora_${sub}_tests_web PRIVATE
      VELMORA_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data" VELMORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    target_link_options(velmora_${sub}_tests_web PRIVATE ${VELMORA_NODE_LINK})
    set_target_properties(velmora_${sub}_tests_web PROPERTIES SUFFIX ".js")
    add_test(NAME Web.${sub}_tests COMMAND ${VELMORA_NODE} --no-experimental-fetch
             $<TARGET_FILE:velmora_${sub}_tests_web>)
  endforeach()
  # The reply rules the page's fetch client shares with the desktop's curl one, checked under node.
  add_executable(velmora_http_reply_tests_web ${CMAKE_SOURCE_DIR}/tests/platform/http_reply_test.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/io/http_reply.cpp ${CMAKE_SOURCE_DIR}/src/platform/io/json.cpp)
  target_include_directories(velmora_http_reply_tests_web PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(velmora_http_reply_tests_web PRIVATE web_gtest)
  target_link_options(velmora_http_reply_tests_web PRIVATE ${VELMORA_NODE_LINK})
  set_target_properties(velmora_http_reply_tests_web PROPERTIES SUFFIX ".js")
  add_test(NAME Web.http_reply_tests COMMAND ${VELMORA_NODE} --no-experimental-fetch
           $<TARGET_FILE:velmora_http_reply_tests_web>)
  # The page in headless Chromium, when it is installed: title and key path pictures in page_shots/.
  find_program(VELMORA_CHROMIUM chromium)
  find_program(VELMORA_PYTHON python3)
  if(VELMORA_CHROMIUM AND VELMORA_PYTHON)
    add_test(NAME Web.PageStartsInChromium
             COMMAND ${VELMORA_PYTHON} ${CMAKE_SOURCE_DIR}/tests/web/page_test.py --page ${CMAKE_BINARY_DIR}/page
                     --server ${CMAKE_SOURCE_DIR}/tools/page_server.py --out ${CMAKE_BINARY_DIR}/page_shots)
    add_test(NAME Web.BrowserPeersCarryBothChannels
             COMMAND ${VELMORA_PYTHON} ${CMAKE_SOURCE_DIR}/tests/web/page_test.py --case rtc --page ${CMAKE_BINARY_DIR}/page
                     --server ${CMAKE_SOURCE_DIR}/tools/page_server.py --out ${CMAKE_BINARY_DIR}/page_shots)
    add_test(NAME Web.PageUiFactorAt360Pixels
             COMMAND ${VELMORA_PYTHON} ${CMAKE_SOURCE_DIR}/tests/web/page_test.py --case ui --page ${CMAKE_BINARY_DIR}/page
                     --server ${CMAKE_SOURCE_DIR}/tools/page_server.py --out ${CMAKE_BINARY_DIR}/page_shots)
    set_tests_properties(Web.PageStartsInChromium Web.BrowserPeersCarryBothChannels Web.PageUiFactorAt360Pixels
                         PROPERTIES TIMEOUT 200)
    set_tests_properties(Web.PageStartsInChromium PROPERTIES RESOURCE_LOCK web_browser_a)
    set_tests_properties(Web.BrowserPeersCarryBothChannels PROPERTIES RESOURCE_LOCK web_browser_b)
    set_tests_properties(Web.PageUiFactorAt360Pixels PROPERTIES RESOURCE_LOCK web_browser_c)
    # The desktop program hosts, the page joins by the printed code and both print the same match.
    if(VELMORA_NATIVE_EXE)
      add_test(NAME Web.DesktopPlaysThePage
               COMMAND ${VELMORA_PYTHON} ${CMAKE_SOURCE_DIR}/tests/web/page_test.py --case match --page ${CMAKE_BINARY_DIR}/page
                       --server ${CMAKE_SOURCE_DIR}/tools/page_server.py --out ${CMAKE_BINARY_DIR}/page_shots
                       --native ${VELMORA_NATIVE_EXE})
      # The browser plays alone: the match keeps to the page's pace, which another browser would slow.
      # It lasts as long as the match does in real time at 60 ticks a second (two or three rounds).
      set_tests_properties(Web.DesktopPlaysThePage PROPERTIES TIMEOUT 300
                           RESOURCE_LOCK "web_browser_a;web_browser_b;web_browser_c")
    endif()
  endif()
  # Against the native program when the build was told where it is (test.sh does).
  if(VELMORA_NATIVE_EXE)
    add_test(NAME Web.DuelLinesMatchTheNativeBuild
             COMMAND ${CMAKE_COMMAND} -DNODE=${VELMORA_NODE} -DWEB_DUEL=$<TARGET_FILE:velmora_duel>
                     -DNATIVE=${VELMORA_NATIVE_EXE} -P ${CMAKE_SOURCE_DIR}/tests/web/duel_same.cmake)
  endif()
endif()

# ---------------------------------------------------------------- the game in a page
# The platform layer with its browser backends in place of SDL, EGL, curl and GStreamer: the html5
# window, WebGL2, input and loop, Web Audio fed by the mixer, fetch, and the browser's storage.
file(GLOB PLATFORM_SRC CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/*/*.cpp)
list(FILTER PLATFORM_SRC EXCLUDE REGEX "/(backend_sdl|input_sdl|audio_device_sdl|http|gl_context)\\.cpp$")
add_library(velmora_platform STATIC ${PLATFORM_SRC})
target_include_directories(velmora_platform PUBLIC ${CMAKE_SOURCE_DIR}/src)
# The packaged tree is preloaded at /assets of the page's file system.
target_compile_definitions(velmora_platform PRIVATE VELMORA_ASSET_DIR="/assets" VELMORA_TREE_DIR="/")

# ENet has no browser form: its two openers answer that no link could be made.
file(WRITE ${CMAKE_BINARY_DIR}/web_no_enet.cpp [[
// Build-only: the web build has no ENet, so no ENet link ever opens.
#include "net/transport_enet.h"
namespace velmora {
std::unique_ptr<TransportEnet> TransportEnet::host(uint16_t, const std::string&) { return nullptr; }
std::unique_ptr<TransportEnet> TransportEnet::join(const std::string&, uint16_t) { return nullptr; }
}  // namespace velmora
]])
file(GLOB_RECURSE GAME_SRC CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/game/*.cpp)
add_library(velmora_game STATIC ${GAME_SRC} ${CMAKE_BINARY_DIR}/web_no_enet.cpp)
target_include_directories(velmora_game PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(velmora_game PUBLIC velmora_net velmora_platform velmora_sim)
target_compile_definitions(velmora_game PRIVATE VELMORA_ASSET_DIR="/assets")

# The page's program: the root entry with the window game (and the headless duel driver).
set(VELMORA_PAGE_DIR ${CMAKE_BINARY_DIR}/page)
add_executable(velmora_page
  ${CMAKE_SOURCE_DIR}/src/main/main.cpp
  ${CMAKE_SOURCE_DIR}/src/main/driver_registry.cpp
  ${CMAKE_SOURCE_DIR}/src/main/driver_options.cpp
  ${CMAKE_SOURCE_DIR}/src/main/driver_duel.cpp
  ${CMAKE_SOURCE_DIR}/src/main/driver_game_web.cpp
  ${CMAKE_SOURCE_DIR}/src/main/driver_web_rtc.cpp)
target_link_libraries(velmora_page PRIVATE velmora_game)
target_link_options(velmora_page PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFETCH=1 -lidbfs.js -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=134217728 -sTOTAL_STACK=1048576 -sFORCE_FILESYSTEM=1
  -sEXPORTED_RUNTIME_METHODS=[callMain,FS,IDBFS,ENV]
  --pre-js ${CMAKE_SOURCE_DIR}/web/pre.js
  --preload-file ${CMAKE_SOURCE_DIR}/assets@/assets --exclude-file=*.md)
set_property(TARGET velmora_page APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/pre.js)
set_target_properties(velmora_page PROPERTIES OUTPUT_NAME velmora SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY ${VELMORA_PAGE_DIR})
# Our own page beside the program, and the pages that play it in the page tests: copied at every
# build (not only when the program links), so an edited page is the one served.
add_custom_target(velmora_page_files ALL
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/web/index.html ${VELMORA_PAGE_DIR}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/tests/web/page_test.html ${VELMORA_PAGE_DIR}/page_test.html
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/tests/web/rtc_test.html ${VELMORA_PAGE_DIR}/rtc_test.html)
add_dependencies(velmora_page_files velmora_page)
