// tovrek_geometry_tests.h - the tests the output commands (S_) and the appenders (A_) put an
// entity's geometry to before they take it, with their one tolerance of 1e-10 and one name
// for each test: a line of no length, a circle of no radius, a text of no direction is left
// out. The two differ only in precision: the S_ commands form and compare differences in
// extended precision against 1e-10L (so a difference of exactly the double 1e-10 is not
// below it), the appenders in double precision against the double 1e-10 (so a radius of
// exactly 1e-10 is too small). A program can tell beforehand what a command would leave
// out, as tovrek-cli check does for re-emission:
//
//     if (tovrek::CommandGeometry::coincide(x1, y1, x2, y2)) { /* S_Line writes nothing */ }
#pragma once

#include <cmath>  // std::fabs, std::trunc

#include "MyFunc.h"  // PointDistance

namespace tovrek {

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

}  // namespace tovrek
