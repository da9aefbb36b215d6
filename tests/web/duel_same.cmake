# The duel driver built for the web, run under node, prints the same DUEL lines as the native build
# for the same seeds and teams: the simulation is bit for bit the same on both.
# -DNODE=... -DWEB_DUEL=velmora_duel.js -DNATIVE=velmora
foreach(args "--seed=3;--matches=6;--random-teams" "--teams=kapi,mei:bao,zui;--levels=2:0;--seed=9;--matches=2"
             "--teams=long:she;--levels=1:2;--seed=41;--matches=2")
  execute_process(COMMAND ${NODE} --no-experimental-fetch ${WEB_DUEL} --duel-test ${args}
                  OUTPUT_VARIABLE web RESULT_VARIABLE web_rc)
  execute_process(COMMAND ${NATIVE} --duel-test ${args} OUTPUT_VARIABLE native RESULT_VARIABLE native_rc)
  if(NOT web_rc EQUAL 0 OR NOT native_rc EQUAL 0)
    message(FATAL_ERROR "duel ${args}: exit ${web_rc} on the web build, ${native_rc} native")
  endif()
  # The summary line holds the speed of the run, which differs.
  string(REGEX REPLACE "DUEL SUMMARY matches=([0-9]+) frames=([0-9]+) sim_fps=[0-9]+" "SUMMARY \\1 \\2" web "${web}")
  string(REGEX REPLACE "DUEL SUMMARY matches=([0-9]+) frames=([0-9]+) sim_fps=[0-9]+" "SUMMARY \\1 \\2" native "${native}")
  if(NOT web STREQUAL native)
    message(FATAL_ERROR "duel ${args} differs:\n--- web\n${web}\n--- native\n${native}")
  endif()
  string(REGEX MATCHALL "DUEL match=" lines "${web}")
  list(LENGTH lines n)
  message(STATUS "duel ${args}: ${n} matches the same")
endforeach()
