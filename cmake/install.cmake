# What `cmake --install` puts in place, and the release archives CPack makes from it:
#   lib/libjwwgaibu.a, include/*.h             the library and its public headers
#   lib/cmake/tovrek/                           find_package(tovrek) -> tovrek::jwwgaibu
#   lib/pkgconfig/tovrek.pc                     pkg-config --cflags --libs tovrek
#   bin/                                        tovrek or Tovrek.exe, tovrek-cli
#   share/doc/Tovrek/                           README.md, LICENSE, CHANGELOG.md, examples/
# The release archives have the documents and the examples at the top instead.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(TOVREK_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/tovrek
    CACHE STRING "Where the CMake package files go, below the prefix")

install(TARGETS jwwgaibu EXPORT tovrek-targets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
install(EXPORT tovrek-targets NAMESPACE tovrek::
  DESTINATION ${TOVREK_INSTALL_CMAKEDIR} COMPONENT development)

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/tovrek-config.cmake.in
  ${PROJECT_BINARY_DIR}/tovrek-config.cmake INSTALL_DESTINATION ${TOVREK_INSTALL_CMAKEDIR})
# 0.x releases keep their interface within a minor version only.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/tovrek-config-version.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/tovrek-config.cmake
              ${PROJECT_BINARY_DIR}/tovrek-config-version.cmake
  DESTINATION ${TOVREK_INSTALL_CMAKEDIR} COMPONENT development)

# The pkg-config file finds the prefix from its own place, so an unpacked archive works
# wherever it lies.
file(RELATIVE_PATH TOVREK_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" TOVREK_PC_TO_PREFIX ${TOVREK_PC_TO_PREFIX})
configure_file(${CMAKE_CURRENT_LIST_DIR}/tovrek.pc.in ${PROJECT_BINARY_DIR}/tovrek.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/tovrek.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)

# The programs, where they are built.
foreach(program IN ITEMS tovrek Tovrek tovrek-cli)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)
  endif()
endforeach()

# The documents, and the examples' sources with the CMakeLists.txt that builds them against
# the installed package: in the documentation folder, and (for the release archives only)
# at the top of the tree.
set(TOVREK_DOCUMENTS README.md LICENSE CHANGELOG.md)
set(TOVREK_EXAMPLE_SOURCES examples/CMakeLists.txt examples/JWC_TEMP.TXT
    examples/move_selection.cpp examples/put_on_layer.cpp examples/frame_selection.cpp)
install(FILES ${TOVREK_DOCUMENTS} DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT documentation)
install(FILES ${TOVREK_EXAMPLE_SOURCES}
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples COMPONENT documentation)
install(FILES ${TOVREK_DOCUMENTS} DESTINATION . COMPONENT archive_documentation EXCLUDE_FROM_ALL)
install(FILES ${TOVREK_EXAMPLE_SOURCES}
  DESTINATION examples COMPONENT archive_documentation EXCLUDE_FROM_ALL)

# Transitional until examples/ installs by folder: the ready transformation folders.
install(DIRECTORY examples/windows DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
  COMPONENT documentation)
install(DIRECTORY examples/windows DESTINATION examples
  COMPONENT archive_documentation EXCLUDE_FROM_ALL)
include(${CMAKE_CURRENT_LIST_DIR}/windows_transformation_folders.cmake)

include(${CMAKE_CURRENT_LIST_DIR}/release_archive.cmake)
