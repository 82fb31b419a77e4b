// The geometry tests inside the library: those of the output commands and the appenders
// (tovrek_geometry_tests.h) under the library's own namespace, the test for numbers that are
// no numbers, and the reader's tolerance for folding solids.
#pragma once

#include <cmath>  // std::isfinite

#include "tovrek_geometry_tests.h"

namespace jwwgaibu {

// Whether every argument is a finite number. Every entity command and appender refuses an
// entity with a NaN or infinite value, as it refuses a degenerate one: the comparisons of the
// geometry tests are all false for NaN, and the host would read such a number as 0.
template <class... Values>
bool allFinite(Values... values) {
    return (std::isfinite(values) && ...);
}

// Two corners of a solid record that the reader takes as one point (at most this far apart).
inline constexpr double kFoldTolerance = 1e-12;

using tovrek::AppenderGeometry;
using tovrek::CommandGeometry;
using tovrek::GeometryTests;

}  // namespace jwwgaibu
