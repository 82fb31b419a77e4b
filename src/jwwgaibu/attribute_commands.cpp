// Output setup and attribute commands: S_Init, S_Comment, S_Area and the S_ commands that
// tell the host which attributes apply to the entity lines after them.
//
// Every attribute command except S_Attr follows the change-only rule: it queues its line
// when the attribute's force flag is set or the (adjusted) value differs from the working
// value, then stores the value and clears the flag. S_Attr keeps no state.

#include "JwwGaibu.h"
#include "MyFunc.h"
#include "command_text.h"    // queueCommand, hexText
#include "geometry_tests.h"  // allFinite
#include "value_limits.h"    // the accepted ranges

namespace {

using namespace jwwgaibu;  // value limits, hexText, queueCommand

// The start font "<ＭＳ ゴシック>": full-width M and S, a half-width blank, katakana.
constexpr char16_t kStartFont[] = u"<\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF>";

}  // namespace

// ---- Setup, comment and range -------------------------------------------------------------

void TJGdata::S_Init() {
    w_FlgLGrp = w_FlgLay = w_FlgCol = w_FlgLtp = w_FlgWid = true;
    w_FlgMjs = w_FlgMbs = w_FlgFont = w_FlgPCol = w_FlgSCol = true;
    w_LGrp = 0;
    w_Lay = 0;
    w_Col = 1;
    w_Ltp = 1;
    w_Wid = 0;
    w_Mjs = 1;
    w_MjsW = 2.0;
    w_MjsH = 2.0;
    w_MjsD = 0.0;
    w_MjsC = 1;
    w_Mbs = 0;
    w_Font = kStartFont;
    w_PtCol = 1;
    w_SlCol = 0;
}

void TJGdata::S_Comment(const std::u16string& s) {
    SendMem(u"h#" + s);
}

void TJGdata::S_Area() {
    if (!jwwgaibu::allFinite(AreaX1, AreaY1, AreaX2, AreaY2)) return;  // the host would read 0
    queueCommand(*this, u"hn ", {AreaX1, AreaY1, AreaX2, AreaY2});
}

// ---- Layer group and layer ----------------------------------------------------------------

void TJGdata::S_LGrp(int lgrp) {
    if (!w_FlgLGrp && lgrp == w_LGrp) return;
    SendMem(u"lg" + hexText(lgrp));
    w_LGrp = lgrp;
    w_FlgLGrp = false;
    w_FlgLay = true;  // the host takes a layer number relative to the group just set
}

void TJGdata::S_Lay(int lay) {
    if (!w_FlgLay && lay == w_Lay) return;
    SendMem(u"ly" + hexText(lay));
    w_Lay = lay;
    w_FlgLay = false;
}

// ---- Colours, line type, width ------------------------------------------------------------

void TJGdata::S_Col(int col, int mode) {
    if (mode == 1) col = ConvCol(col);
    if (!w_FlgCol && col == w_Col) return;
    SendMem(u"lc" + IntToText(col));
    w_Col = col;
    w_FlgCol = false;
    w_FlgSCol = false;
}

void TJGdata::S_Ltp(int ltp, int mode) {
    if (mode == 1) ltp = ConvLtp(ltp);
    if (!w_FlgLtp && ltp == w_Ltp) return;
    SendMem(u"lt" + IntToText(ltp));
    w_Ltp = ltp;
    w_FlgLtp = false;
}

void TJGdata::S_Wid(int wid) {
    if (!WidF) return;  // the host sent no width record: it does not take width lines
    if (wid == -1) wid = CurWid;
    wid = zeroOutside(wid, 0, kMaxWidth);
    if (!w_FlgWid && wid == w_Wid) return;
    SendMem(u"lw" + IntToText(wid));
    w_Wid = wid;
    w_FlgWid = false;
}

void TJGdata::S_PCol(int col, int mode) {
    if (mode == 1) col = ConvCol(col);
    if (!w_FlgPCol && col == w_PtCol) return;
    SendMem(u"pn" + IntToText(col));
    w_PtCol = col;
    w_FlgPCol = false;
}

// The solid colour line is also a line colour line (colour 10), so it is written again after
// any other colour line even when the RGB value is the same.
void TJGdata::S_SCol(int col) {
    col = zeroOutside(col, 0, kMaxRgb);
    if (!w_FlgCol && w_Col == kSolidColour && !w_FlgSCol && col == w_SlCol) return;
    SendMem(u"lc10 " + IntToText(col));
    w_SlCol = col;
    w_Col = kSolidColour;
    w_FlgSCol = false;
    w_FlgCol = false;
}

void TJGdata::S_SColRGB(int r, int g, int b) {
    S_SCol(RGBValue(zeroOutside(r, 0, kMaxChannel), zeroOutside(g, 0, kMaxChannel),
                    zeroOutside(b, 0, kMaxChannel)));
}

// ---- Text type, base code, font -----------------------------------------------------------

void TJGdata::S_Mjs(int mjs, double mw, double mh, double md, int col, int mode) {
    if (mode == 1) col = ConvCol(col);
    if (!inRange(mjs, 0, kTextTypes)) {
        mjs = CurMjs;
        if (mjs == 0) {
            mw = CurMjsW;
            mh = CurMjsH;
            md = CurMjsD;
            col = CurMjsC;
        }
    }
    const bool freeSize = mjs == 0;
    if (freeSize && !allFinite(mw, mh, md)) return;  // a size the host would read as 0
    const bool due = w_FlgMjs || mjs != w_Mjs ||
                     (freeSize && (mw != w_MjsW || mh != w_MjsH || md != w_MjsD || col != w_MjsC));
    if (!due) return;
    if (freeSize) {
        queueCommand(*this, u"cn0 ", {mw, mh, md}, col);
        w_MjsW = mw;
        w_MjsH = mh;
        w_MjsD = md;
        w_MjsC = col;
    } else {
        SendMem(u"cn" + IntToText(mjs));
    }
    w_Mjs = mjs;
    w_FlgMjs = false;
}

void TJGdata::S_Mbs(int mbs) {
    mbs = zeroOutside(mbs, 0, kMaxBaseCode);
    if (!w_FlgMbs && mbs == w_Mbs) return;
    SendMem(u"cc" + IntToText(mbs));
    w_Mbs = mbs;
    w_FlgMbs = false;
}

void TJGdata::S_Font(const std::u16string& fnt) {
    const std::u16string& font = fnt.empty() || fnt == u"<>" ? CurFont : fnt;
    if (!w_FlgFont && font == w_Font) return;
    SendMem(u"cn\"$" + font);
    w_Font = font;
    w_FlgFont = false;
}

// ---- Attribute flags ----------------------------------------------------------------------

// z4 and z5 exclude each other; z5 wins.
void TJGdata::S_Attr(bool at1, bool at2, bool at3, bool at4, bool at5) {
    if (at1) SendMem(u"z1");
    if (at2) SendMem(u"z2");
    if (at3) SendMem(u"z3");
    if (at4 && !at5) SendMem(u"z4");
    if (at5) SendMem(u"z5");
}

// The bit layout of TJwwEntAttr::Attr: 1, 2, 4, 8, 16 for z1 ... z5; higher bits are ignored.
void TJGdata::S_Attr(int att) {
    S_Attr((att & 1) != 0, (att & 2) != 0, (att & 4) != 0, (att & 8) != 0, (att & 16) != 0);
}

void TJGdata::S_Attr(int at1, int at2, int at3, int at4, int at5) {
    S_Attr(at1 != 0, at2 != 0, at3 != 0, at4 != 0, at5 != 0);
}
