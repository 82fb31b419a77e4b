// Arbitrary bytes as a transformation's calls: a sequence of output commands, appenders,
// attribute setters and re-emissions (with the Escape key going down) with any arguments (NaN,
// infinities, huge and negative values, any text), as a careless transformation might make. None
// may fail; afterwards the exchange data keeps its invariants and the saved answer holds exactly
// the lines the calls meant, framed as the host reads them.
#pragma once

#include <cstddef>      // std::size_t
#include <cstdint>      // std::uint8_t
#include <cstring>      // std::memcpy of bit patterns
#include <limits>       // special doubles
#include <memory>       // the Escape key shared with its probe
#include <string>       // texts
#include <string_view>  // the input
#include <tuple>        // the arguments of a call
#include <type_traits>  // the parameter types
#include <utility>      // std::index_sequence

#include "JwwGaibu.h"
#include "MyFunc.h"               // SetEscapeProbe
#include "exchange_round_trip.h"  // savedAnswerFault
#include "finite_records.h"       // nonFiniteFault
#include "meant_lines.h"          // the lines each call meant
#include "reader_invariants.h"    // invariantFault
#include "scratch_folder.h"
#include "tovrek_operations.h"  // the operations and their parameters

namespace tovrek::fuzz {

// Takes arguments from the front of the input; zeros once it is used up.
class ArgumentReader {
public:
    // Keeps a bare pointer into the caller's buffer and copies nothing, so the buffer must outlive
    // the reader.
    ArgumentReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    // Turns true as soon as the last byte is taken, even in the middle of a call's arguments; the
    // rest of that call then runs on zeros.
    bool done() const { return at_ >= size_; }
    // at_ stops at size_, so reading past the end is harmless and an empty input never touches
    // data_.
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }

