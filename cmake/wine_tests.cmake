# Running Windows test programs under Wine, in a prefix of the build's own. Include after
# GoogleTest: gtest_discover_tests then registers every test program as one Wine run, so
# the suites of the whole tree run unchanged in the cross build.
#
# LANG=ja_JP.UTF-8 makes Wine's ANSI code page 932, the code page of the host's exchange
# files; the locale must exist on the machine (localedef -i ja_JP -f UTF-8 ja_JP.UTF-8).
# The prefix is created once before the first test (a fixture) and its server is stopped
# after the last one.

set(TOVREK_WINE /usr/lib/wine/wine64 CACHE FILEPATH "Wine loader for 64-bit programs")
set(TOVREK_WINESERVER /usr/lib/wine/wineserver CACHE FILEPATH "Wine server")
set(TOVREK_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix CACHE PATH "Wine prefix of the test runs")

set(TOVREK_WINE_ENVIRONMENT
  "WINEPREFIX=${TOVREK_WINEPREFIX}"
  "LANG=ja_JP.UTF-8"
  "WINEDLLOVERRIDES=mscoree,mshtml="
  "WINEDEBUG=-all"
  "WINE=${TOVREK_WINE}"
  "WINESERVER=${TOVREK_WINESERVER}")

if(NOT TEST wine_prefix)
  # Windows are left unmanaged: there is no window manager on the test displays, and Wine
  # would otherwise wait two seconds for one whenever a window closes.
  add_test(NAME wine_prefix COMMAND sh -c
    "\"$0\" wineboot --init && \"$0\" reg add 'HKCU\\Software\\Wine\\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null"
    ${TOVREK_WINE})
  # wineserver -k fails when no server runs any more; that is fine.
  add_test(NAME wine_prefix_stop COMMAND sh -c "\"$0\" -k || true" ${TOVREK_WINESERVER})
  foreach(test wine_prefix wine_prefix_stop)
    set_tests_properties(${test} PROPERTIES
      ENVIRONMENT "${TOVREK_WINE_ENVIRONMENT}"
      ENVIRONMENT_MODIFICATION "LC_ALL=unset:")
  endforeach()
  set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 180)
  set_tests_properties(wine_prefix_stop PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 60)
endif()

# Registers a Windows test program built in this project as one test run under Wine (one
# run for the whole program: every start of Wine costs about a second). The run goes
# through run_under_wine.sh, which starts the program again when Wine fails to start it.
function(tovrek_add_wine_test target)
  add_test(NAME ${target}
    COMMAND bash ${PROJECT_SOURCE_DIR}/cmake/run_under_wine.sh ${TOVREK_WINE}
            $<TARGET_FILE:${target}> ${ARGN})
  set_tests_properties(${target} PROPERTIES
    ENVIRONMENT "${TOVREK_WINE_ENVIRONMENT}"
    ENVIRONMENT_MODIFICATION "LC_ALL=unset:"
    FIXTURES_REQUIRED wine
    TIMEOUT 300)
endfunction()

# Discovering the cases of a program would start Wine once for the list and once per case.
function(gtest_discover_tests target)
  tovrek_add_wine_test(${target})
endfunction()
