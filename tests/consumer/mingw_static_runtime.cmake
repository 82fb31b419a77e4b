# A MinGW-w64 consumer links the C and C++ runtime statically through tovrek::jwwgaibu, by
# add_subdirectory of the checkout and by find_package of an installed tree alike, and not
# when it sets TOVREK_STATIC_RUNTIME to OFF first. The project in project/ is configured
# with a toolchain file that names only the compilers, and the link command of its program
# is read; nothing is built (the installed tree is this machine's, the option is the
# consumer's).
#   cmake -DSOURCE=<checkout> -DPREFIX=<installed tree> -DWORK=<folder> -P mingw_static_runtime.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(toolchain ${WORK}/mingw-compilers-only.cmake)
file(WRITE ${toolchain} "set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
")

# way|TOVREK_STATIC_RUNTIME ("default": not set)|whether the link command has -static
foreach(case IN ITEMS "add_subdirectory|default|ON" "add_subdirectory|OFF|OFF"
                      "find_package|default|ON" "find_package|OFF|OFF")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 way)
  list(GET case 1 setting)
  list(GET case 2 expected)
  set(build ${WORK}/${way}-${setting})
  set(option)
  if(NOT setting STREQUAL "default")
    set(option -DTOVREK_STATIC_RUNTIME=${setting})
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/project -B ${build} -G Ninja
            -DCMAKE_TOOLCHAIN_FILE=${toolchain} -DTOVREK_CONSUME=${way}
            -DTOVREK_SOURCE_DIR=${SOURCE} -Dtovrek_DIR=${PREFIX}/lib/cmake/tovrek ${option}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${way} ${setting}: configuring failed\n${out}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} -- -t commands label_selection
    RESULT_VARIABLE status OUTPUT_VARIABLE commands ERROR_VARIABLE commands)
  string(REGEX MATCH "[^\n]*-o label_selection\\.exe[^\n]*" link "${commands}")
  if(NOT status EQUAL 0 OR link STREQUAL "")
    message(FATAL_ERROR "${way} ${setting}: no link command for label_selection.exe\n${commands}")
  endif()
  if(link MATCHES " -static( |$)")
    set(found ON)
  else()
    set(found OFF)
  endif()
  if(NOT found STREQUAL expected)
    message(FATAL_ERROR "${way} with TOVREK_STATIC_RUNTIME ${setting}: -static ${found}, "
                        "expected ${expected}:\n${link}")
  endif()
  message(STATUS "${way} with TOVREK_STATIC_RUNTIME ${setting}: -static ${found}")
endforeach()
