// The exchange data's life cycle, defaults and the small number mappings.

#include <limits>  // the largest Integer for the unbounded mappings

#include "JwwGaibu.h"
#include "MyFunc.h"
#include "entity_kinds.h"  // the entity tables
#include "table_growth.h"
#include "tovrek_host_colours.h"  // ColToRGB
#include "value_limits.h"         // kTextTypes

namespace {

constexpr int kLayerGroups = 16;
constexpr int kLayers = 256;
constexpr int kIndicatedPoints = 100;

// value + offset for the mappings that have no upper limit. Past the largest Integer the
// result stays there: wrapping round would turn a huge caller number into a negative one
// (and overflowing a signed integer is undefined).
int addUnbounded(int value, int offset) {
    return value > std::numeric_limits<int>::max() - offset ? std::numeric_limits<int>::max()
                                                            : value + offset;
}

template <class T>
void release(std::vector<T>& table) {
    std::vector<T>().swap(table);
}

template <class T>
void resetTable(int& count, std::vector<T>& table) {
    count = 0;
    release(table);
}

}  // namespace

TJGdata::TJGdata() {
    DataInit();
}

TJGdata::~TJGdata() {
    DataFree();
}

void TJGdata::DataInit() {
    MojiCode = false;
    Jikukaku = 0.0;
    ZumenFile.clear();
    LGrpScale.fill(1.0);
    ZumenXsize = 1189.0;
    ZumenYsize = 841.0;
    for (int n = 1; n <= jwwgaibu::kTextTypes; ++n) Mojisyu[n] = TJwwTextType{3.0, 3.0, 0.0, 2};

    Zusun = false;
    AreaX1 = AreaY1 = AreaX2 = AreaY2 = 0.0;
    CurLGrp = 0;
    CurLay = 0;
    CurCol = 1;
    CurLtp = 1;
    CurWid = 0;
    CurMjs = 1;
    CurMjsW = 2.0;
    CurMjsH = 2.0;
    CurMjsD = 0.0;
    CurMjsC = 1;
    CurFont.clear();

    LGrpStat.assign(kLayerGroups, 0);
    LGrpName.assign(kLayerGroups, std::u16string());
    LayStat.assign(kLayers, 0);
    LayName.assign(kLayers, std::u16string());
    IPoints.assign(kIndicatedPoints, TJwwIndPoint{});
    IPointN = 0;
    WidF = false;

    // The force flags and working attributes start as S_Init leaves them; the reader's
    // one-shot values and curve state, which S_Init keeps, start empty.
    S_Init();
    w_IPNo = 0;
    w_Attr = 0;
    w_CrvNo = 0;
    w_CrvFl = false;
    w_DimFl = false;

    EntSunLine = TJwwEntLine{};
    EntSunLine.att.Col = 1;
    EntSunLine.att.Ltp = 1;
    EntSunLine.x2 = 1.0;

    resetTable(EntN, EntNo);
    jwwgaibu::forEachKind([this](auto kind) { resetTable(kind.count(*this), kind.table(*this)); });
    resetTable(t_MemN, t_Mem);
    resetTable(t_PLineN, t_PLine);

    aCol = 0;
    aSCol = 0;
}

void TJGdata::DataFree() {
    release(LGrpStat);
    release(LGrpName);
    release(LayStat);
    release(LayName);
    release(IPoints);
    release(EntNo);
    jwwgaibu::forEachKind([this](auto kind) { release(kind.table(*this)); });
    release(t_Mem);
    release(t_PLine);
}

void TJGdata::CopyEntAttr(TJwwEntAttr& a1, const TJwwEntAttr& a2) {
    a1 = a2;
}

void TJGdata::AddEntNo(int kind, int index) {
    TJwwEntNo& entry = jwwgaibu::growTable(EntNo, EntN);
    entry.yn = kind;
    entry.no = index;
}

void TJGdata::GetWorkAttr(TJwwEntAttr& att) {
    att.IPNo = w_IPNo;
    att.LGrp = w_LGrp;
    att.Lay = w_Lay;
    att.Col = w_Col;
    att.Ltp = w_Ltp;
    att.Wid = w_Wid;
    att.Attr = w_Attr;
}

int TJGdata::ConvCol(int col) {
    if (col <= 0) return CurCol;
    if (col <= 9) return col;
    return addUnbounded(col, 91);  // 10 -> 101 ... 25 -> 116, unbounded above
}

int TJGdata::ConvLtp(int ltp) {
    if (ltp <= 0) return CurLtp;
    if (ltp <= 9) return ltp;
    if (ltp <= 18) return ltp + 1;
    return addUnbounded(ltp, 12);
}

int TJGdata::ColToRGB(int col) {
    const tovrek::HostColour* c = tovrek::hostColour(col);
    return c ? RGBValue(c->r, c->g, c->b) : 0;
}
