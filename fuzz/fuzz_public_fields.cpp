// Arbitrary bytes as a script's writes to the public fields between calls (see
// public_fields.h).
#include "public_fields.h"
#include "report_fault.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return tovrek::fuzz::reportFault(tovrek::fuzz::publicFieldsFault(data, size));
}
