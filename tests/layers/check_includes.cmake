# The one-way dependencies of src/: main -> game -> {net, platform} -> sim. Fails, naming every
# offending include, when a file reaches against them:
#   sim       the standard library and sim/ only (it must build and run the same everywhere)
#   platform  nothing of sim/, net/, game/ or main/
#   net       nothing of game/, platform/ or main/
#   game      nothing of main/
# and everywhere an include names its path from src/ (no "../"), so the folder it reaches is plain.
# Run: cmake -DSRC=<the src folder> -P check_includes.cmake
if(NOT SRC OR NOT IS_DIRECTORY "${SRC}")
  message(FATAL_ERROR "check_includes: SRC must name the src folder (got '${SRC}')")
endif()

set(STD_HEADERS
  algorithm any array atomic barrier bit bitset charconv chrono compare complex concepts
  condition_variable coroutine deque exception execution expected filesystem format forward_list
  fstream functional future generator initializer_list iomanip ios iosfwd iostream istream iterator
  latch limits list locale map mdspan memory memory_resource mutex new numbers numeric optional
  ostream print queue random ranges ratio regex scoped_allocator semaphore set shared_mutex
  source_location span spanstream sstream stack stacktrace stdexcept stop_token streambuf string
  string_view syncstream system_error thread tuple type_traits typeindex typeinfo unordered_map
  unordered_set utility valarray variant vector version
  cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp csignal cstdarg
  cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype
  assert.h ctype.h errno.h fenv.h float.h inttypes.h limits.h locale.h math.h setjmp.h signal.h
  stdarg.h stddef.h stdint.h stdio.h stdlib.h string.h time.h uchar.h wchar.h wctype.h)

# Folders of src/ that each layer may not include from.
set(FORBIDDEN_platform sim net game main)
set(FORBIDDEN_net game platform main)
set(FORBIDDEN_game main)
set(FORBIDDEN_sim net platform game main)

set(violations 0)
foreach(layer sim platform net game)
  file(GLOB_RECURSE files LIST_DIRECTORIES false
    "${SRC}/${layer}/*.h" "${SRC}/${layer}/*.hpp" "${SRC}/${layer}/*.inl"
    "${SRC}/${layer}/*.cpp" "${SRC}/${layer}/*.cc")
  list(SORT files)
  foreach(f ${files})
    file(RELATIVE_PATH rel "${SRC}/.." "${f}")
    # A ';' in a line would split it into list items; the include is always in the first one.
    file(STRINGS "${f}" lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${lines})
      if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]*)[>\"]")
        continue()
      endif()
      set(kind "${CMAKE_MATCH_1}")
      set(path "${CMAKE_MATCH_2}")
      set(why "")
      string(REGEX MATCH "^[^/]+" top "${path}")
      if(path MATCHES "(^|/)\\.\\.(/|$)")
        set(why "an include names its path from src/")
      elseif(path MATCHES "/" AND (kind STREQUAL "\"" OR EXISTS "${SRC}/${path}"))
        # (a system header such as <net/if.h> is no folder of ours)
        list(FIND FORBIDDEN_${layer} "${top}" hit)
        if(hit GREATER -1)
          set(why "${layer} may not include ${top}/")
        endif()
      endif()
      if(NOT why AND layer STREQUAL "sim" AND NOT top STREQUAL "sim")
        list(FIND STD_HEADERS "${path}" std)
        if(NOT kind STREQUAL "<" OR std EQUAL -1)
          set(why "sim includes the standard library and sim/ only")
        endif()
      endif()
      if(why)
        if(kind STREQUAL "<")
          set(shown "<${path}>")
        else()
          set(shown "\"${path}\"")
        endif()
        message("${rel}: #include ${shown}: ${why}")
        math(EXPR violations "${violations} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations GREATER 0)
  message(FATAL_ERROR "check_includes: ${violations} include(s) against the layers")
endif()
message("check_includes: every include of sim, platform, net and game keeps to its layer")
