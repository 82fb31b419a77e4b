// The operations of TJGdata under their own names and argument names: the exchange file,
// the output setup and attribute commands, the entity commands, the appenders and the
// re-emission. Wrong argument types raise TypeError in pybind11 before the library is
// called; the library itself never raises.

#include "text_caster.h"  // first: the one str caster

#include <algorithm>  // std::find among the objects being re-emitted
#include <cerrno>     // ENOENT, EIO for the errors of read()
#include <stdexcept>  // std::runtime_error: RuntimeError in Python
#include <string>     // paths, messages
#include <vector>     // the objects being re-emitted

#include "bindings.h"
#include "record_ref.h"

namespace tovrek::python {

namespace {

// Re-emission walks the index with positions taken at its start, so a Python Escape probe
// that empties the tables meanwhile would send it past their ends: the objects being
// re-emitted refuse DataInit and DataFree until the walk is over.
std::vector<const TJGdata*> reemitting;

// Marks an object as being re-emitted for the length of a scope, also when that scope is left by
// an exception. The list holds addresses, so the object must outlive the guard. An object
// re-emitted again from inside its own walk is listed twice and stays marked until the outer guard
// ends.
struct Reemission {
    explicit Reemission(const TJGdata& d) { reemitting.push_back(&d); }
    // Removes the last entry, not a given one, so guards must end in the reverse order of their
    // start, as nested scopes do.
    ~Reemission() { reemitting.pop_back(); }
    // A copy would remove a second entry for a single push.
    Reemission(const Reemission&) = delete;
    Reemission& operator=(const Reemission&) = delete;
};

// Compares addresses, not contents, so only the very object being walked is refused; a probe may
// still clear any other one. The caller must run this before it touches the tables.
void refuseDuringReemission(const TJGdata& d, const char* operation) {
    if (std::find(reemitting.begin(), reemitting.end(), &d) != reemitting.end())
        throw std::runtime_error(std::string(operation) +
                                 " cannot run while this object is re-emitted");
}

// Raises an OSError of the builtin kind named (FileNotFoundError, ...) for a path.
[[noreturn]] void raiseOSError(const char* kind, int code, const char* message,
                               const py::handle& path) {
    // Calling the class with code, message and path fills errno, strerror and filename of the
    // Python exception.
    py::object error = py::module_::import("builtins").attr(kind)(code, message, path);
    // The type is taken from the finished object, because the OSError constructor may return a
    // subclass chosen by the error code.
    PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(error.ptr())), error.ptr());
    // Picks up the error just set and carries it through the C++ frames; pybind11 hands it back to
    // Python at the call boundary.
    throw py::error_already_set();
}

}  // namespace

std::u16string pathArgument(const py::handle& path) {
    py::module_ os = py::module_::import("os");
    // fspath comes first because it is what raises TypeError for an argument that is no path;
    // fsdecode then decodes bytes and returns a str unchanged.
    py::object text = os.attr("fsdecode")(os.attr("fspath")(path));
    auto name = text.cast<std::u16string>();
    if (name.find(u'\0') != std::u16string::npos)
        throw py::value_error("embedded null character in path");
    return name;
}

