// The record rules of the exchange file reader: one handler per record, shared by
// reader.cpp (the ordered rule table, header and attribute records) and
// reader_entities.cpp (entity records).
#pragma once

#include <string_view>  // lines

#include "JwwGaibu.h"
#include "line_fields.h"
#include "tovrek_read_report.h"

namespace jwwgaibu {

// A listener of the reader, the number of the line being read, and its report.
struct ReadReporting {
    tovrek::ReadListener* listener;  // null when only the encoding is asked for
    int lineNumber = 0;
    tovrek::LineReport report;
    tovrek::FileEncoding encoding = tovrek::FileEncoding::None;  // set by OpenTempFile
};

}  // namespace jwwgaibu

// Friend of TJGdata: the handlers change its working attributes, first-occurrence flags and
// tables. `arg` is the value the rule table gives the handler (a text kind, an attribute
// bit); most handlers ignore it.
class TJGdataReader {
public:
    using Fields = jwwgaibu::LineFields;

    // ReadTempLine, for a line that may come with its bytes: ascii holds the same characters
    // when the line is ASCII alone, else it is empty. The jwwgaibu::kAsciiReadAhead bytes
    // after ascii must be readable, as they are for the lines readTextFileLines hands on.
    static void readLine(TJGdata& d, std::u16string_view line, std::string_view ascii);

    // Header records.
    static void fileName(TJGdata& d, const Fields& f, int arg);
    static void axisAngle(TJGdata& d, const Fields& f, int arg);
    static void groupScales(TJGdata& d, const Fields& f, int arg);
    static void drawingSize(TJGdata& d, const Fields& f, int arg);
    static void textWidths(TJGdata& d, const Fields& f, int arg);
    static void textHeights(TJGdata& d, const Fields& f, int arg);
    static void textSpacings(TJGdata& d, const Fields& f, int arg);
    static void textColours(TJGdata& d, const Fields& f, int arg);
    static void paperSizes(TJGdata& d, const Fields& f, int arg);
    static void selectionRange(TJGdata& d, const Fields& f, int arg);
    static void colourValues(TJGdata& d, const Fields& f, int arg);
    static void groupName(TJGdata& d, const Fields& f, int arg);
    static void layerName(TJGdata& d, const Fields& f, int arg);

    // Working attributes (the first record of most kinds also fills the Cur field).
    static void layerGroup(TJGdata& d, const Fields& f, int arg);
    static void layer(TJGdata& d, const Fields& f, int arg);
    static void colour(TJGdata& d, const Fields& f, int arg);
    static void lineType(TJGdata& d, const Fields& f, int arg);
    static void lineWidth(TJGdata& d, const Fields& f, int arg);
    static void font(TJGdata& d, const Fields& f, int arg);
    static void textType(TJGdata& d, const Fields& f, int arg);
    static void textBase(TJGdata& d, const Fields& f, int arg);
    static void attributeBit(TJGdata& d, const Fields& f, int bit);
    static void pointColour(TJGdata& d, const Fields& f, int arg);

    // Curve and dimension markers, indicated points.
    static void openCurve(TJGdata& d, const Fields& f, int arg);
    static void openDimension(TJGdata& d, const Fields& f, int arg);
    static void closeCurveAndDimension(TJGdata& d, const Fields& f, int arg);
    static void indicatedPoint(TJGdata& d, const Fields& f, int arg);
    static void entityPointNumber(TJGdata& d, const Fields& f, int arg);

    // Entity records.
    static void circle(TJGdata& d, const Fields& f, int arg);
    static void arc(TJGdata& d, const Fields& f, int arg);
    static void textOrDimension(TJGdata& d, const Fields& f, int textKind);
    static void point(TJGdata& d, const Fields& f, int arg);
    static void pointMarker(TJGdata& d, const Fields& f, int arg);
    static void block(TJGdata& d, const Fields& f, int arg);
    static void solidOfTwoPoints(TJGdata& d, const Fields& f, int arg);
    static void solidOfThreePoints(TJGdata& d, const Fields& f, int arg);
    static void solidOfFourPoints(TJGdata& d, const Fields& f, int arg);
    static void flaggedCircularSolid(TJGdata& d, const Fields& f, int kind);
    static void ringSolid(TJGdata& d, const Fields& f, int kind);
    static void lineOrDimensionLine(TJGdata& d, const Fields& f, int arg);

    // OpenTempFileReporting: reads with the listener attached.
    static tovrek::FileEncoding readReporting(TJGdata& d, const std::u16string& fn,
                                              tovrek::ReadListener* listener);

private:
    // What an entity record clears once its entity is stored.
    enum class OneShot {
        all,            // attribute bits, indicated point, open curve and open dimension
        bitsAndPointNo  // a line keeps the open curve and the open dimension
    };

    // Stores one entity of Kind (a jwwgaibu::kinds description); fill sets its own fields.
    template <class Kind, class Fill>
    static void storeEntity(TJGdata& d, OneShot used, Fill fill);
    static void fillText(const TJGdata& d, TJwwEntText& text, int textKind, const Fields& f);
    // A linear, triangle or quadrangle solid through corners (2 to 4) points, given as
    // x1, y1, x2, y2 ... in xy.
    static void storePolygonSolid(TJGdata& d, int corners, const double* xy);
};
