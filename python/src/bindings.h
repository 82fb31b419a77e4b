// The parts of the module, one per source file, and what they share.
#pragma once

#include "text_caster.h"  // first: the one str caster

#include <array>        // the kind names
#include <string_view>  // kind names

#include "JwwGaibu.h"

namespace tovrek::python {

namespace py = pybind11;

void bindRecords(py::module_& m);       // records.cpp: the record classes and table views
void bindExchangeData(py::module_& m);  // exchange_data.cpp: ExchangeData, its fields, tables
void bindCommands(py::class_<TJGdata>& cls);  // commands.cpp: the file, S_ and A_ operations
void bindHelpers(py::module_& m);             // helpers.cpp: number helpers, Escape probe

// Raises the exception a Python Escape probe raised during the last call, if any.
void raiseEscapeProbeError();

// The user-visible names of the entity kinds 1..15, as tovrek-cli dump writes them.
inline constexpr std::array<std::string_view, 15> kKindNames{
    "line",        "circle",          "arc",         "text",
    "point",       "marker",          "dimension",   "block",
    "linearSolid", "triangleSolid",   "quadrangleSolid", "circleSolid",
    "circumferenceSolid", "ringSolid1", "ringSolid2"};

// Calls f(table, count) with the entity table of a kind code 1..15; false for other codes.
template <class F>
bool withEntityTable(TJGdata& d, int kind, F&& f) {
    switch (kind) {
        case 1: f(d.EntLine, d.EntLineN); return true;
        case 2: f(d.EntCirc, d.EntCircN); return true;
        case 3: f(d.EntArc, d.EntArcN); return true;
        case 4: f(d.EntText, d.EntTextN); return true;
        case 5: f(d.EntPnt, d.EntPntN); return true;
        case 6: f(d.EntMark, d.EntMarkN); return true;
        case 7: f(d.EntDim, d.EntDimN); return true;
        case 8: f(d.EntBlk, d.EntBlkN); return true;
        case 9: f(d.EntSld2, d.EntSld2N); return true;
        case 10: f(d.EntSld3, d.EntSld3N); return true;
        case 11: f(d.EntSld4, d.EntSld4N); return true;
        case 12: f(d.EntSldC, d.EntSldCN); return true;
        case 13: f(d.EntSldE, d.EntSldEN); return true;
        case 14: f(d.EntSldO, d.EntSldON); return true;
        case 15: f(d.EntSldG, d.EntSldGN); return true;
        default: return false;
    }
}

// A kind given as its code or its name; ValueError for anything else.
int kindCode(const py::handle& kind);

}  // namespace tovrek::python