// Adds the operations to a class the caller has already created. Members whose arguments convert
// by themselves are bound directly; a lambda stands where a path must be converted, a running
// re-emission respected, a status copied or a Python error raised.
void bindCommands(py::class_<TJGdata>& cls) {
    using py::arg;
    using D = TJGdata;

    // ---- Life cycle and the exchange file ------------------------------------------------
    cls.def(
        "DataInit",
        [](D& d) {
            // Must precede the call: the throw then leaves the object as it was, and Python sees a
            // RuntimeError.
            refuseDuringReemission(d, "DataInit");
            d.DataInit();
        },
        "Every field but RGB back to its default.");
    cls.def(
        "DataFree",
        [](D& d) {
            refuseDuringReemission(d, "DataFree");
            d.DataFree();
        },
        "Empties every table (DataInit or nothing next).");
    cls.def(
        "CopyEntAttr",
        [](D& d, const RecordRef<TJwwEntAttr>& a1, const RecordRef<TJwwEntAttr>& a2) {
            // The source is copied before a1 is resolved, so the assignment reads from a value of
            // its own even when both arguments name the same record.
            const TJwwEntAttr from = a2.get();
            d.CopyEntAttr(a1.get(), from);
        },
        arg("a1"), arg("a2"), "Copies all seven fields of a2 into a1.");
    // The path is converted before the library is entered, so a TypeError or ValueError for a bad
    // path leaves the object untouched.
    cls.def(
        "OpenTempFile", [](D& d, const py::handle& fn) { return d.OpenTempFile(pathArgument(fn)); },
        arg("fn"), "Reads the exchange file (str or os.PathLike) and applies every record.");
    cls.def(
        "SaveTempFile", [](D& d, const py::handle& fn) { return d.SaveTempFile(pathArgument(fn)); },
        arg("fn"),
        "Writes the queued lines, or \"hq\" when none, to the file (str or os.PathLike).");
    cls.def_static(
        "read",
        [](const py::handle& path) {
            D d;
            d.OpenTempFile(pathArgument(path));
            // The cases need no break, since raiseOSError never returns. It gets the caller's own
            // path object, so the exception's filename shows what was passed in, not the converted
            // text.
            switch (d.LastOpenStatus().result) {
                case tovrek::OpenResult::NoSuchFile:
                    raiseOSError("FileNotFoundError", ENOENT, "No such exchange file", path);
                case tovrek::OpenResult::Unreadable:
                    raiseOSError("OSError", EIO, "The exchange file cannot be read", path);
                // Only the two results above raise. Any other one returns the object, and a caller
                // who needs to know more has to look at LastOpenStatus.
                default:
                    return d;
            }
        },
        arg("path"),
        "A new ExchangeData read from the file; FileNotFoundError when nothing has that name, "
        "OSError when it is no file or cannot be read.");
    // The lambda returns by value, so Python gets a snapshot of its own that a later OpenTempFile
    // does not change.
    cls.def(
        "LastOpenStatus", [](const D& d) { return d.LastOpenStatus(); },
        "What the last OpenTempFile did: result, encoding, lines, linesNotTaken.");
    // A snapshot by value as well: a status kept in Python still describes the save it was taken
    // after.
    cls.def(
        "LastSaveStatus", [](const D& d) { return d.LastSaveStatus(); },
        "What the last SaveTempFile did: result, failure, systemError, targetRemoved.");
    cls.def("SendMem", &D::SendMem, arg("s"), "Queues one entry.");
    cls.def("StopJwwGaibu", &D::StopJwwGaibu, "Empties the output buffer.");

    // ---- Output setup and attribute commands ---------------------------------------------
    cls.def("S_Init", &D::S_Init);
    cls.def("S_Comment", &D::S_Comment, arg("s"));
    cls.def("S_Area", &D::S_Area);
    // From here on the names in arg() become Python keywords. pybind11 pairs them with the
    // parameters by position, so they must keep the order of the member's declaration; two names
    // swapped would send keyword arguments to the wrong parameters.
    cls.def("S_LGrp", &D::S_LGrp, arg("lgrp"));
    cls.def("S_Lay", &D::S_Lay, arg("lay"));
    cls.def("S_Col", &D::S_Col, arg("col"), arg("mode"));
    cls.def("S_Ltp", &D::S_Ltp, arg("ltp"), arg("mode"));
    cls.def("S_Wid", &D::S_Wid, arg("wid"));
    cls.def("S_Mjs", &D::S_Mjs, arg("mjs"), arg("mw"), arg("mh"), arg("md"), arg("col"),
            arg("mode"));
    cls.def("S_Mbs", &D::S_Mbs, arg("mbs"));
    cls.def("S_Font", &D::S_Font, arg("fnt"));
    cls.def("S_PCol", &D::S_PCol, arg("col"), arg("mode"));
    cls.def("S_SCol", &D::S_SCol, arg("col"));
    cls.def("S_SColRGB", &D::S_SColRGB, arg("r"), arg("g"), arg("b"));
    // The five-flag forms first: True and False pick them, integers the others.
    cls.def("S_Attr", py::overload_cast<bool, bool, bool, bool, bool>(&D::S_Attr), arg("at1"),
            arg("at2"), arg("at3"), arg("at4"), arg("at5"));
    // Python's bool is a subclass of int, so this form would take True and False too if it were
    // registered first. S_Attr(1, 0, 0, 0, 0) does reach it: pybind11 first tries every overload
    // without conversion, and the bool form then refuses 1. A mix of flags and integers ends here
    // as well.
    cls.def("S_Attr", py::overload_cast<int, int, int, int, int>(&D::S_Attr), arg("at1"),
            arg("at2"), arg("at3"), arg("at4"), arg("at5"));
    // Told apart from the other two by its argument count, so its place in the order does not
    // matter.
    cls.def("S_Attr", py::overload_cast<int>(&D::S_Attr), arg("att"));

    // ---- Entity commands -------------------------------------------------------------------
    cls.def("S_Line", &D::S_Line, arg("x1"), arg("y1"), arg("x2"), arg("y2"));
    // The polyline calls are bound one by one and the binding keeps no state between them; their
    // order is up to the Python caller.
    cls.def("S_PLineStart", &D::S_PLineStart);
    cls.def("S_PLineEnd", &D::S_PLineEnd);
    cls.def("S_PLineSet", &D::S_PLineSet, arg("px1"), arg("py1"), arg("px2"), arg("py2"));
    cls.def("S_PLine", &D::S_PLine);
    cls.def("S_PLineReset", &D::S_PLineReset);
    cls.def("S_Ten", &D::S_Ten, arg("x"), arg("y"));
    cls.def("S_Mark", &D::S_Mark, arg("x"), arg("y"), arg("bai"), arg("ang"), arg("cod"));
    cls.def("S_Circle", &D::S_Circle, arg("x"), arg("y"), arg("r"));
    cls.def("S_Arc", &D::S_Arc, arg("x"), arg("y"), arg("r"), arg("sa"), arg("ea"), arg("h"),
            arg("ka"));
    cls.def("S_Text", &D::S_Text, arg("no"), arg("x1"), arg("y1"), arg("x2"), arg("y2"), arg("m"));
    cls.def("S_Dim", &D::S_Dim, arg("lx1"), arg("ly1"), arg("lx2"), arg("ly2"), arg("tx1"),
            arg("ty1"), arg("tx2"), arg("ty2"), arg("m"));
    cls.def("S_Solid2", &D::S_Solid2, arg("x1"), arg("y1"), arg("x2"), arg("y2"));
    cls.def("S_Solid3", &D::S_Solid3, arg("x1"), arg("y1"), arg("x2"), arg("y2"), arg("x3"),
            arg("y3"));
    cls.def("S_Solid4", &D::S_Solid4, arg("x1"), arg("y1"), arg("x2"), arg("y2"), arg("x3"),
            arg("y3"), arg("x4"), arg("y4"));
    cls.def("S_SolidC", &D::S_SolidC, arg("x"), arg("y"), arg("r"), arg("h"), arg("ka"), arg("sa"),
            arg("da"), arg("cod"));
    cls.def("S_SolidD", &D::S_SolidD, arg("x"), arg("y"), arg("r"), arg("h"), arg("ka"), arg("sa"),
            arg("da"), arg("cod"));
    // The last keyword is ri here and in S_SolidG, but cod in S_SolidC and S_SolidD, so a call by
    // keyword cannot simply be switched from one to the other.
    cls.def("S_SolidO", &D::S_SolidO, arg("x"), arg("y"), arg("r"), arg("h"), arg("ka"), arg("sa"),
            arg("da"), arg("ri"));
    cls.def("S_SolidG", &D::S_SolidG, arg("x"), arg("y"), arg("r"), arg("h"), arg("ka"), arg("sa"),
            arg("da"), arg("ri"));

    // ---- Working attributes and appenders ------------------------------------------------
    cls.def("A_LGrp", &D::A_LGrp, arg("lgrp"));
    cls.def("A_Lay", &D::A_Lay, arg("lay"));
    cls.def("A_Col", &D::A_Col, arg("col"), arg("mode"));
    cls.def("A_Ltp", &D::A_Ltp, arg("ltp"), arg("mode"));
    cls.def("A_Wid", &D::A_Wid, arg("wid"));
    cls.def("A_Mjs", &D::A_Mjs, arg("mjs"), arg("mw"), arg("mh"), arg("md"), arg("col"),
            arg("mode"));
    cls.def("A_Mbs", &D::A_Mbs, arg("mbs"));
    cls.def("A_Font", &D::A_Font, arg("fnt"));
    cls.def("A_PCol", &D::A_PCol, arg("col"), arg("mode"));
    cls.def("A_SCol", &D::A_SCol, arg("col"));
    cls.def("A_SColRGB", &D::A_SColRGB, arg("r"), arg("g"), arg("b"));
    // Has the single-integer form only, unlike S_Attr, so five separate flags raise TypeError
    // here.
    cls.def("A_Attr", &D::A_Attr, arg("att"));
    // The appenders of entities put an "a" before the keywords of their S_ counterparts: x1 of
    // S_Line is ax1 here. Code that passes keywords has to change them when it moves between the
    // two families.
    cls.def("A_Line", &D::A_Line, arg("ax1"), arg("ay1"), arg("ax2"), arg("ay2"));
    cls.def("A_Ten", &D::A_Ten, arg("ax"), arg("ay"));
    cls.def("A_Mark", &D::A_Mark, arg("ax"), arg("ay"), arg("abai"), arg("aang"), arg("acod"));
    cls.def("A_Circle", &D::A_Circle, arg("ax"), arg("ay"), arg("ar"));
    cls.def("A_Arc", &D::A_Arc, arg("ax"), arg("ay"), arg("ar"), arg("asa"), arg("aea"), arg("ah"),
            arg("aka"));
    cls.def("A_Text", &D::A_Text, arg("ano"), arg("ax1"), arg("ay1"), arg("ax2"), arg("ay2"),
            arg("am"));
    // The exception to the "a" prefix: the keywords are the same as those of S_Dim.
    cls.def("A_Dim", &D::A_Dim, arg("lx1"), arg("ly1"), arg("lx2"), arg("ly2"), arg("tx1"),
            arg("ty1"), arg("tx2"), arg("ty2"), arg("m"));
    cls.def("A_Solid2", &D::A_Solid2, arg("ax1"), arg("ay1"), arg("ax2"), arg("ay2"));
    cls.def("A_Solid3", &D::A_Solid3, arg("ax1"), arg("ay1"), arg("ax2"), arg("ay2"), arg("ax3"),
            arg("ay3"));
    cls.def("A_Solid4", &D::A_Solid4, arg("ax1"), arg("ay1"), arg("ax2"), arg("ay2"), arg("ax3"),
            arg("ay3"), arg("ax4"), arg("ay4"));
    cls.def("A_SolidC", &D::A_SolidC, arg("ax"), arg("ay"), arg("ar"), arg("ah"), arg("aka"),
            arg("asa"), arg("ada"), arg("acod"));
    cls.def("A_SolidD", &D::A_SolidD, arg("ax"), arg("ay"), arg("ar"), arg("ah"), arg("aka"),
            arg("asa"), arg("ada"), arg("acod"));
    cls.def("A_SolidO", &D::A_SolidO, arg("ax"), arg("ay"), arg("ar"), arg("ah"), arg("aka"),
            arg("asa"), arg("ada"), arg("ari"));
    cls.def("A_SolidG", &D::A_SolidG, arg("ax"), arg("ay"), arg("ar"), arg("ah"), arg("aka"),
            arg("asa"), arg("ada"), arg("ari"));

    // ---- Re-emission ---------------------------------------------------------------------
    // An exception of a Python Escape probe ends the run (as Escape does) and is raised here.
    const char* reemitDoc =
        "Queues every stored entity in the order of EntNo; a1..a8 replace layer group, layer, "
        "colour, line type, width, text colour, text base code, solid RGB colour (-1 keeps "
        "each entity's own).";
    // With every default at -1, S_EntAll() keeps all attributes, and S_EntAll(a2=5) replaces the
    // layer alone.
    cls.def(
        "S_EntAll",
        [](D& d, int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8) {
            {
                // The inner block ends the guard as soon as the walk is over, before any probe
                // error is raised, so the object then accepts DataInit and DataFree again.
                const Reemission walk(d);
                d.S_EntAll(a1, a2, a3, a4, a5, a6, a7, a8);
            }
            // Has to follow the walk directly: a probe's exception does not come out of S_EntAll
            // itself, and without this call Python would see a normal return.
            raiseEscapeProbeError();
        },
        arg("a1") = -1, arg("a2") = -1, arg("a3") = -1, arg("a4") = -1, arg("a5") = -1,
        arg("a6") = -1, arg("a7") = -1, arg("a8") = -1, reemitDoc);
    cls.def(
        "S_EntAllp",
        [](D& d, int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8) {
            {
                // The same guard as in S_EntAll, needed here because this walk can run a Python
                // probe too.
                const Reemission walk(d);
                d.S_EntAllp(a1, a2, a3, a4, a5, a6, a7, a8);
            }
            // Kept outside the block, so that the mark is gone before the probe's exception
            // reaches Python.
            raiseEscapeProbeError();
        },
        arg("a1") = -1, arg("a2") = -1, arg("a3") = -1, arg("a4") = -1, arg("a5") = -1,
        arg("a6") = -1, arg("a7") = -1, arg("a8") = -1,
        "As S_EntAll, with the lines of each polyline written as one block.");
}

}  // namespace tovrek::python
