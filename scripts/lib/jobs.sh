# How many things the scripts do at once: TOVREK_JOBS (default: the number of cores) is the
# build's jobs (cmake --build -j), the tests run at once (ctest -j) and the fuzz targets run
# at once (scripts/fuzz). Exported to CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL
# as well, so that builds and test runs started by the tests (the consumer and archive
# tests) keep to it too.
# Usage: source this file, then: cmake --build ... -j "$TOVREK_JOBS"

TOVREK_JOBS=${TOVREK_JOBS:-$(nproc 2>/dev/null || getconf _NPROCESSORS_ONLN 2>/dev/null || echo 2)}
case $TOVREK_JOBS in
'' | *[!0-9]* | 0)
    echo "TOVREK_JOBS must be a whole number of 1 or more, not \"$TOVREK_JOBS\"" >&2
    exit 2
    ;;
esac
export TOVREK_JOBS CMAKE_BUILD_PARALLEL_LEVEL=$TOVREK_JOBS CTEST_PARALLEL_LEVEL=$TOVREK_JOBS
