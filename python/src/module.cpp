// The extension module tovrek._jwwgaibu: the exchange data library for Python.

#include "text_caster.h"  // first: the one str caster

#include "bindings.h"

PYBIND11_MODULE(_jwwgaibu, m) {
    namespace tp = tovrek::python;
    m.doc() = "The exchange data of an external transformation (TJGdata), its records and helpers.";
    tp::bindRecords(m);
    tp::bindExchangeData(m);
    tp::bindHelpers(m);

    // The entity kinds' names by code - 1, as tovrek-cli dump shows them.
    pybind11::list names;
    jwwgaibu::forEachKind(
        [&](auto kind) { names.append(pybind11::str(std::string(decltype(kind)::name))); });
    m.attr("KIND_NAMES") = pybind11::tuple(names);
}
