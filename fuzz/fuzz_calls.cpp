// Arbitrary bytes as the calls document of tovrek-cli answer (see answer_calls.h).
#include "answer_calls.h"
#include "report_fault.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return tovrek::fuzz::reportFault(tovrek::fuzz::answerCallsFault(data, size));
}
