// Arbitrary text into the record reader and re-emission (see reader_invariants.h).
#include "reader_invariants.h"
#include "report_fault.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return tovrek::fuzz::reportFault(tovrek::fuzz::readerInvariantFault(data, size));
}
