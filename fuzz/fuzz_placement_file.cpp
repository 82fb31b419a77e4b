// Arbitrary bytes as the window placement file (see placement_round_trip.h).
#include "placement_round_trip.h"
#include "report_fault.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return tovrek::fuzz::reportFault(tovrek::fuzz::placementRoundTripFault(data, size));
}
