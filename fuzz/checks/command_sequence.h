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

#include "JwwGaibu.h"
#include "MyFunc.h"               // SetEscapeProbe
#include "exchange_round_trip.h"  // savedAnswerFault
#include "meant_lines.h"          // the lines each call meant
#include "reader_invariants.h"    // invariantFault
#include "scratch_folder.h"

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

// Runs one call chosen by the next byte and tells meant which lines it queued.
inline void callOne(TJGdata& d, ArgumentReader& in, const std::shared_ptr<EscapeKey>& escape,
                    MeantLines& meant) {
    // Notes how many entries are queued now; afterText and afterReemission measure what this call
    // added from that point, so it has to precede the call.
    meant.before(d);
    // Cleared for each call, so that a key press seen by an earlier re-emission is not taken for
    // one that stopped this one.
    escape->wentDown = false;
    auto i = [&] { return in.integer(); };
    auto r = [&] { return in.real(); };
    auto t = [&] { return in.text(); };
    // Values 0 to 64 have a case of their own and 65 falls to the default. Renumbering or
    // inserting cases changes what existing inputs mean.
    switch (in.byte() % 66) {
        case 0:
            d.S_Init();
            break;
        case 1:
            // Nothing is told to meant here: a comment is a line of its own even if its text ends
            // in a double quote, and the writer must not join it to the next entry.
            d.S_Comment(t());
            break;
        case 2:
            d.S_Area();
            break;
        case 3:
            d.S_LGrp(i());
            break;
        case 4:
            d.S_Lay(i());
            break;
        case 5: {
            // C++ leaves the order of evaluating arguments open, so here and below all arguments
            // but the last are read into locals first. Bytes 02 05 thus always mean S_Col(1, 10),
            // and an input replays alike with every compiler.
            const int c = i();
            d.S_Col(c, i());
        } break;
        case 6: {
            const int c = i();
            d.S_Ltp(c, i());
        } break;
        case 7:
            d.S_Wid(i());
            break;
        case 8: {
            const int m = i();
            const double w = r(), h = r(), s = r();
            const int c = i();
            d.S_Mjs(m, w, h, s, c, i());
        } break;
        case 9:
            d.S_Mbs(i());
            break;
        case 10:
            d.S_Font(t());
            break;
        case 11: {
            const int c = i();
            d.S_PCol(c, i());
        } break;
        case 12:
            d.S_SCol(i());
            break;
        case 13: {
            const int a = i(), b = i();
            d.S_SColRGB(a, b, i());
        } break;
        case 14:
            d.S_Attr(i());
            break;
        case 15: {
            const int a = i(), b = i(), c = i(), e = i();
            d.S_Attr(a, b, c, e, i());
        } break;
        case 16: {
            // The & yields an int, so the last argument is cast to make all five bool, as against
            // the five integers of the case before.
            const bool a = in.byte() & 1, b = in.byte() & 1, c = in.byte() & 1, e = in.byte() & 1;
            d.S_Attr(a, b, c, e, static_cast<bool>(in.byte() & 1));
        } break;
        case 17: {
            const double a = r(), b = r(), c = r();
            d.S_Line(a, b, c, r());
        } break;
        case 18:
            // Start, end, set, draw and reset come as separate calls in any order, so polylines
            // are also ended without a start or left open.
            d.S_PLineStart();
            break;
        case 19:
            d.S_PLineEnd();
            break;
        case 20: {
            const double a = r(), b = r(), c = r();
            d.S_PLineSet(a, b, c, r());
        } break;
        case 21:
            d.S_PLine();
            break;
        case 22:
            d.S_PLineReset();
            break;
        case 23: {
            const double a = r();
            d.S_Ten(a, r());
        } break;
        case 24: {
            const double a = r(), b = r(), c = r(), e = r();
            d.S_Mark(a, b, c, e, i());
        } break;
        case 25: {
            const double a = r(), b = r();
            d.S_Circle(a, b, r());
        } break;
        case 26: {
            const double a = r(), b = r(), c = r(), e = r(), f = r(), g = r();
            d.S_Arc(a, b, c, e, f, g, r());
        } break;
        case 27: {
            const int n = i();
            const double a = r(), b = r(), c = r(), e = r();
            d.S_Text(n, a, b, c, e, t());
            // The command is the first entry the call adds and its text the next; both belong on
            // one line. If the call queued nothing, no position is noted.
            meant.afterText(d, 0);
        } break;
        case 28: {
            const double a = r(), b = r(), c = r(), e = r(), f = r(), g = r(), h = r(), k = r();
            d.S_Dim(a, b, c, e, f, g, h, k, t());
            // Two entries precede the dimension's text command. With 10 entries queued before, the
            // command sits at position 12 and its text at 13, and those two share a line.
            meant.afterText(d, 2);
        } break;
        case 29: {
            const double a = r(), b = r(), c = r();
            d.S_Solid2(a, b, c, r());
        } break;
        case 30: {
            const double a = r(), b = r(), c = r(), e = r(), f = r();
            d.S_Solid3(a, b, c, e, f, r());
        } break;
        case 31: {
            const double a = r(), b = r(), c = r(), e = r(), f = r(), g = r(), h = r();
            d.S_Solid4(a, b, c, e, f, g, h, r());
        } break;
        case 32: {
            const double a = r(), b = r(), c = r(), e = r(), f = r(), g = r(), h = r();
            d.S_SolidC(a, b, c, e, f, g, h, i());
        } break;
        case 33: {
            const double a = r(), b = r(), c = r(), e = r(), f = r(), g = r(), h = r();
            d.S_SolidD(a, b, c, e, f, g, h, i());
        } break;
        case 34: {
            const double a = r(), b = r(), c = r(), e = r(), f = r(), g = r(), h = r();
            d.S_SolidO(a, b, c, e, f, g, h, r());
        } break;
        case 35: {
            const double a = r(), b = r(), c = r(), e = r(), f = r(), g = r(), h = r();
            d.S_SolidG(a, b, c, e, f, g, h, r());
        } break;
        case 36:
            d.A_LGrp(i());
            break;
        case 37:
            d.A_Lay(i());
            break;
        case 38: {
            const int c = i();
            d.A_Col(c, i());
        } break;
        case 39: {
            const int c = i();
            d.A_Ltp(c, i());
        } break;
        case 40:
            d.A_Wid(i());
            break;
        case 41: {
            const int m = i();
            const double w = r(), h = r(), s = r();
            const int c = i();
            d.A_Mjs(m, w, h, s, c, i());
        } break;
        case 42:
            d.A_Mbs(i());
            break;
        case 43:
            d.A_Font(t());
            break;
        case 44: {
            const int c = i();
            d.A_PCol(c, i());
        } break;
        case 45:
            d.A_SCol(i());
            break;
        case 46: {
            const int a = i(), b = i();
            d.A_SColRGB(a, b, i());
        } break;
        case 47:
            d.A_Attr(i());
            break;
        case 48: {
            const double a = r(), b = r(), c = r();
            d.A_Line(a, b, c, r());
        } break;
        case 49: {
            const double a = r();
            d.A_Ten(a, r());
        } break;
        case 50: {
            const double a = r(), b = r(), c = r(), e = r();
            d.A_Mark(a, b, c, e, i());
        } break;
        case 51: {
            const double a = r(), b = r();
            d.A_Circle(a, b, r());
        } break;
        case 52: {
            const double a = r(), b = r(), c = r(), e = r(), f = r(), g = r();
            d.A_Arc(a, b, c, e, f, g, r());
        } break;
        case 53: {
            const int n = i();
            const double a = r(), b = r(), c = r(), e = r();
            // Needs no afterText: meant reads the stored texts and dimensions from d's tables when
            // a re-emission comes.
            d.A_Text(n, a, b, c, e, t());
        } break;
        case 54: {
            const double a = r(), b = r(), c = r(), e = r(), f = r(), g = r(), h = r(), k = r();
            d.A_Dim(a, b, c, e, f, g, h, k, t());
        } break;
        case 55: {
            const double a = r(), b = r(), c = r();
            d.A_Solid2(a, b, c, r());
        } break;
        case 56: {
            const double a = r(), b = r(), c = r(), e = r(), f = r();
            d.A_Solid3(a, b, c, e, f, r());
        } break;
        case 57: {
            const double a = r(), b = r(), c = r(), e = r(), f = r(), g = r(), h = r();
            d.A_Solid4(a, b, c, e, f, g, h, r());
        } break;
        case 58: {
            const double a = r(), b = r(), c = r(), e = r(), f = r(), g = r(), h = r();
            d.A_SolidC(a, b, c, e, f, g, h, i());
        } break;
        case 59: {
            const double a = r(), b = r(), c = r(), e = r(), f = r(), g = r(), h = r();
            d.A_SolidD(a, b, c, e, f, g, h, i());
        } break;
        case 60: {
            const double a = r(), b = r(), c = r(), e = r(), f = r(), g = r(), h = r();
            d.A_SolidO(a, b, c, e, f, g, h, r());
        } break;
        case 61: {
            const double a = r(), b = r(), c = r(), e = r(), f = r(), g = r(), h = r();
            d.A_SolidG(a, b, c, e, f, g, h, r());
        } break;
        case 62: {
            const int a = i(), b = i(), c = i(), e = i(), f = i(), g = i(), h = i();
            d.S_EntAll(a, b, c, e, f, g, h, i());
            // wentDown is read after the call has returned. If the key stopped it, meant forgets
            // all noted positions; otherwise it looks for the stored texts among the added
            // entries.
            meant.afterReemission(d, escape->wentDown);
        } break;
        case 63: {
            const int a = i(), b = i(), c = i(), e = i(), f = i(), g = i(), h = i();
            d.S_EntAllp(a, b, c, e, f, g, h, i());
            meant.afterReemission(d, escape->wentDown);
        } break;
        case 64: {
            // The Escape key goes down after some polls, abandoning a later re-emission.
            escape->pollsLeft = in.byte();
            // The probe holds its own share of the counter, so the counter lives as long as the
            // probe does. With pollsLeft at 2, two polls answer false and the third answers true.
            // Polls count across calls, and a later case 64 sets the same counter anew.
            SetEscapeProbe([escape] {
                if (--escape->pollsLeft >= 0) return false;
                escape->wentDown = true;
                return true;
            });
        } break;
        default:
            // Without the counting probe nothing sets wentDown, so later re-emissions count as
            // completed.
            SetEscapeProbe({});
            break;
    }
}

