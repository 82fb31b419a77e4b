// Arbitrary bytes through the number helpers (see number_round_trip.h).
#include "number_round_trip.h"
#include "report_fault.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return tovrek::fuzz::reportFault(tovrek::fuzz::numberRoundTripFault(data, size));
}
