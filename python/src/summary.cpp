// The summary of tovrek-cli summary for Python: the window's own summary code, so that
// python -m tovrek summary prints the same memo and grid.

#include "text_caster.h"  // first: the one str caster

#include <string>  // the text

#include "MyFunc.h"  // UserDecimalSeparator
#include "bindings.h"
#include "summary.h"  // makeSummary, summaryText

namespace tovrek::python {

void bindSummary(py::module_& m) {
    m.def(
        "SummaryText",
        [](const TJGdata& jg) {
            return tovrek::summaryText(tovrek::makeSummary(jg, UserDecimalSeparator()));
        },
        py::arg("jg"),
        "The texts the window shows of the exchange data, as tovrek-cli summary prints them: "
        "the memo's lines, an empty line, and the indicated points' grid, its cells between "
        "tabs.");
}

}  // namespace tovrek::python
