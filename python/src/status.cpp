// What the last OpenTempFile and SaveTempFile did: the library's status types as Python
// enums and read-only records.

#include "text_caster.h"  // first: the one str caster

#include <string>  // repr

#include "bindings.h"

namespace tovrek::python {

namespace {

// Gets the name from the Python enum, so repr uses the spelling given to .value() below. It works
// only for an enum already registered with py::enum_; py::cast throws for others.
template <class Enum>
std::string nameOf(Enum value) {
    return py::str(py::cast(value).attr("name")).cast<std::string>();
}

}  // namespace

void bindStatus(py::module_& m) {
    using namespace ::tovrek;
    // None is a keyword in Python and cannot be written as an attribute, hence None_ here and in
    // SaveFailure.
    py::enum_<FileEncoding>(m, "FileEncoding", "The encoding a file was read in.")
        .value("None_", FileEncoding::None)
        .value("Ansi", FileEncoding::Ansi)
        .value("Utf8WithMark", FileEncoding::Utf8WithMark)
        .value("Utf16LE", FileEncoding::Utf16LE)
        .value("Utf16BE", FileEncoding::Utf16BE);
    py::enum_<OpenResult>(m, "OpenResult", "What OpenTempFile did.")
        .value("NotOpened", OpenResult::NotOpened)
        .value("NoSuchFile", OpenResult::NoSuchFile)
        .value("Unreadable", OpenResult::Unreadable)
        .value("Read", OpenResult::Read);
    py::enum_<SaveResult>(m, "SaveResult", "What SaveTempFile did.")
        .value("NotSaved", SaveResult::NotSaved)
        .value("Written", SaveResult::Written)
        .value("WrittenInPlace", SaveResult::WrittenInPlace)
        .value("Failed", SaveResult::Failed);
    py::enum_<SaveFailure>(m, "SaveFailure", "Why SaveTempFile failed.")
        .value("None_", SaveFailure::None)
        .value("InvalidName", SaveFailure::InvalidName)
        .value("NotPermitted", SaveFailure::NotPermitted)
        .value("NotAFile", SaveFailure::NotAFile)
        .value("NoSpace", SaveFailure::NoSpace)
        .value("NameTooLong", SaveFailure::NameTooLong)
        .value("WriteError", SaveFailure::WriteError)
        .value("OutOfMemory", SaveFailure::OutOfMemory);

    // Without a py::init, Python cannot construct one, and assigning to a field raises
    // AttributeError.
    py::class_<OpenStatus>(m, "OpenStatus", "What the last OpenTempFile did.")
        .def_readonly("result", &OpenStatus::result)
        .def_readonly("encoding", &OpenStatus::encoding)
        .def_readonly("lines", &OpenStatus::lines)
        .def_readonly("linesNotTaken", &OpenStatus::linesNotTaken)
        .def("__repr__", [](const OpenStatus& s) {
            // A file read as Ansi with 12 lines, all taken, gives "OpenStatus(result=Read,
            // encoding=Ansi, lines=12, linesNotTaken=0)".
            return "OpenStatus(result=" + nameOf(s.result) + ", encoding=" + nameOf(s.encoding) +
                   ", lines=" + std::to_string(s.lines) +
                   ", linesNotTaken=" + std::to_string(s.linesNotTaken) + ")";
        });
    py::class_<SaveStatus>(m, "SaveStatus", "What the last SaveTempFile did.")
        .def_readonly("result", &SaveStatus::result)
        .def_readonly("failure", &SaveStatus::failure)
        .def_readonly("systemError", &SaveStatus::systemError)
        .def_readonly("targetRemoved", &SaveStatus::targetRemoved)
        .def("__repr__", [](const SaveStatus& s) {
            // The bool is spelled out as Python writes it, since std::to_string would give 1 or 0.
            // A plain save without failure reads "SaveStatus(result=Written, failure=None_,
            // systemError=0, targetRemoved=False)".
            return "SaveStatus(result=" + nameOf(s.result) + ", failure=" + nameOf(s.failure) +
                   ", systemError=" + std::to_string(s.systemError) +
                   ", targetRemoved=" + std::string(s.targetRemoved ? "True" : "False") + ")";
        });
}

}  // namespace tovrek::python
