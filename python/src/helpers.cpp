// The number helpers every transformation writes with, and the Escape probe: a Python
// callable that re-emission asks every 100 entities whether to stop.

#include "text_caster.h"  // first: the one str caster

#include <optional>  // the probe's pending exception
#include <utility>   // std::pair: the names of the release before

#include "MyFunc.h"
#include "bindings.h"
#include "tovrek_read_report.h"  // OpenTempFileReporting

namespace tovrek::python {

namespace {

// The probe and what it raised. Never destroyed: it must not outlive the interpreter, so
// the module empties it at exit instead.
struct ProbeState {
    py::object probe;
    std::optional<py::error_already_set> error;
};

ProbeState& probeState() {
    static auto* state = new ProbeState();
    return *state;
}

// A probe that raises counts as Escape held down: the run stops, and the call that ran it
// raises the exception afterwards.
bool askProbe() {
    py::gil_scoped_acquire gil;
    ProbeState& s = probeState();
    if (!s.probe) return false;
    try {
        return py::bool_(s.probe());
    } catch (py::error_already_set& e) {
        if (!s.error) s.error = std::move(e);
        return true;
    }
}

void setProbe(const py::object& probe) {
    ProbeState& s = probeState();
    if (probe.is_none()) {
        SetEscapeProbe({});
        s.probe = py::object();
        return;
    }
    if (!PyCallable_Check(probe.ptr())) throw py::type_error("the Escape probe must be callable");
    s.probe = probe;
    SetEscapeProbe(askProbe);
}

}  // namespace

void raiseEscapeProbeError() {
    ProbeState& s = probeState();
    if (!s.error) return;
    py::error_already_set e = std::move(*s.error);
    s.error.reset();
    throw e;
}

void bindHelpers(py::module_& m) {
    using py::arg;
    m.def("SetEscapeProbe", &setProbe, arg("probe"),
          "Sets the callable that EscapePressed asks (True: stop); None restores the "
          "platform's own probe.");
    m.def(
        "EscapePressed",
        [] {
            const bool pressed = EscapePressed();
            raiseEscapeProbeError();
            return pressed;
        },
        "Whether the Escape key is held down (asks the probe).");
    m.def("DblToText", py::overload_cast<double>(&DblToText), arg("value"),
          "A number as the host reads it: 15 significant digits, '.' as decimal point.");
    m.def("IntToText", &IntToText, arg("value"));
    m.def(
        "TextToDbl", [](const std::u16string& text) { return TextToDbl(text); }, arg("text"),
        "The number of a text as the reader parses it; 0 when there is none.");
    m.def(
        "TextToInt", [](const std::u16string& text) { return TextToInt(text); }, arg("text"),
        "The integer of a text as the reader parses it; 0 when there is none.");
    m.def("RGBValue", &RGBValue, arg("r"), arg("g"), arg("b"), "r + 256 g + 65536 b.");
    m.def("PointDistance", &PointDistance, arg("x1"), arg("y1"), arg("x2"), arg("y2"));

    // ReadEncoding, the name of the release before, is FileEncoding under its lower-case
    // names: kept for one release.
    const py::object encoding = m.attr("FileEncoding");
    for (const auto& [before, now] : {std::pair{"none", "None_"},
                                      {"ansi", "Ansi"},
                                      {"utf8WithMark", "Utf8WithMark"},
                                      {"utf16LE", "Utf16LE"},
                                      {"utf16BE", "Utf16BE"}}) {
        py::setattr(encoding, before, encoding.attr(now));
    }
    m.attr("ReadEncoding") = encoding;
    m.def(
        "OpenTempFileReporting",
        [](TJGdata& jg, const py::handle& fn) {
            return tovrek::OpenTempFileReporting(jg, pathArgument(fn), nullptr);
        },
        arg("jg"), arg("fn"),
        "OpenTempFile that tells which encoding the bytes were decoded from (none: nothing "
        "was read).");

    // The probe holds a Python object: release it while the interpreter still runs.
    py::module_::import("atexit").attr("register")(py::cpp_function([] {
        SetEscapeProbe({});
        probeState().probe = py::object();
        probeState().error.reset();
    }));
}

}  // namespace tovrek::python
