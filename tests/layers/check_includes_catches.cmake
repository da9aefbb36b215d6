# The checker itself: over a small tree of planted faults it must fail and name exactly the
# forbidden includes listed in fixture/expected.txt, and nothing that keeps to its layer.
# Run: cmake -DHERE=<this folder> -P check_includes_catches.cmake
execute_process(
  COMMAND "${CMAKE_COMMAND}" -DSRC=${HERE}/fixture/src -P ${HERE}/check_includes.cmake
  RESULT_VARIABLE rc ERROR_VARIABLE out OUTPUT_VARIABLE out2)
if(rc EQUAL 0)
  message(FATAL_ERROR "check_includes passed a tree of forbidden includes:\n${out}")
endif()
string(REGEX MATCHALL "src/[^\n]*" got "${out}")
file(STRINGS ${HERE}/fixture/expected.txt want)
if(NOT got STREQUAL want)
  string(REPLACE ";" "\n" got_text "${got}")
  string(REPLACE ";" "\n" want_text "${want}")
  message(FATAL_ERROR "check_includes named\n${got_text}\ninstead of\n${want_text}")
endif()
list(LENGTH got n)
message("check_includes_catches: all ${n} planted includes named")
