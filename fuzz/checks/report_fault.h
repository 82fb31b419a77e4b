// How a fuzz target turns a fault message into a finding: print it and abort, so libFuzzer
// saves the input.
#pragma once

#include <cstdio>   // std::fprintf
#include <cstdlib>  // std::abort
#include <string>   // the message

namespace tovrek::fuzz {

inline int reportFault(const std::string& fault) {
    if (fault.empty()) return 0;
    std::fprintf(stderr, "fault: %s\n", fault.c_str());
    std::abort();
}

}  // namespace tovrek::fuzz
