# CLI11 (libcli11-dev) for a cross build: see header_only_package.cmake.
include(${CMAKE_CURRENT_LIST_DIR}/header_only_package.cmake)
tovrek_header_only_package(CLI11::CLI11 CLI)
