// Calls whose real arguments are replaced, one at a time, by NaN and the infinities: the
// cases of the tests that no command, appender or setter takes a number that is not finite.
#pragma once

#include <cstddef>     // std::size_t
#include <functional>  // the call
#include <limits>      // NaN, infinity
#include <string>      // the trace
#include <vector>      // arguments

#include "JwwGaibu.h"

namespace testutil {

struct RealCall {
    const char* name;
    std::vector<double> valid;  // arguments the call takes
    std::function<void(TJGdata&, const std::vector<double>&)> call;
};

// Calls check(d, what) once with the valid arguments (what empty) and then for every
// argument position and every value that is not finite, each time on fresh data.
template <class Check>
void withEachNonFiniteArgument(const RealCall& c, Check check) {
    constexpr double kBad[] = {std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity()};
    {
        TJGdata d;
        c.call(d, c.valid);
        check(d, std::string());
    }
    for (std::size_t k = 0; k < c.valid.size(); ++k) {
        for (const double bad : kBad) {
            std::vector<double> args = c.valid;
            args[k] = bad;
            TJGdata d;
            c.call(d, args);
            check(d, std::string(c.name) + ", argument " + std::to_string(k + 1) + " " +
                         std::to_string(bad));
        }
    }
}

}  // namespace testutil
