// Arbitrary bytes as the exchange file: read, re-emitted and saved (see exchange_round_trip.h).
#include "exchange_round_trip.h"
#include "report_fault.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return tovrek::fuzz::reportFault(tovrek::fuzz::exchangeRoundTripFault(data, size));
}
