// window_procedure.h - the one window procedure that hands a window's messages to the C++
// object that owns it.
//
// The object is passed as the creation parameter (the last argument of CreateWindowExW) and
// kept in the window's user data from WM_NCCREATE until WM_NCDESTROY; messages before and
// after that go to the default procedure. The owner's handler sees WM_NCCREATE and
// WM_NCDESTROY too, so it can take or forget the window's handle there.
#pragma once

#include <windows.h>  // HWND, messages, window long pointers

namespace tovrek::win32 {

template <class Owner, LRESULT (Owner::*Handler)(HWND, UINT, WPARAM, LPARAM)>
LRESULT CALLBACK windowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (owner == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    return (owner->*Handler)(hwnd, message, wParam, lParam);
}

}  // namespace tovrek::win32
