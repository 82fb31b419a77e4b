// The dump of tovrek-cli dump for Python: the very writer the program uses, so that
// python -m tovrek dump writes the same document.

#include "text_caster.h"  // first: the one str caster

#include <string_view>  // the pieces of the document

#include "JwwGaibu.h"  // FileEncoding
#include "bindings.h"
#include "exchange_json.h"  // writeExchangeJson

namespace tovrek::python {

void bindDump(py::module_& m) {
    using py::arg;
    m.def(
        "DumpJson",
        [](const TJGdata& jg, const py::object& write, tovrek::FileEncoding encoding,
           bool compact) {
            cli::DumpFormat format;
            format.compact = compact;
            format.encoding = cli::dumpEncodingName(encoding);
            // The writer hands on valid UTF-8 only (anything else became U+FFFD).
            cli::writeExchangeJson(jg, format, [&](std::string_view piece) {
                write(py::str(piece.data(), piece.size()));
                return true;
            });
        },
        arg("jg"), arg("write"), arg("encoding") = tovrek::FileEncoding::Ansi,
        arg("compact") = false,
        "Everything the exchange data holds as the JSON of tovrek-cli dump, handed to "
        "write (for instance sys.stdout.write) in pieces as it is made; encoding is the one "
        "the file was read in (OpenTempFileReporting).");
}

}  // namespace tovrek::python
