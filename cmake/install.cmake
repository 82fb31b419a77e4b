# What `cmake --install` puts in place, and the release archives CPack makes from it:
#   lib/libjwwgaibu.a, include/tovrek/*.h      the library and its public headers
#   lib/cmake/tovrek/                           find_package(tovrek) -> tovrek::jwwgaibu
#   lib/pkgconfig/tovrek.pc                     pkg-config --cflags --libs tovrek
#   bin/                                        tovrek or Tovrek.exe, tovrek-cli
#   python/                                     (Windows) the wheel of the Python package
#   share/doc/Tovrek/                           README.md, LICENSE, CHANGELOG.md, docs/,
#                                               examples/
# The release archives have the documents and the examples at the top instead.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(TOVREK_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/tovrek
    CACHE STRING "Where the CMake package files go, below the prefix")

install(TARGETS jwwgaibu EXPORT tovrek-targets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tovrek COMPONENT development)
# The header set names that folder for CMake 3.23 and later; older consumers get it here.
target_include_directories(jwwgaibu INTERFACE
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/tovrek>)
install(EXPORT tovrek-targets NAMESPACE tovrek::
  DESTINATION ${TOVREK_INSTALL_CMAKEDIR} COMPONENT development)

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/tovrek-config.cmake.in
  ${PROJECT_BINARY_DIR}/tovrek-config.cmake INSTALL_DESTINATION ${TOVREK_INSTALL_CMAKEDIR})
# 0.x releases keep their interface within a minor version only.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/tovrek-config-version.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/tovrek-config.cmake
              ${PROJECT_BINARY_DIR}/tovrek-config-version.cmake
              ${CMAKE_CURRENT_LIST_DIR}/tovrek-static-runtime.cmake
  DESTINATION ${TOVREK_INSTALL_CMAKEDIR} COMPONENT development)

# The pkg-config file finds the prefix from its own place, so an unpacked archive works
# wherever it lies. Built with MinGW-w64, its Libs link the runtime statically as the CMake
# package does (unless this build sets TOVREK_STATIC_RUNTIME off; pkg-config has no switch
# of its own: --libs-only-L --libs-only-l leaves -static out).
file(RELATIVE_PATH TOVREK_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" TOVREK_PC_TO_PREFIX ${TOVREK_PC_TO_PREFIX})
set(TOVREK_PC_STATIC_RUNTIME "")
if(MINGW AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND TOVREK_STATIC_RUNTIME)
  set(TOVREK_PC_STATIC_RUNTIME " -static")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/tovrek.pc.in ${PROJECT_BINARY_DIR}/tovrek.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/tovrek.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)

# The programs, where they are built.
foreach(program IN ITEMS tovrek Tovrek tovrek-cli)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)
  endif()
endforeach()

# The documents and the folders that make the kit whole: in the documentation folder, and
# (for the release archives only) at the top of the tree, so that the documents' relative
# links resolve in both. The folders install by directory: whatever docs/ and examples/
# hold ships, a new example folder included, without touching these rules; a new folder
# at the top of the checkout ships once named in TOVREK_KIT_FOLDERS.
set(TOVREK_DOCUMENTS README.md LICENSE CHANGELOG.md)
set(TOVREK_KIT_FOLDERS docs examples)
list(TRANSFORM TOVREK_DOCUMENTS PREPEND ${PROJECT_SOURCE_DIR}/)
install(FILES ${TOVREK_DOCUMENTS} DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT documentation)
install(FILES ${TOVREK_DOCUMENTS} DESTINATION . COMPONENT archive_documentation EXCLUDE_FROM_ALL)
# Scripts stay executable; what a local run leaves behind stays out.
set(_tovrek_kit_filter PATTERN __pycache__ EXCLUDE PATTERN "*.pyc" EXCLUDE PATTERN ".*" EXCLUDE)
foreach(folder IN LISTS TOVREK_KIT_FOLDERS)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${folder}/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/${folder}
    COMPONENT documentation USE_SOURCE_PERMISSIONS ${_tovrek_kit_filter})
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${folder}/ DESTINATION ${folder}
    COMPONENT archive_documentation EXCLUDE_FROM_ALL USE_SOURCE_PERMISSIONS ${_tovrek_kit_filter})
endforeach()

# The programs of the ready transformation folders in examples/windows/.
include(${CMAKE_CURRENT_LIST_DIR}/windows_transformation_folders.cmake)
# The Python wheel of the Windows build.
include(${CMAKE_CURRENT_LIST_DIR}/windows_wheel.cmake)

include(${CMAKE_CURRENT_LIST_DIR}/release_archive.cmake)