    // A small table of telling values most of the time, any bit pattern otherwise.
    int integer() {
        // Sixteen entries, so the low four bits of the picking byte choose one. The smallest int
        // is written as a subtraction because 2147483648 does not fit an int literal.
        static constexpr int kTelling[] = {
            -1,         0,        1,   2, 9, 10, 15, 16, 100, 255, 256, 356, -2147483647 - 1,
            2147483647, 0xFFFFFF, -100};
        const std::uint8_t pick = byte();
        // Picks 0x00 to 0xEF reach each entry equally often, fifteen times. Once the input is used
        // up the pick is 0, so integer() then yields -1, not 0.
        if (pick < 0xF0) return kTelling[pick % std::size(kTelling)];
        int value = 0;
        // Four bytes, highest first. The shift is done on unsigned because shifting bits out of a
        // signed value could overflow; FF FF FF FE becomes -2.
        for (int k = 0; k < 4; ++k)
            value = static_cast<int>(static_cast<unsigned>(value) << 8 | byte());
        return value;
    }
    double real() {
        // Both zeros, values close to zero, ordinary angles, and magnitudes at the edge of what a
        // double can hold, besides the infinities and NaN.
        static constexpr double kTelling[] = {0.0,
                                              -0.0,
                                              1.0,
                                              -1.0,
                                              0.5,
                                              1e-11,
                                              1e-10,
                                              360.0,
                                              -90.0,
                                              1e15,
                                              1e308,
                                              -1e308,
                                              5e-324,
                                              std::numeric_limits<double>::infinity(),
                                              -std::numeric_limits<double>::infinity(),
                                              std::numeric_limits<double>::quiet_NaN()};
        const std::uint8_t pick = byte();
        // The low four bits choose the entry and the high four scale it by 1 to 14. 0x27 gives 360
        // * 3 = 1080, and 0x1A gives 1e308 * 2, which overflows to infinity. A used-up input gives
        // 0.0.
        if (pick < 0xE0) return kTelling[pick % std::size(kTelling)] * (1 + pick / 16);
        std::uint64_t bits = 0;
        for (int k = 0; k < 8; ++k) bits = bits << 8 | byte();
        double value = 0;
        // Copying the bits is the defined way to view them as a double, and it reaches subnormals
        // and NaNs with any payload.
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    std::u16string text() {
        // 0 to 23 code units, not bytes: a unit of the escaped form below takes three bytes of
        // input.
        const std::size_t length = byte() % 24;
        std::u16string out;
        // Stopping at the end of the input keeps a short input from padding the text with NULs.
        for (std::size_t k = 0; k < length && !done(); ++k) {
            const std::uint8_t b = byte();
            // Stands for itself, U+0000 to U+00F7, so NUL, CR, LF and the double quote all turn up
            // in texts and put the writer's line handling to the test.
            if (b < 0xF8) {
                out += static_cast<char16_t>(b);
            } else {  // any code unit, surrogates included
                // The low half is read in a statement of its own, because two reads within one
                // expression could happen in either order. F8 00 D8 gives U+D800, a lone high
                // surrogate.
                const unsigned low = byte();
                out += static_cast<char16_t>(low | unsigned{byte()} << 8);
            }
        }
        return out;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// The Escape key as the calls see it: down after a number of polls.
struct EscapeKey {
    // Polls still to be answered with "not pressed". It runs on below zero once the key is down,
    // which keeps the key down for later polls too.
    int pollsLeft = 0;
    bool wentDown = false;  // during the current call
};

// An argument of the type the operation takes.
template <class T>
T argument(ArgumentReader& in) {
    if constexpr (std::is_same_v<T, int>) return in.integer();
    if constexpr (std::is_same_v<T, double>) return in.real();
    if constexpr (std::is_same_v<T, bool>) return in.byte() & 1;
    if constexpr (std::is_same_v<T, std::u16string>) return in.text();
}

// Calls fn(number, operation) for every operation a transformation calls, numbered in the
// order of the library's list: all but those that write the output buffer itself, whose
// text no transformation frames as a command.
template <class Fn>
void forEachNumberedOperation(Fn&& fn) {
    int number = 0;
    tovrek::forEachOperation([&](const auto& op) {
        if (!tovrek::writesBufferItself(op.name)) fn(number++, op);
    });
}

constexpr int numberedOperations() {
    int n = 0;
    tovrek::forEachOperation([&](const auto& op) { n += !tovrek::writesBufferItself(op.name); });
    return n;
}

// The call numbers after the operations: the Escape key goes down after some polls, or
// the platform's own probe is back.
constexpr int kEscapeDown = numberedOperations();
constexpr int kCallNumbers = kEscapeDown + 2;
static_assert(kEscapeDown == 64,
              "new operations go after the old ones, so the seeds keep their calls");

template <class T>
constexpr char argumentKind() {
    if constexpr (std::is_same_v<T, int>) return 'i';
    if constexpr (std::is_same_v<T, double>) return 'r';
    if constexpr (std::is_same_v<T, bool>) return 'b';
    if constexpr (std::is_same_v<T, std::u16string>) return 't';
}

// Every call number, its name and the kinds of its arguments in the input (i integer,
// r real, b a byte, t text), a line each: fuzz/corpus/commands_calls.txt, which the seed
// generator reads.
inline std::string callListing() {
    std::string out =
        "# The calls of the transformation calls fuzz target (fuzz/checks/command_sequence.h):\n"
        "# number, name, and the kinds of its arguments (i integer, r real, b byte, t text).\n"
        "# Made from the library's operation list; fuzz_regression_test checks it.\n";
    forEachNumberedOperation([&](int n, const auto& op) {
        using P = typename std::decay_t<decltype(op)>::Parameters;
        (out += std::to_string(n) + " ") += op.name;
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            if (sizeof...(I) > 0) out += ' ';
            ((out += argumentKind<std::tuple_element_t<I, P>>()), ...);
        }
        (std::make_index_sequence<std::tuple_size_v<P>>{});
        out += '\n';
    });
    out += std::to_string(kEscapeDown) + " Escape b\n";
    out += std::to_string(kEscapeDown + 1) + " EscapeUp\n";
    return out;
}

// Runs one call chosen by the next byte and tells meant which lines it queued.
inline void callOne(TJGdata& d, ArgumentReader& in, const std::shared_ptr<EscapeKey>& escape,
                    MeantLines& meant) {
    meant.before(d);
    escape->wentDown = false;
    const int number = in.byte() % kCallNumbers;
    if (number == kEscapeDown) {
        // The Escape key goes down after some polls, abandoning a later re-emission.
        escape->pollsLeft = in.byte();
        SetEscapeProbe([escape] {
            if (--escape->pollsLeft >= 0) return false;
            escape->wentDown = true;
            return true;
        });
        return;
    }
    if (number > kEscapeDown) {
        SetEscapeProbe({});
        return;
    }
    forEachNumberedOperation([&](int n, const auto& op) {
        using Op = std::decay_t<decltype(op)>;
        if (n != number) return;
        // A braced list takes the arguments from the input in their order.
        std::apply([&](auto&&... a) { (d.*Op::member)(a...); },
                   [&]<std::size_t... I>(std::index_sequence<I...>) {
                       using P = typename Op::Parameters;
                       return P{argument<std::tuple_element_t<I, P>>(in)...};
                   }(std::make_index_sequence<Op::arity>{}));
        meant.afterCall(d, op.name, escape->wentDown);
    });
}

// Puts the platform's own Escape probe back however the calls end.
struct EscapeProbeRestorer {
    // The probe is set through a free function and not held by d, so without this it would stay in
    // force for the next input run in the same process.
    ~EscapeProbeRestorer() { SetEscapeProbe({}); }
};

inline std::string commandSequenceFault(const std::uint8_t* data, std::size_t size) {
    const EscapeProbeRestorer restorer;
    ArgumentReader in(data, size);
    TJGdata d;
    d.MojiCode = in.byte() & 1;  // answer in UTF-8 or the ANSI code page
    const auto escape = std::make_shared<EscapeKey>();
    MeantLines meant;
    // Each call queues a bounded number of lines except re-emission, which repeats all
    // stored entities: limits on calls and on queued entries keep every run short while
    // letting long sequences through.
    constexpr int kMostCalls = 4096;
    constexpr int kMostEntries = 200000;
    for (int calls = 0; calls < kMostCalls && d.t_MemN < kMostEntries && !in.done(); ++calls)
        callOne(d, in, escape, meant);
    if (std::string fault = invariantFault(d, false); !fault.empty()) return fault;
    if (std::string fault = nonFiniteFault(d); !fault.empty()) return fault;
    ScratchFolder folder;
    return savedAnswerFault(d, folder / "JWC_TEMP.TXT", meant);
}

}  // namespace tovrek::fuzz
