# The Windows build's wheel of the Python package: the package's Python files and stubs with
# a stripped tovrek-cli.exe beside them for the bridge backend, so that
# `py -m pip install tovrek-VERSION-py3-none-win_amd64.whl` is the whole installation. Made
# by scripts/lib/make_wheel.py with the build machine's Python 3.11 or later (tomllib), and
# put in python/ of the release archive.
if(NOT WIN32 OR NOT TARGET tovrek-cli)
  return()
endif()
find_program(TOVREK_HOST_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(TOVREK_HOST_PYTHON NAMES python3)
if(NOT TOVREK_HOST_PYTHON)
  message(STATUS "No Python 3 on the build machine: the release archive has no wheel")
  return()
endif()

set(tovrek_wheel_folder ${PROJECT_BINARY_DIR}/wheel)
set(tovrek_wheel ${tovrek_wheel_folder}/tovrek-${PROJECT_VERSION}-py3-none-win_amd64.whl)
set(tovrek_wheel_program ${tovrek_wheel_folder}/program/tovrek-cli.exe)
file(GLOB tovrek_wheel_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/python/tovrek/*.py
  ${PROJECT_SOURCE_DIR}/python/tovrek/*.pyi ${PROJECT_SOURCE_DIR}/python/tovrek/py.typed)
set(tovrek_wheel_strip)
if(CMAKE_STRIP)
  set(tovrek_wheel_strip COMMAND ${CMAKE_STRIP} ${tovrek_wheel_program})
endif()
add_custom_command(OUTPUT ${tovrek_wheel}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:tovrek-cli> ${tovrek_wheel_program}
  ${tovrek_wheel_strip}
  COMMAND ${TOVREK_HOST_PYTHON} ${PROJECT_SOURCE_DIR}/scripts/lib/make_wheel.py
          ${tovrek_wheel_folder} win_amd64 ${PROJECT_VERSION} ${tovrek_wheel_program}
  DEPENDS tovrek-cli ${tovrek_wheel_sources} ${PROJECT_SOURCE_DIR}/scripts/lib/make_wheel.py
          ${PROJECT_SOURCE_DIR}/python/pyproject.toml ${PROJECT_SOURCE_DIR}/python/README.md
  COMMENT "The Python wheel with tovrek-cli.exe"
  VERBATIM)
add_custom_target(tovrek_windows_wheel ALL DEPENDS ${tovrek_wheel})
install(FILES ${tovrek_wheel} DESTINATION python COMPONENT programs)
