// The parts of the module, one per source file, and what they share.
#pragma once

#include "text_caster.h"  // first: the one str caster

#include "JwwGaibu.h"
#include "tovrek_entity_kinds.h"  // codes, names and tables of the entity kinds

namespace tovrek::python {

namespace py = pybind11;

void bindRecords(py::module_& m);             // records.cpp: the record classes and table views
void bindExchangeData(py::module_& m);        // exchange_data.cpp: ExchangeData, its fields, tables
void bindCommands(py::class_<TJGdata>& cls);  // commands.cpp: the file, S_ and A_ operations
void bindHelpers(py::module_& m);             // helpers.cpp: number helpers, Escape probe
void bindStatus(py::module_& m);              // status.cpp: what the last open and save did
void bindDump(py::module_& m);                // dump.cpp: the JSON dump of tovrek-cli
void bindSummary(py::module_& m);             // summary.cpp: the summary of tovrek-cli

// Raises the exception a Python Escape probe raised during the last call, if any.
void raiseEscapeProbeError();

// A path as the library takes it: a str or an os.PathLike (bytes are decoded as the file
// system does). TypeError for anything else, ValueError for a NUL inside, as open() does.
std::u16string pathArgument(const py::handle& path);

// A kind given as its code or its name; ValueError for anything else.
int kindCode(const py::handle& kind);

}  // namespace tovrek::python
