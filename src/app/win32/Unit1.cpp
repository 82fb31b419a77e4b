// The Win32 main window: its parts, its keys and the geometry it gives the window flow.

#include "Unit1.h"

#include <windowsx.h>  // GET_Y_LPARAM

#include <algorithm>  // std::max, std::clamp
#include <string>     // captions
#include <utility>    // std::move

#include "MyFunc.h"            // UserDecimalSeparator
#include "form_layout.h"       // texts and sizes, the grid's column widths
#include "memo_box.h"          // MemoBox
#include "summary.h"           // kGridColumnCount, kGridRowCount
#include "wide_text.h"         // toWide
#include "window_procedure.h"  // windowProcedure

TForm1* Form1 = nullptr;

namespace {

using tovrek::win32::MemoBox;
using tovrek::win32::TextGrid;
using tovrek::win32::toWide;
using tovrek::win32::windowProcedure;

constexpr const wchar_t* kSplitterClass = L"TovrekSplitter";
constexpr const wchar_t* kPanelClass = L"TovrekPanel";
constexpr int kSplitterMinSize = 30;  // dragging keeps memo and grid at least this high
constexpr int kDesignClientWidth = 464;
constexpr int kDesignClientHeight = 337;
constexpr DWORD kFormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

HBRUSH moneyGreenBrush() {
    using namespace tovrek::form;
    return CreateSolidBrush(RGB(kBackgroundRed, kBackgroundGreen, kBackgroundBlue));
}

HFONT formFont() {
    using namespace tovrek::form;
    const std::wstring family = toWide(kFontFamily);
    // A negative height asks for the character height (without internal leading), as the
    // layout gives it; Japanese glyphs come through the system's font linking.
    return CreateFontW(-kFontPixelHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_SWISS, family.c_str());
}

HMENU controlId(int id) {
    return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id));
}

// The workspace coordinates of a window placement measured from the work area; screen
// coordinates from the monitor. They differ when the task bar is at the top or the left.
POINT workspaceOffset(HWND hwnd) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &info)) return {0, 0};
    return {info.rcWork.left - info.rcMonitor.left, info.rcWork.top - info.rcMonitor.top};
}

}  // namespace

bool TForm1::registerClasses(HINSTANCE instance) {
    const auto registerOne = [instance](const wchar_t* name, WNDPROC proc, LPCWSTR cursor,
                                        HICON icon) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = proc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursorW(nullptr, cursor);
        wc.hIcon = icon;
        wc.lpszClassName = name;
        return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    };
    // The program's icon is resource 1 (absent in test programs: then the system's).
    HICON icon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    if (icon == nullptr) icon = LoadIconW(nullptr, IDI_APPLICATION);
    return registerOne(kClassName, &windowProcedure<TForm1, &TForm1::handle>, IDC_ARROW, icon) &&
           registerOne(kSplitterClass, &windowProcedure<TForm1, &TForm1::handleSplitter>,
                       IDC_SIZENS, nullptr) &&
           registerOne(kPanelClass, &windowProcedure<TForm1, &TForm1::handlePanel>, IDC_ARROW,
                       nullptr) &&
           MemoBox::registerClass(instance) && TextGrid::registerClass(instance);
}

TForm1::TForm1(std::u16string programFile)
    : tovrek::FormFlow(*this, std::move(programFile), UserDecimalSeparator()),
      memoHeight_(tovrek::form::kMemoHeight) {}

TForm1::~TForm1() {
    if (hwnd_ != nullptr) DestroyWindow(hwnd_);
    if (font_ != nullptr) DeleteObject(font_);
    if (background_ != nullptr) DeleteObject(background_);
}

bool TForm1::create(HINSTANCE instance) {
    font_ = formFont();
    background_ = moneyGreenBrush();
    RECT outer{0, 0, kDesignClientWidth, kDesignClientHeight};
    AdjustWindowRectEx(&outer, kFormStyle, FALSE, 0);
    const std::wstring caption = toWide(tovrek::form::kCaption);
    hwnd_ = CreateWindowExW(0, kClassName, caption.c_str(), kFormStyle, CW_USEDEFAULT,
                            CW_USEDEFAULT, outer.right - outer.left, outer.bottom - outer.top,
                            nullptr, nullptr, instance, this);
    return hwnd_ != nullptr;
}

// ---- Parts ----------------------------------------------------------------------------------

