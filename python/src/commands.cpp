// The operations of TJGdata under their own names and argument names: the exchange file,
// the output setup and attribute commands, the entity commands, the appenders and the
// re-emission. Wrong argument types raise TypeError in pybind11 before the library is
// called; the library itself never raises.

#include "text_caster.h"  // first: the one str caster

#include <algorithm>    // std::find among the objects being re-emitted
#include <cerrno>       // ENOENT, EIO for the errors of read()
#include <stdexcept>    // std::runtime_error: RuntimeError in Python
#include <string>       // paths, messages
#include <string_view>  // operation names
#include <tuple>        // parameter types
#include <type_traits>  // std::decay_t
#include <utility>      // std::index_sequence
#include <vector>       // the objects being re-emitted

#include "bindings.h"
#include "record_ref.h"
#include "tovrek_operations.h"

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

bool reemits(std::string_view name) {
    return name == "S_EntAll" || name == "S_EntAllp";
}

template <class Parameters>
constexpr bool takesFlagsOnly = false;
template <class... A>
constexpr bool takesFlagsOnly<std::tuple<A...>> = sizeof...(A) > 0 &&
                                                  (std::is_same_v<A, bool> && ...);

const char* bufferDoc(std::string_view name) {
    if (name == "SendMem") return "Queues one entry.";
    if (name == "StopJwwGaibu") return "Empties the output buffer.";
    return nullptr;
}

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

void bindCommands(py::class_<TJGdata>& cls) {
    using py::arg;
    using D = TJGdata;

    // ---- Life cycle and the exchange file ------------------------------------------------
    cls.def(
        "DataInit",
        [](D& d) {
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
            const TJwwEntAttr from = a2.get();
            d.CopyEntAttr(a1.get(), from);
        },
        arg("a1"), arg("a2"), "Copies all seven fields of a2 into a1.");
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
            switch (d.LastOpenStatus().result) {
                case tovrek::OpenResult::NoSuchFile:
                    raiseOSError("FileNotFoundError", ENOENT, "No such exchange file", path);
                case tovrek::OpenResult::Unreadable:
                    raiseOSError("OSError", EIO, "The exchange file cannot be read", path);
                default:
                    return d;
            }
        },
        arg("path"),
        "A new ExchangeData read from the file; FileNotFoundError when nothing has that name, "
        "OSError when it is no file or cannot be read.");
    cls.def(
        "LastOpenStatus", [](const D& d) { return d.LastOpenStatus(); },
        "What the last OpenTempFile did: result, encoding, lines, linesNotTaken.");
    cls.def(
        "LastSaveStatus", [](const D& d) { return d.LastSaveStatus(); },
        "What the last SaveTempFile did: result, failure, systemError, targetRemoved.");

    // ---- The output buffer, the commands and the appenders -------------------------------
    // From the library's list of operations; the re-emissions below take defaults and guard
    // their walk. pybind11 takes the first overload that fits and its int takes True and
    // False, so the true/false form of S_Attr goes first.
    const auto define = [&](const auto& op) {
        using Op = std::decay_t<decltype(op)>;
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            if (const char* doc = bufferDoc(op.name))
                cls.def(op.name.data(), Op::member, arg(op.parameterNames[I])..., doc);
            else
                cls.def(op.name.data(), Op::member, arg(op.parameterNames[I])...);
        }
        (std::make_index_sequence<Op::arity>{});
    };
    tovrek::forEachOperation([&](const auto& op) {
        if (takesFlagsOnly<typename std::decay_t<decltype(op)>::Parameters>) define(op);
    });
    tovrek::forEachOperation([&](const auto& op) {
        using Op = std::decay_t<decltype(op)>;
        if (!takesFlagsOnly<typename Op::Parameters> && !reemits(op.name)) define(op);
    });

    // ---- Re-emission ---------------------------------------------------------------------
    // An exception of a Python Escape probe ends the run (as Escape does) and is raised here.
    const char* reemitDoc =
        "Queues every stored entity in the order of EntNo; a1..a8 replace layer group, layer, "
        "colour, line type, width, text colour, text base code, solid RGB colour (-1 keeps "
        "each entity's own).";
    cls.def(
        "S_EntAll",
        [](D& d, int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8) {
            {
                const Reemission walk(d);
                d.S_EntAll(a1, a2, a3, a4, a5, a6, a7, a8);
            }
            raiseEscapeProbeError();
        },
        arg("a1") = -1, arg("a2") = -1, arg("a3") = -1, arg("a4") = -1, arg("a5") = -1,
        arg("a6") = -1, arg("a7") = -1, arg("a8") = -1, reemitDoc);
    cls.def(
        "S_EntAllp",
        [](D& d, int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8) {
            {
                const Reemission walk(d);
                d.S_EntAllp(a1, a2, a3, a4, a5, a6, a7, a8);
            }
            raiseEscapeProbeError();
        },
        arg("a1") = -1, arg("a2") = -1, arg("a3") = -1, arg("a4") = -1, arg("a5") = -1,
        arg("a6") = -1, arg("a7") = -1, arg("a8") = -1,
        "As S_EntAll, with the lines of each polyline written as one block.");
}

}  // namespace tovrek::python
