# Header-only libraries of the build machine (Debian's packages) for a cross build: each is
# seen through a folder of the build tree that holds nothing but a link to its own headers,
# so that the build machine's other headers (the C library's) never reach the target's
# include path. Point <Package>_DIR at this folder to use them.
set(TOVREK_BUILD_MACHINE_INCLUDE /usr/include
    CACHE PATH "Where the build machine's header-only libraries are")

function(tovrek_header_only_package target folder)
  if(TARGET ${target})
    return()
  endif()
  set(staged ${CMAKE_BINARY_DIR}/header_only_packages/include)
  if(NOT EXISTS ${staged}/${folder})
    file(MAKE_DIRECTORY ${staged})
    file(CREATE_LINK ${TOVREK_BUILD_MACHINE_INCLUDE}/${folder} ${staged}/${folder} SYMBOLIC)
  endif()
  add_library(${target} INTERFACE IMPORTED)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${staged})
endfunction()
