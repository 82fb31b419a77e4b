# `cmake --install` of the documentation gives a whole kit under share/doc/Tovrek/: the
# documents, every file of docs/ and examples/ of the sources, and Markdown whose relative
# links all resolve inside that folder.
#   cmake -DBUILD=<build tree> -DSOURCE=<checkout> -DPREFIX=<folder> -DPYTHON=<python3>
#         -P installed_documents.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                        --component documentation
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "installing the documentation failed:\n${out}")
endif()
set(doc ${PREFIX}/share/doc/Tovrek)
file(GLOB_RECURSE kit_files RELATIVE ${SOURCE} ${SOURCE}/docs/* ${SOURCE}/examples/*)
list(FILTER kit_files EXCLUDE REGEX "(^|/)(__pycache__|\\.[^/]*)(/|$)|\\.pyc$")
foreach(file IN ITEMS README.md LICENSE CHANGELOG.md ${kit_files})
  if(NOT EXISTS ${doc}/${file})
    message(FATAL_ERROR "cmake --install leaves out ${file}")
  endif()
endforeach()
execute_process(COMMAND ${PYTHON} ${CMAKE_CURRENT_LIST_DIR}/check_links.py ${doc}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "links of the installed documents:\n${out}")
endif()
list(LENGTH kit_files count)
message(STATUS "${count} files of docs/ and examples/ installed; ${out}")