void TForm1::buildParts() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    const std::wstring memoText = toWide(tovrek::form::kMemoInitialText);
    // The memo box of our own draws only the rows in view, so a drawing name of any length
    // shows at once. Without ES_AUTOHSCROLL its lines wrap at its width; the horizontal
    // scroll bar is shown all the same (and stays disabled, as wrapped text never needs it).
    Memo1 = CreateWindowExW(WS_EX_CLIENTEDGE, MemoBox::kClassName, memoText.c_str(),
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL, 0, 0, 0,
                            0, hwnd_, controlId(kMemoId), instance, nullptr);

    Splitter1 = CreateWindowExW(0, kSplitterClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, hwnd_,
                                controlId(kSplitterId), instance, this);

    StringGrid1 = std::make_unique<TextGrid>(tovrek::kGridColumnCount, tovrek::kGridRowCount,
                                             /*fixedColumns=*/1, /*fixedRows=*/1);
    StringGrid1->create(hwnd_, kGridId, WS_TABSTOP);
    StringGrid1->setDefaultColumnWidth(tovrek::form::kGridDefaultColumnWidth);
    StringGrid1->setRowHeight(tovrek::form::kGridRowHeight);

    buildButtonPanel();

    for (HWND part : {Memo1, StringGrid1->handle(), Button1, Button2}) {
        SendMessageW(part, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    }
    lastFocus_ = Memo1;
}

void TForm1::buildButtonPanel() {
    using namespace tovrek::form;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    // The panel holds the buttons; as a control parent its buttons join the window's tab
    // order and mnemonics.
    Panel1 = CreateWindowExW(WS_EX_CONTROLPARENT, kPanelClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0,
                             0, hwnd_, controlId(kPanelId), instance, this);
    const std::wstring ok = toWide(kOkCaption);
    const std::wstring cancel = toWide(kCancelCaption);
    Button1 = CreateWindowExW(0, L"BUTTON", ok.c_str(),
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, kOkButton.left,
                              kOkButton.top, kOkButton.width, kOkButton.height, Panel1,
                              controlId(kOkId), instance, nullptr);
    Button2 = CreateWindowExW(
        0, L"BUTTON", cancel.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
        kCancelButton.left, kCancelButton.top, kCancelButton.width, kCancelButton.height, Panel1,
        controlId(kCancelId), instance, nullptr);
}

