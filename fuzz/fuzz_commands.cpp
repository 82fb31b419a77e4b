// Arbitrary bytes as a transformation's calls (see command_sequence.h).
#include "command_sequence.h"
#include "report_fault.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return tovrek::fuzz::reportFault(tovrek::fuzz::commandSequenceFault(data, size));
}
