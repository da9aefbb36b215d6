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
include_directories(SYSTEM ${VELMORA_WEB_INCLUDE})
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
  # Against the native program when the build was told where it is (test.sh does).
  if(VELMORA_NATIVE_EXE)
    add_test(NAME Web.DuelLinesMatchTheNativeBuild
             COMMAND ${CMAKE_COMMAND} -DNODE=${VELMORA_NODE} -DWEB_DUEL=$<TARGET_FILE:velmora_duel>
                     -DNATIVE=${VELMORA_NATIVE_EXE} -P ${CMAKE_SOURCE_DIR}/tests/web/duel_same.cmake)
  endif()
endif()