// The memo, the splitter and the grid stack from the top, the panel sits at the bottom; only
// the grid's height follows the window's.
void TForm1::layout() {
    using namespace tovrek::form;
    if (hwnd_ == nullptr || Memo1 == nullptr) return;
    RECT client;
    GetClientRect(hwnd_, &client);
    const int width = client.right;
    const int height = client.bottom;
    const int memo = memoHeight_;
    const int gridTop = memo + kSplitterHeight;
    const int gridHeight = std::max(0, height - kPanelHeight - gridTop);
    HDWP positions = BeginDeferWindowPos(4);
    const auto place = [&positions](HWND part, int x, int y, int w, int h) {
        if (positions != nullptr) {
            positions =
                DeferWindowPos(positions, part, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
        }
    };
    place(Memo1, 0, 0, width, memo);
    place(Splitter1, 0, memo, width, kSplitterHeight);
    place(StringGrid1->handle(), 0, gridTop, width, gridHeight);
    place(Panel1, 0, height - kPanelHeight, width, kPanelHeight);
    if (positions != nullptr) EndDeferWindowPos(positions);
}

// ---- Events of the window flow --------------------------------------------------------------

void TForm1::closeWindow() {
    if (hwnd_ != nullptr) SendMessageW(hwnd_, WM_CLOSE, 0, 0);
}

bool TForm1::preTranslateMessage(MSG& msg) {
    if (hwnd_ == nullptr || (msg.hwnd != hwnd_ && !IsChild(hwnd_, msg.hwnd))) return false;
    if (msg.message == WM_KEYDOWN) {
        const bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
        const bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
        HWND focus = GetFocus();
        switch (msg.wParam) {
            case VK_ESCAPE:
                // The cancel button's key wherever the focus is.
                Button2Click();
                return true;
            case VK_RETURN:
                // The memo takes Enter as a line break and a focused button presses itself;
                // elsewhere Enter presses the default button.
                if (control || alt || focus == Memo1) break;
                if (focus == Button2) {
                    Button2Click();
                } else {
                    Button1Click();
                }
                return true;
            case VK_TAB:
                // Tab moves on in tab order from every part, the memo included (Ctrl+Tab is
                // left to the memo).
                if (control || alt) break;
                focusControl(
                    GetNextDlgTabItem(hwnd_, focus, (GetKeyState(VK_SHIFT) & 0x8000) != 0));
                return true;
            default:
                break;
        }
    }
    // The Alt mnemonics and everything else, as in a dialog.
    return IsDialogMessageW(hwnd_, &msg) != 0;
}

// Gives the focus to a part; a focused button shows itself as the one Enter presses, and OK
// is the default button again when the focus leaves the buttons.
void TForm1::focusControl(HWND part) {
    if (part == nullptr) return;
    SetFocus(part);
    lastFocus_ = part;
    const bool onCancel = part == Button2;
    SendMessageW(Button1, BM_SETSTYLE, onCancel ? BS_PUSHBUTTON : BS_DEFPUSHBUTTON, TRUE);
    SendMessageW(Button2, BM_SETSTYLE, onCancel ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

// ---- Geometry for the window flow -----------------------------------------------------------

RECT TForm1::outerRect() const {
    RECT rect{};
    if (IsIconic(hwnd_)) {
        // A minimised window keeps the place it returns to: that one is saved, not its icon's
        // (-32000 on Windows). A maximised window gives its current bounds, as any other.
        WINDOWPLACEMENT placement{};
        placement.length = sizeof(placement);
        if (GetWindowPlacement(hwnd_, &placement)) {
            rect = placement.rcNormalPosition;
            const POINT offset = workspaceOffset(hwnd_);
            OffsetRect(&rect, offset.x, offset.y);
            return rect;
        }
    }
    GetWindowRect(hwnd_, &rect);
    return rect;
}

void TForm1::setOuterRect(const RECT& rect) {
    SetWindowPos(hwnd_, nullptr, rect.left, rect.top, rect.right - rect.left,
                 rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

int TForm1::windowLeft() const {
    return outerRect().left;
}
int TForm1::windowTop() const {
    return outerRect().top;
}
int TForm1::windowWidth() const {
    const RECT r = outerRect();
    return r.right - r.left;
}
int TForm1::windowHeight() const {
    const RECT r = outerRect();
    return r.bottom - r.top;
}
int TForm1::memoHeight() const {
    return memoHeight_;
}

void TForm1::setWindowLeft(int left) {
    RECT r = outerRect();
    OffsetRect(&r, left - r.left, 0);
    setOuterRect(r);
}

void TForm1::setWindowTop(int top) {
    RECT r = outerRect();
    OffsetRect(&r, 0, top - r.top);
    setOuterRect(r);
}

void TForm1::setWindowWidth(int width) {
    RECT r = outerRect();
    r.right = r.left + width;
    setOuterRect(r);
}

void TForm1::setWindowHeight(int height) {
    RECT r = outerRect();
    r.bottom = r.top + height;
    setOuterRect(r);
}

void TForm1::setMemoHeight(int height) {
    // A window cannot be less than 0 high; that is the height it then has.
    memoHeight_ = std::max(0, height);
    layout();
}

std::vector<tovrek::ScreenRect> TForm1::workAreas() const {
    std::vector<tovrek::ScreenRect> areas;
    const auto addMonitor = [](HMONITOR monitor, HDC, LPRECT, LPARAM list) -> BOOL {
        MONITORINFO info{};
        info.cbSize = sizeof(info);
        if (GetMonitorInfoW(monitor, &info)) {
            auto& found = *reinterpret_cast<std::vector<tovrek::ScreenRect>*>(list);
            const RECT& r = info.rcWork;
            const tovrek::ScreenRect area{r.left, r.top, r.right - r.left, r.bottom - r.top};
            // The primary monitor first.
            found.insert((info.dwFlags & MONITORINFOF_PRIMARY) != 0 ? found.begin() : found.end(),
                         area);
        }
        return TRUE;
    };
    EnumDisplayMonitors(nullptr, nullptr, addMonitor, reinterpret_cast<LPARAM>(&areas));
    return areas;
}

void TForm1::showSummary(const tovrek::Summary& summary) {
    if (MemoBox* memo = MemoBox::fromHandle(Memo1)) memo->setLines(summary.memoLines);
    SendMessageW(Memo1, EM_SETSEL, 0, 0);
    SendMessageW(Memo1, EM_SCROLLCARET, 0, 0);

    for (int col = 0; col < tovrek::kGridColumnCount; ++col) {
        StringGrid1->setColumnWidth(col,
                                    tovrek::form::kGridColumnWidths[static_cast<std::size_t>(col)]);
    }
    for (std::size_t row = 0; row < summary.gridRows.size(); ++row) {
        for (std::size_t col = 0; col < summary.gridRows[row].size(); ++col) {
            StringGrid1->setCellText(static_cast<int>(col), static_cast<int>(row),
                                     summary.gridRows[row][col]);
        }
    }
}

// ---- Window procedures ----------------------------------------------------------------------

LRESULT TForm1::handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCCREATE:
            hwnd_ = hwnd;
            break;
        case WM_NCDESTROY:
            hwnd_ = nullptr;
            return DefWindowProcW(hwnd, message, wParam, lParam);
        case WM_CREATE:
            buildParts();
            return 0;
        case WM_SHOWWINDOW:
            // The on-show steps run once, as the window first becomes visible.
            if (wParam != FALSE && !shown()) {
                FormShow();
                focusControl(Memo1);
            }
            break;
        case WM_SIZE:
            layout();
            return 0;
        case WM_ERASEBKGND: {
            RECT client;
            GetClientRect(hwnd_, &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client, background_);
            return 1;
        }
        case WM_COMMAND:
            // From the buttons (through the panel) and from the dialog keys Enter and Esc.
            if (HIWORD(wParam) == BN_CLICKED) {
                if (LOWORD(wParam) == kOkId) Button1Click();
                if (LOWORD(wParam) == kCancelId) Button2Click();
            }
            return 0;
        case DM_GETDEFID:
            return MAKELRESULT(kOkId, DC_HASDEFID);
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focus = GetFocus();
                if (focus != nullptr && IsChild(hwnd_, focus)) lastFocus_ = focus;
            } else if (lastFocus_ != nullptr && IsWindow(lastFocus_)) {
                focusControl(lastFocus_);
            }
            return 0;
        case WM_CLOSE:
            // The close button and Alt+F4 arrive here too, with OKflag clear: as Cancel.
            if (!closing_) {
                closing_ = true;
                FormClose();
                DestroyWindow(hwnd_);
            }
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Dragging the splitter sets the memo's height; the grid takes what is left.
LRESULT TForm1::handleSplitter(HWND splitter, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_LBUTTONDOWN:
            dragOffset_ = GET_Y_LPARAM(lParam);
            SetCapture(splitter);
            return 0;
        case WM_MOUSEMOVE: {
            if (dragOffset_ < 0 || GetCapture() != splitter) return 0;
            POINT cursor{0, GET_Y_LPARAM(lParam)};
            MapWindowPoints(splitter, hwnd_, &cursor, 1);
            RECT client;
            GetClientRect(hwnd_, &client);
            const int room = static_cast<int>(client.bottom) - tovrek::form::kPanelHeight -
                             tovrek::form::kSplitterHeight - kSplitterMinSize;
            const int memo = std::clamp(static_cast<int>(cursor.y) - dragOffset_, kSplitterMinSize,
                                        std::max(kSplitterMinSize, room));
            if (memo != memoHeight_) {
                memoHeight_ = memo;
                layout();
                UpdateWindow(hwnd_);
            }
            return 0;
        }
        case WM_LBUTTONUP:
            if (GetCapture() == splitter) ReleaseCapture();
            dragOffset_ = -1;
            return 0;
        case WM_CAPTURECHANGED:
            dragOffset_ = -1;
            return 0;
        case WM_ERASEBKGND: {
            RECT rect;
            GetClientRect(splitter, &rect);
            FillRect(reinterpret_cast<HDC>(wParam), &rect, background_);
            return 1;
        }
        default:
            return DefWindowProcW(splitter, message, wParam, lParam);
    }
}

// The buttons report to the panel; the window acts on them.
LRESULT TForm1::handlePanel(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            return hwnd_ != nullptr ? SendMessageW(hwnd_, message, wParam, lParam) : 0;
        case WM_CTLCOLORBTN:
            return reinterpret_cast<LRESULT>(background_);
        case WM_ERASEBKGND: {
            RECT rect;
            GetClientRect(panel, &rect);
            FillRect(reinterpret_cast<HDC>(wParam), &rect, background_);
            DrawEdge(reinterpret_cast<HDC>(wParam), &rect, BDR_RAISEDINNER, BF_RECT);
            return 1;
        }
        default:
            return DefWindowProcW(panel, message, wParam, lParam);
    }
}