// Puts the platform's own Escape probe back however the calls end.
struct EscapeProbeRestorer {
    // The probe is set through a free function and not held by d, so without this it would stay in
    // force for the next input run in the same process.
    ~EscapeProbeRestorer() { SetEscapeProbe({}); }
};

// Returns an empty string when everything holds, otherwise a description of the first fault. The
// first byte picks the encoding and the rest drive the calls.
inline std::string commandSequenceFault(const std::uint8_t* data, std::size_t size) {
    // Declared first and so destroyed last, on every return and on an exception alike.
    const EscapeProbeRestorer restorer;
    ArgumentReader in(data, size);
    TJGdata d;
    // An odd first byte asks for UTF-8, where the saved text is compared line by line; an even one
    // leaves the checks on framing, line count and reading back.
    d.MojiCode = in.byte() & 1;  // answer in UTF-8 or the ANSI code page
    const auto escape = std::make_shared<EscapeKey>();
    MeantLines meant;
    // Each call queues a bounded number of lines except re-emission, which repeats all
    // stored entities: limits on calls and on queued entries keep every run short while
    // letting long sequences through.
    constexpr int kMostCalls = 4096;
    // Checked between calls only, so the last call may carry the count past it.
    constexpr int kMostEntries = 200000;
    for (int calls = 0; calls < kMostCalls && d.t_MemN < kMostEntries && !in.done(); ++calls)
        callOne(d, in, escape, meant);
    // Looks at the data as the calls left it, before saving, so that a broken table is reported as
    // such and not as a wrong file.
    if (std::string fault = invariantFault(d, false); !fault.empty()) return fault;
    ScratchFolder folder;
    // meant must have followed every call made on d, since the expected lines are built from d's
    // entries and the positions noted on the way.
    return savedAnswerFault(d, folder / "JWC_TEMP.TXT", meant);
}

}  // namespace tovrek::fuzz
