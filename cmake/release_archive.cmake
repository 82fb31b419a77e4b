# The release archive of this build (scripts/package runs cpack):
# tovrek-<version>-<system>-<processor>.zip on Windows, .tar.gz elsewhere, holding one folder
# of the same name with everything the install rules put in place.
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(TOVREK_ARCHIVE_SYSTEM windows)
else()
  set(CPACK_GENERATOR TGZ)
  string(TOLOWER ${CMAKE_SYSTEM_NAME} TOVREK_ARCHIVE_SYSTEM)
endif()
string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" TOVREK_ARCHIVE_PROCESSOR)
if(TOVREK_ARCHIVE_PROCESSOR MATCHES "^(amd64|x64)$")
  set(TOVREK_ARCHIVE_PROCESSOR x86_64)
endif()

set(CPACK_PACKAGE_NAME tovrek)
set(CPACK_PACKAGE_VENDOR "The Tovrek developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME
    tovrek-${PROJECT_VERSION}-${TOVREK_ARCHIVE_SYSTEM}-${TOVREK_ARCHIVE_PROCESSOR})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
# One archive of every component but the documentation folder, whose files the archive
# holds at its top (archive_documentation).
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL development programs archive_documentation)
# The programs stripped of their symbols; CMake's strip leaves static libraries alone, so
# libjwwgaibu.a keeps the symbol table a transformation links against.
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
