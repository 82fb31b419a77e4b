// Arbitrary bytes as the request lines of tovrek-cli serve (see serve_requests.h).
#include "report_fault.h"
#include "serve_requests.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return tovrek::fuzz::reportFault(tovrek::fuzz::serveRequestsFault(data, size));
}
