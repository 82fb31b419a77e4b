// The extension module tovrek._jwwgaibu: the exchange data library for Python.

#include "text_caster.h"  // first: the one str caster

#include "bindings.h"
#include "tovrek_host_colours.h"  // the host's screen colours, kSolidColour

PYBIND11_MODULE(_jwwgaibu, m) {
    namespace tp = tovrek::python;
    m.doc() = "The exchange data of an external transformation (TJGdata), its records and helpers.";
    tp::bindStatus(m);
    tp::bindRecords(m);
    tp::bindExchangeData(m);
    tp::bindHelpers(m);
    tp::bindDump(m);
    tp::bindSummary(m);

    // The entity kinds' names by code - 1, as tovrek-cli dump shows them.
    pybind11::list names;
    tovrek::forEachKind(
        [&](auto kind) { names.append(pybind11::str(std::string(decltype(kind)::name))); });
    m.attr("KIND_NAMES") = pybind11::tuple(names);
    // The table of each kind, by its member name ("EntLine" ... "EntSldG"), in code order.
    pybind11::list tables;
    tovrek::forEachKind(
        [&](auto kind) { tables.append(pybind11::str(std::string(decltype(kind)::tableName))); });
    m.attr("KIND_TABLES") = pybind11::tuple(tables);

    // The record keywords of the text kinds 0..9 ("ch" ... "c2").
    pybind11::list keywords;
    for (std::u16string_view keyword : tovrek::kTextKeywords)
        keywords.append(pybind11::cast(std::u16string(keyword)));
    m.attr("TEXT_KEYWORDS") = pybind11::tuple(keywords);

    // The host's screen colours: stored colour number -> (r, g, b).
    pybind11::dict colours;
    for (const tovrek::HostColour& c : tovrek::kHostColours)
        colours[pybind11::int_(c.number)] = pybind11::make_tuple(c.r, c.g, c.b);
    m.attr("HOST_COLOURS") = colours;
    // att.Col of a solid whose colour is the RGB value in Color.
    m.attr("SOLID_RGB_COLOUR") = tovrek::kSolidColour;
}
