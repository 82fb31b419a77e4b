// The output interface's refusals, record by record, as check explains them. Numbers read
// from a file are always finite (the reader takes what is not as 0), so only the geometric
// and code rules remain.

#include "reemission_losses.h"

#include <initializer_list>  // the codes written
#include <type_traits>       // the shared record
#include "JwwGaibu.h"
#include "MyFunc.h"                 // StripSpaces
#include "tovrek_entity_kinds.h"    // the record of an index entry
#include "tovrek_geometry_tests.h"  // the tolerances the operations test with

namespace tovrek::cli {

namespace {

using Geometry = tovrek::CommandGeometry;

const std::string kNoLength = "its two ends coincide (a line of no length)";
const std::string kNoCircle = "its radius is not above zero or its flattening is zero";

std::string lossOf(const TJwwEntLine& r) {
    return Geometry::coincide(r.x1, r.y1, r.x2, r.y2) ? kNoLength : "";
}

std::string lossOf(const TJwwEntCircle& r) {
    return Geometry::radiusTooSmall(r.cr) ? "its radius is not above zero" : "";
}

std::string lossOf(const TJwwEntArc& r) {
    return Geometry::circleRejected(r.cr, r.he) ? kNoCircle : "";
}

std::string textLoss(const TJwwEntText& t, const char* what) {
    if (Geometry::nullVector(t.x2, t.y2)) return std::string(what) + " direction is zero";
    return "";
}

std::string lossOf(const TJwwEntText& r) {
    if (std::string loss = textLoss(r, "its"); !loss.empty()) return loss;
    return StripSpaces(r.st).empty() ? "its text is empty or only spaces" : "";
}

std::string lossOf(const TJwwEntDim& r) {
    if (Geometry::coincide(r.lin.x1, r.lin.y1, r.lin.x2, r.lin.y2))
        return "its line's two ends coincide";
    return textLoss(r.txt, "its text's");
}

std::string lossOf(const TJwwEntBlk&) {
    return "blocks are never re-emitted";
}

std::string lossOf(const TJwwEntSld2& r) {
    return Geometry::coincide(r.x1, r.y1, r.x2, r.y2) ? kNoLength : "";
}

std::string lossOf(const TJwwEntSld3& r) {
    const bool flat = Geometry::coincide(r.x1, r.y1, r.x2, r.y2) ||
                      Geometry::coincide(r.x2, r.y2, r.x3, r.y3) ||
                      Geometry::coincide(r.x3, r.y3, r.x1, r.y1);
    return flat ? "two of its corners coincide" : "";
}

// A quadrangle with a doubled corner is sent as the triangle of the other three; one whose
// diagonal corners meet is not sent at all.
std::string lossOf(const TJwwEntSld4& r) {
    if (Geometry::coincide(r.x3, r.y3, r.x1, r.y1) || Geometry::coincide(r.x4, r.y4, r.x2, r.y2))
        return "two diagonal corners coincide (no area)";
    if (Geometry::coincide(r.x2, r.y2, r.x1, r.y1) || Geometry::coincide(r.x4, r.y4, r.x1, r.y1) ||
        Geometry::coincide(r.x3, r.y3, r.x2, r.y2) || Geometry::coincide(r.x4, r.y4, r.x3, r.y3))
        return "two neighbouring corners coincide: it is sent as a triangle";
    return "";
}

std::string codeLoss(int code, std::initializer_list<int> written, const char* list) {
    for (const int c : written)
        if (c == code) return "";
    return "its fill code " + std::to_string(code) + " is not one the output interface writes (" +
           list + ")";
}

// The circle and the circumference solid share their record; the kind tells the codes.
std::string circleSolidLoss(const TJwwEntSldC& r, bool circumference) {
    if (Geometry::circleRejected(r.cr, r.he)) return kNoCircle;
    return circumference ? codeLoss(r.fl, {0, 100}, "0 or 100")
                         : codeLoss(r.fl, {0, 5, 100, -1}, "0, 5, 100 or -1");
}

std::string lossOf(const TJwwEntSldD& r) {
    return Geometry::ringRejected(r.cr, r.ri, r.he)
               ? "its radii or flattening make no ring (the inner radius must lie between zero "
                 "and the outer one)"
               : "";
}

template <class Record>
std::string lossOf(const Record&) {
    return "";  // points and markers: always written
}

}  // namespace

std::string attributeLoss(const TJGdata& jg, const TJwwEntNo& entry) {
    std::string loss;
    tovrek::withKind(entry.yn, [&](auto kind) {
        const auto* r = kind.recordAt(jg, entry.no);
        if (!r) return;
        const int bits = r->att.Attr;
        if (bits & ~31)
            loss = "bits above 16 are not written";
        else if (entry.yn == tovrek::JwwKind::Dimension && bits != 0)
            loss = "a dimension's own bits are written before its \"msg\" and arrive on its line";
        else if ((bits & 8) && (bits & 16))
            loss = "bit 8 (z4) beside bit 16 (z5): only z5 is written";
    });
    return loss;
}

std::string reemissionLoss(const TJGdata& jg, const TJwwEntNo& entry) {
    std::string loss;
    tovrek::withKind(entry.yn, [&](auto kind) {
        const auto* r = kind.recordAt(jg, entry.no);
        if (!r) return;
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(*r)>, TJwwEntSldC>)
            loss = circleSolidLoss(*r, decltype(kind)::code == tovrek::JwwKind::CircumferenceSolid);
        else
            loss = lossOf(*r);
    });
    return loss;
}

}  // namespace tovrek::cli
