// Access to TJGdata's private operations and force flags for the test suites, and the
// queued command entries.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "JwwGaibu.h"

// Lets a test call TJGdata's reader and conversion steps directly and inspect or set its force
// flags. The forwarders add no logic of their own, so results and side effects are those of the
// object passed in. flags() takes a snapshot that can be compared as a whole and handed back
// through setFlags(), while queued() copies out the commands produced so far.
class TJGdataTestAccess {
public:
    static void ReadTempLine(TJGdata& d, std::u16string_view line) { d.ReadTempLine(line); }
    static void AddEntNo(TJGdata& d, int kind, int index) { d.AddEntNo(kind, index); }
    static void GetWorkAttr(TJGdata& d, TJwwEntAttr& att) { d.GetWorkAttr(att); }
    static int ConvCol(TJGdata& d, int col) { return d.ConvCol(col); }
    static int ConvLtp(TJGdata& d, int ltp) { return d.ConvLtp(ltp); }
    static int ColToRGB(TJGdata& d, int col) { return d.ColToRGB(col); }

    struct Flags {
        bool LGrp, Lay, Col, Ltp, Wid, Mjs, Mbs, Font, PCol, SCol;
        bool operator==(const Flags&) const = default;
    };
    static Flags flags(const TJGdata& d) {
        // Filled by position, so this order must match the declaration of Flags; with bool members
        // throughout, a swapped pair would still compile.
        return {d.w_FlgLGrp, d.w_FlgLay, d.w_FlgCol,  d.w_FlgLtp,  d.w_FlgWid,
                d.w_FlgMjs,  d.w_FlgMbs, d.w_FlgFont, d.w_FlgPCol, d.w_FlgSCol};
    }
    static void setFlags(TJGdata& d, const Flags& f) {
        d.w_FlgLGrp = f.LGrp;
        d.w_FlgLay = f.Lay;
        d.w_FlgCol = f.Col;
        d.w_FlgLtp = f.Ltp;
        d.w_FlgWid = f.Wid;
        d.w_FlgMjs = f.Mjs;
        d.w_FlgMbs = f.Mbs;
        d.w_FlgFont = f.Font;
        d.w_FlgPCol = f.PCol;
        d.w_FlgSCol = f.SCol;
    }
};

// The command entries queued so far, in order.
inline std::vector<std::u16string> queued(const TJGdata& d) {
    // t_MemN, not the size of t_Mem, marks the end of the queue; elements beyond it are left out.
    return {d.t_Mem.begin(), d.t_Mem.begin() + d.t_MemN};
}
