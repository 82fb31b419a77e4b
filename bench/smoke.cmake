# Generates two tiny exchange files and runs the benchmark driver once on them.
file(MAKE_DIRECTORY ${WORK})
foreach(step
    "${GENERATE};300;${WORK}/sjis.txt"
    "${GENERATE};300;${WORK}/utf8.txt;--utf8"
    "${BENCH};--reps;1;${WORK}/sjis.txt;${WORK}/utf8.txt")
  execute_process(COMMAND ${step} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${step} failed (${rc}):\n${out}\n${err}")
  endif()
endforeach()
