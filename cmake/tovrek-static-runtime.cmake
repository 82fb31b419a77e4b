# MinGW-w64 programs that link tovrek::jwwgaibu carry their C and C++ runtime (libgcc,
# libstdc++, winpthread) inside: the host starts a transformation from the program's own
# folder, where no compiler's DLLs lie. Read by the library's own build (add_subdirectory,
# FetchContent) and by the installed package's tovrek-config.cmake in the consuming
# project, so one switch serves both: set TOVREK_STATIC_RUNTIME to OFF before
# add_subdirectory() or find_package() to link the runtime as the project's own flags say.
# Nothing changes for other compilers or systems.
if(NOT DEFINED TOVREK_STATIC_RUNTIME)
  set(TOVREK_STATIC_RUNTIME ON CACHE BOOL
      "MinGW-w64: link the C and C++ runtime statically into programs that use tovrek::jwwgaibu")
endif()

# The link option for the consumers of tovrek::jwwgaibu, evaluated for each consumer.
set(TOVREK_STATIC_RUNTIME_LINK_OPTION
    "$<$<AND:$<BOOL:${TOVREK_STATIC_RUNTIME}>,$<CXX_COMPILER_ID:GNU>,$<PLATFORM_ID:Windows>>:-static>")
