# One consumer test: configures and builds the project in project/ one way (MODE), checks
# that Tovrek brought neither its tests nor -Werror into it, runs the program from a folder
# of its own beside a fixture, and compares the exchange file it writes and what it prints.
#   cmake -DMODE=... -DSOURCE=<checkout> -DPREFIX=<installed tree> -DWORK=<folder>
#         -DCXX=<compiler> -DBUILD_TYPE=... -DFIXTURE=... -DEXPECTED=... -DEXPECTED_OUTPUT=...
#         -P run_consumer.cmake
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed (${status}): ${ARGN}\n${out}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})
set(build ${WORK}/build)
set(ENV{PKG_CONFIG_PATH} ${PREFIX}/lib/pkgconfig)
run(${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/project -B ${build} -G Ninja
    -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DTOVREK_CONSUME=${MODE}
    -DTOVREK_SOURCE_DIR=${SOURCE} -DCMAKE_PREFIX_PATH=${PREFIX})
run(${CMAKE_COMMAND} --build ${build})

# Only the project's own test, and no -Werror in any command that builds Tovrek's code.
run(${CMAKE_CTEST_COMMAND} --test-dir ${build} -N)
if(NOT out MATCHES "Total Tests: 1\n")
  message(FATAL_ERROR "the project holds tests that are not its own:\n${out}")
endif()
run(${CMAKE_COMMAND} --build ${build} -- -t commands)
if(out MATCHES "-Werror")
  message(FATAL_ERROR "warnings as errors reach the consuming project")
endif()

# The host's way: the program in a folder with the exchange file, started from elsewhere.
set(folder ${WORK}/transformation)
file(MAKE_DIRECTORY ${folder})
file(COPY ${build}/label_selection DESTINATION ${folder})
file(COPY_FILE ${FIXTURE} ${folder}/JWC_TEMP.TXT)
execute_process(COMMAND ${folder}/label_selection "寸法 A-1" WORKING_DIRECTORY ${WORK}
                RESULT_VARIABLE status OUTPUT_VARIABLE printed)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "label_selection ended with ${status}")
endif()
file(READ ${EXPECTED_OUTPUT} expected_printed)
if(NOT printed STREQUAL expected_printed)
  message(FATAL_ERROR "label_selection printed\n${printed}instead of\n${expected_printed}")
endif()
run(${CMAKE_COMMAND} -E compare_files ${folder}/JWC_TEMP.TXT ${EXPECTED})
