// scroll_request.h - where a scroll bar's request (WM_VSCROLL, WM_HSCROLL) moves its box,
// shared by the memo and the grid.
#pragma once

#include <windows.h>  // SCROLLINFO, SB_ requests

#include <algorithm>  // std::max
#include <optional>   // requests that move nothing

namespace tovrek::win32 {

// The new position for the request, from the bar's current state (read with SIF_ALL): an
// arrow moves one line of lineSize units, the track one page; nothing for requests that move
// nothing (SB_ENDSCROLL). The caller clamps the result to its range.
inline std::optional<long long> scrollRequestPosition(const SCROLLINFO& info, int request,
                                                      long long lineSize) {
    const long long pos = info.nPos;
    const long long page = std::max(1, static_cast<int>(info.nPage));
    switch (request) {
        case SB_LINEUP:
            return pos - lineSize;
        case SB_LINEDOWN:
            return pos + lineSize;
        case SB_PAGEUP:
            return pos - page;
        case SB_PAGEDOWN:
            return pos + page;
        case SB_TOP:
            return info.nMin;
        case SB_BOTTOM:
            return info.nMax;
        case SB_THUMBTRACK:  // live while the scroll box is dragged
        case SB_THUMBPOSITION:
            return info.nTrackPos;
        default:
            return std::nullopt;
    }
}

}  // namespace tovrek::win32
