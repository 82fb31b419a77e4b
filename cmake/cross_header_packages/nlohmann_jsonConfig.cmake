# nlohmann-json (nlohmann-json3-dev) for a cross build: see header_only_package.cmake.
include(${CMAKE_CURRENT_LIST_DIR}/header_only_package.cmake)
tovrek_header_only_package(nlohmann_json::nlohmann_json nlohmann)
