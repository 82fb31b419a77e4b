// Unit1.h - the main window TForm1 of the Win32 front end.
//
// TForm1 lays out the memo, the splitter, the grid and the button panel as plain Win32
// child windows, draws what the toolkit-free FormFlow gives it and forwards its show,
// button and close events there; the flow reads the exchange file beside the program, has
// the summary shown and writes "hq" back on OK. Keys work as in a dialog: the program's message
// loop hands every message to preTranslateMessage first.
#pragma once

#include <windows.h>  // HWND, MSG

#include <memory>  // the grid
#include <string>  // the program file name
#include <vector>  // the screens' work areas

#include "form_flow.h"  // FormFlow, FormView
#include "text_grid.h"  // TextGrid

class TForm1 : private tovrek::FormView, public tovrek::FormFlow {
public:
    static constexpr const wchar_t* kClassName = L"TovrekForm1";

    // Control identifiers: OK and Cancel carry the dialog identifiers, so that Enter and Esc
    // reach them as in any dialog.
    static constexpr int kMemoId = 100;
    static constexpr int kSplitterId = 101;
    static constexpr int kGridId = 102;
    static constexpr int kPanelId = 103;
    static constexpr int kOkId = IDOK;
    static constexpr int kCancelId = IDCANCEL;

    // Registers the window classes of the form and its parts once per program.
    static bool registerClasses(HINSTANCE instance);

    // programFile: the program file's full name; the exchange file and the placement file
    // lie beside it. Tests pass a name in a folder of their own.
    explicit TForm1(std::u16string programFile);
    ~TForm1() override;
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    // Creates the window and its parts, hidden; nothing of the program's own runs yet.
    bool create(HINSTANCE instance);
    HWND Handle() const { return hwnd_; }

    HWND Memo1 = nullptr;
    HWND Splitter1 = nullptr;
    std::unique_ptr<tovrek::win32::TextGrid> StringGrid1;
    HWND Panel1 = nullptr;
    HWND Button1 = nullptr;  // OK, the default button
    HWND Button2 = nullptr;  // Cancel, also Esc and the window's close control

    // The message loop's hook: Esc, Enter, Tab and the Alt mnemonics as in a dialog. True
    // when the message was handled (and must not be dispatched again).
    bool preTranslateMessage(MSG& msg);

private:
    // The messages of the window, of the splitter and of the button panel.
    LRESULT handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleSplitter(HWND splitter, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handlePanel(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);

    void buildParts();
    void buildButtonPanel();
    void layout();
    void focusControl(HWND part);

    // FormView
    int windowLeft() const override;
    int windowTop() const override;
    int windowWidth() const override;
    int windowHeight() const override;
    int memoHeight() const override;
    void setWindowLeft(int left) override;
    void setWindowTop(int top) override;
    void setWindowWidth(int width) override;
    void setWindowHeight(int height) override;
    void setMemoHeight(int height) override;
    std::vector<tovrek::ScreenRect> workAreas() const override;
    void showSummary(const tovrek::Summary& summary) override;
    void closeWindow() override;

    RECT outerRect() const;
    void setOuterRect(const RECT& rect);

    HWND hwnd_ = nullptr;
    HFONT font_ = nullptr;
    HBRUSH background_ = nullptr;
    int memoHeight_;
    bool closing_ = false;
    HWND lastFocus_ = nullptr;  // given back when the window is activated again
    int dragOffset_ = -1;       // splitter drag: cursor distance from the memo's bottom
};

extern TForm1* Form1;  // the program's one main window, set by the program entry
