# TOVREK_PYTHON: the Python package tovrek, for Debian's /usr/bin/python3 when it exists
# (another python3 may come first on PATH). On by default at top level when pybind11 and the
# interpreter's headers are found; off for cross builds and sanitizer builds, where a module
# could not be loaded into the host's uninstrumented interpreter without preloading the
# sanitizer runtime (the library beneath it is tested there by the C++ suites).
set(tovrek_python_default OFF)
if(PROJECT_IS_TOP_LEVEL AND NOT CMAKE_CROSSCOMPILING AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  if(NOT DEFINED Python_EXECUTABLE AND EXISTS /usr/bin/python3)
    set(Python_EXECUTABLE /usr/bin/python3 CACHE FILEPATH "The Python interpreter of the module")
  endif()
  find_package(Python 3.8 QUIET COMPONENTS Interpreter Development.Module)
  if(Python_FOUND)
    set(PYBIND11_FINDPYTHON ON)
    find_package(pybind11 2.6 CONFIG QUIET)
    if(pybind11_FOUND)
      set(tovrek_python_default ON)
    endif()
  endif()
endif()
option(TOVREK_PYTHON "Build the Python package tovrek (pybind11)" ${tovrek_python_default})

if(TOVREK_PYTHON AND NOT pybind11_FOUND)
  # Asked for explicitly: say what is missing.
  find_package(Python 3.8 REQUIRED COMPONENTS Interpreter Development.Module)
  set(PYBIND11_FINDPYTHON ON)
  find_package(pybind11 2.6 CONFIG REQUIRED)
endif()
