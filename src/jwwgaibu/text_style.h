// The style a new text takes from the working attributes, the same in the reader and in the
// appenders.
#pragma once

#include <cstddef>  // std::size_t

#include "JwwGaibu.h"
#include "value_limits.h"  // namesTextType

namespace jwwgaibu {

// Base code, text type and font from the working attributes; sizes and colour from the
// working text type when it names one of Mojisyu's entries, else the free size.
inline void applyWorkingTextStyle(const TJGdata& d, TJwwEntText& t) {
    t.cc = d.w_Mbs;
    t.cn = d.w_Mjs;
    if (namesTextType(t.cn)) {
        const TJwwTextType& type = d.Mojisyu[static_cast<std::size_t>(t.cn)];
        t.mw = type.MjsW;
        t.mh = type.MjsH;
        t.md = type.MjsD;
        t.att.Col = type.MjsC;
    } else {
        t.mw = d.w_MjsW;
        t.mh = d.w_MjsH;
        t.md = d.w_MjsD;
        t.att.Col = d.w_MjsC;
    }
    t.fo = d.w_Font;
}

}  // namespace jwwgaibu
