# The programs of the ready transformation folders in examples/windows/, for the Windows
# build: the C++ folder gets the example it starts, each folder that answers through JSON its
# own tovrek-cli.exe, so that a folder keeps working wherever an author copies it. The
# folders' batch files, calls and scripts are installed with the rest of examples/.
if(NOT WIN32)
  return()
endif()

# The one example the C++ folder starts, built by the examples' own rules (arguments; the
# static runtime comes with tovrek::jwwgaibu) even where the examples are off, as in the
# release archive's build.
if(NOT TARGET tovrek_example_move_selection)
  add_subdirectory(${PROJECT_SOURCE_DIR}/examples ${PROJECT_BINARY_DIR}/examples EXCLUDE_FROM_ALL)
  add_custom_target(tovrek_windows_folder_programs ALL)
  add_dependencies(tovrek_windows_folder_programs tovrek_example_move_selection)
endif()

# tovrek_install_into_folder(TARGET FOLDER): TARGET into examples/windows/FOLDER, in the
# documentation folder and at the top of the release archive alike.
function(tovrek_install_into_folder target folder)
  install(TARGETS ${target}
    RUNTIME DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/windows/${folder}
    COMPONENT documentation)
  install(TARGETS ${target}
    RUNTIME DESTINATION examples/windows/${folder}
    COMPONENT archive_documentation EXCLUDE_FROM_ALL)
endfunction()

tovrek_install_into_folder(tovrek_example_move_selection cpp)
if(TARGET tovrek-cli)
  tovrek_install_into_folder(tovrek-cli calls)
  tovrek_install_into_folder(tovrek-cli python)
endif()
