// The extension module tovrek._jwwgaibu: the exchange data library for Python.

#include "text_caster.h"  // first: the one str caster

#include "bindings.h"

PYBIND11_MODULE(_jwwgaibu, m) {
    namespace tp = tovrek::python;
    m.doc() = "The exchange data of an external transformation (TJGdata), its records and helpers.";
    tp::bindRecords(m);
    tp::bindExchangeData(m);
    tp::bindHelpers(m);

    pybind11::list names;
    for (std::string_view name : tp::kKindNames) names.append(pybind11::str(std::string(name)));
    m.attr("KIND_NAMES") = pybind11::tuple(names);
}
