// The geometry tests of the output commands and the appenders, with their one tolerance of
// 1e-10 and one name for each test. The two differ only in precision: the S_ commands form
// and compare differences in extended precision against 1e-10L (so a difference of exactly
// the double 1e-10 is not below it), the appenders in double precision against the double
// 1e-10 (so a radius of exactly 1e-10 is too small). The reader folds solids by its own,
// tighter tolerance, kFoldTolerance.
#pragma once

#include <cmath>  // std::fabs, std::trunc, std::isfinite

#include "MyFunc.h"  // PointDistance

namespace jwwgaibu {

// Whether every argument is a finite number. Every entity command and appender refuses an
// entity with a NaN or infinite value, as it refuses a degenerate one: the comparisons of the
// tests below are all false for NaN, and the host would read such a number as 0.
template <class... Values>
bool allFinite(Values... values) {
    return (std::isfinite(values) && ...);
}

// Two corners of a solid record that the reader takes as one point (at most this far apart).
inline constexpr double kFoldTolerance = 1e-12;

struct ExtendedPrecision {
    using Real = long double;
    static constexpr Real tolerance = 1e-10L;
};

struct DoublePrecision {
    using Real = double;
    static constexpr Real tolerance = 1e-10;
};

template <class Precision>
struct GeometryTests {
    using Real = typename Precision::Real;
    static constexpr Real kTolerance = Precision::tolerance;

    // Two points coincide when they are strictly closer than the tolerance in both
    // directions.
    static bool coincide(double xa, double ya, double xb, double yb) {
        return std::fabs(Real(xa) - Real(xb)) < kTolerance &&
               std::fabs(Real(ya) - Real(yb)) < kTolerance;
    }

    static bool nearZero(double v) { return std::fabs(Real(v)) <= kTolerance; }

    // A direction vector that points nowhere.
    static bool nullVector(double x, double y) { return nearZero(x) && nearZero(y); }

    // Zero and every negative radius are too small.
    static bool radiusTooSmall(double r) { return Real(r) <= kTolerance; }

    // Circle-type solids: the radius and the flatness must not vanish.
    static bool circleRejected(double r, double h) { return radiusTooSmall(r) || nearZero(h); }

    // Ring solids also need an inner radius above the tolerance and below the outer one by
    // more than it; an inner radius that is no number is not below it either.
    static bool ringRejected(double r, double ri, double h) {
        return circleRejected(r, h) || radiusTooSmall(ri) || !(Real(ri) < Real(r) - kTolerance);
    }

    // A dimension line's length rounded half up to a multiple of the tolerance, stored as a
    // double: the text of a dimension given none.
    static double roundedLength(double x1, double y1, double x2, double y2) {
        const Real length = PointDistance(x1, y1, x2, y2);
        return static_cast<double>(std::trunc(length / kTolerance + Real(0.5)) * kTolerance);
    }
};

using CommandGeometry = GeometryTests<ExtendedPrecision>;  // the S_ entity commands
using AppenderGeometry = GeometryTests<DoublePrecision>;   // the A_ appenders

}  // namespace jwwgaibu
