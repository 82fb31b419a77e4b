// Arbitrary text drawn as a preview (see preview_invariants.h).
#include "preview_invariants.h"
#include "report_fault.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return tovrek::fuzz::reportFault(tovrek::fuzz::previewFault(data, size));
}
