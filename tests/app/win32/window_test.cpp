// The Win32 main window driven through its messages: layout, summary, placement, splitter
// and the dialog keys. Runs under Wine on an X server of its own.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Unit1.h"
#include "form_layout.h"
#include "memo_box.h"
#include "placement_file.h"
#include "summary.h"
#include "test_util.h"
#include "window_placement_cases.h"

namespace {

namespace fs = std::filesystem;
using testutil::fromUtf8;
using testutil::toUtf8;

// The buffer has one unit more than the reported length because GetWindowTextW counts the
// terminator in the size it is given. The second resize cuts the string to the units really
// copied, which drops the terminator and any excess in the reported length.
std::wstring windowText(HWND hwnd) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

// wchar_t is 16 bits wide on Windows, so copying unit by unit keeps surrogate pairs intact.
std::u16string u16(const std::wstring& s) {
    return std::u16string(s.begin(), s.end());
}

// A part's rectangle in its parent's client coordinates.
RECT rectInParent(HWND part) {
    // GetWindowRect answers in screen coordinates. A RECT is laid out as two POINTs, so mapping 2
    // points from the screen (nullptr) to the parent converts both corners in one call.
    RECT r;
    GetWindowRect(part, &r);
    MapWindowPoints(nullptr, GetParent(part), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Holds a position and a size instead of four edges, so that one comparison checks a part's place
// and a failure reads in the layout's own terms.
struct Box {
    long left, top, width, height;
    bool operator==(const Box&) const = default;
};
Box box(const RECT& r) {
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// GoogleTest finds this operator through Box's namespace and prints the numbers of a failed
// comparison instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "(" << b.left << ", " << b.top << ") " << b.width << " x " << b.height;
}

// Runs the whole form against files in a temporary folder of its own. A test writes the exchange
// and placement files first, then calls open(), drives the window with messages, and reads the
// files back once closed() is true.
class Win32Window : public ::testing::Test {
protected:
    // Has to stay the first member: the paths below are initialised from it in the order of
    // declaration.
    testutil::TempDir temp;
    // The space and the Japanese characters make every path in these tests go through the wide
    // file functions' rules, not just plain ASCII names.
    fs::path folder = temp.path() / fromUtf8("図面 フォルダ");
    // The form is given this path alone, and finds the exchange and placement files beside it.
    fs::path program = folder / "Tovrek.exe";
    fs::path exchange = folder / "JWC_TEMP.TXT";
    fs::path placement = folder / "Tovrek.dat";
    std::unique_ptr<TForm1> form;

    void SetUp() override {
        fs::create_directories(folder);
        ASSERT_TRUE(TForm1::registerClasses(GetModuleHandleW(nullptr)));
    }

    void TearDown() override { form.reset(); }

    // The files must be written before this call, since the window shows their contents as soon as
    // it is open. A failed ASSERT_TRUE leaves open() but not the test that called it.
    void open() {
        form = std::make_unique<TForm1>(program.u16string());
        ASSERT_TRUE(form->create(GetModuleHandleW(nullptr)));
        ShowWindow(form->Handle(), SW_SHOWNORMAL);
        pump();
    }

    // Delivers what is queued, through the window's hook as the program's loop does.
    void pump() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // A closing window may post WM_QUIT. Dropping it keeps the loop going until the queue
            // is empty, and keeps it from reaching a window opened later in the same thread.
            if (msg.message == WM_QUIT) continue;
            // True means that the form has dealt with the message itself; dispatching it as well
            // would make one key act twice.
            if (form && form->preTranslateMessage(msg)) continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }

    // A key as the message loop would see it, sent to the part that has the focus.
    void press(UINT message, WPARAM key) {
        // The message is built by hand and does not pass through the queue. It is still offered to
        // preTranslateMessage first, because that is where the dialog keys are handled. If
        // TranslateMessage posts a character for it, the pump() at the end delivers that.
        MSG msg{};
        msg.hwnd = GetFocus();
        msg.message = message;
        msg.wParam = key;
        msg.lParam = message == WM_SYSCHAR ? (1 << 29) : 0;  // the Alt key is down
        if (!form->preTranslateMessage(msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        pump();
    }

    // The TForm1 object outlives its window: Handle() becomes null on closing, while members such
    // as OKflag can still be read until form is reset.
    bool closed() const { return form->Handle() == nullptr; }

    RECT client() const {
        RECT r;
        GetClientRect(form->Handle(), &r);
        return r;
    }

    void writeExchangeFile() {
        // The name is in Shift_JIS and reads 図面.jww in the memo. The hp3ln line fills row 3 of the
        // grid with 12.5, -3 and the status "ln".
        testutil::writeBytes(exchange, "file=C:\\JWW\\\x90\x7D\x96\xCA.jww\r\nhp3ln 12.5 -3\r\n");
    }
};

TEST_F(Win32Window, OpensWithTheDefaultsAndTheLayoutSizes) {
    writeExchangeFile();
    open();
    EXPECT_EQ(u16(windowText(form->Handle())), tovrek::form::kCaption);
    EXPECT_EQ(u16(windowText(form->Button1)), tovrek::form::kOkCaption);
    EXPECT_EQ(u16(windowText(form->Button2)), tovrek::form::kCancelCaption);

    RECT outer;
    GetWindowRect(form->Handle(), &outer);
    // There is no placement file in this test, so these are the built-in position and size.
    EXPECT_EQ(box(outer), (Box{50, 50, 320, 240}));

    const RECT c = client();
    const long width = c.right;
    const long height = c.bottom;
    // The parts stack without gaps: the memo's 161 and the splitter's 3 pixels put the grid at
    // 164, the panel keeps 41 at the bottom, and the grid gets what is left.
    EXPECT_EQ(box(rectInParent(form->Memo1)), (Box{0, 0, width, 161}));
    EXPECT_EQ(box(rectInParent(form->Splitter1)), (Box{0, 161, width, 3}));
    // The outer height of 240 leaves 240 - 41 - 164 = 35 pixels before the frame and caption are
    // taken off, so the remainder can fall below zero. The expected height is then 0.
    EXPECT_EQ(box(rectInParent(form->StringGrid1->handle())),
              (Box{0, 164, width, std::max(0L, height - 41 - 164)}));
    EXPECT_EQ(box(rectInParent(form->Panel1)), (Box{0, height - 41, width, 41}));
    EXPECT_EQ(box(rectInParent(form->Button1)), (Box{4, 4, 85, 35}));
    EXPECT_EQ(box(rectInParent(form->Button2)), (Box{100, 4, 130, 35}));
    EXPECT_EQ(GetFocus(), form->Memo1);
}

TEST_F(Win32Window, ShowsTheSummary) {
    writeExchangeFile();
    open();
    const std::u16string memo = u16(windowText(form->Memo1));
    std::vector<std::u16string> lines;
    std::size_t start = 0;
    // Splits at each CR LF. The text does not end with a line end, so the last line is added after
    // the loop: 338 line ends make 339 lines.
    for (std::size_t end; (end = memo.find(u"\r\n", start)) != std::u16string::npos;
         start = end + 2) {
        lines.push_back(memo.substr(start, end - start));
    }
    lines.push_back(memo.substr(start));
    ASSERT_EQ(lines.size(), 339u);
    EXPECT_EQ(toUtf8(lines[0]), "図面ファイル名：C:\\JWW\\図面.jww");
    EXPECT_EQ(toUtf8(lines[338]), "　　円環ソリッド２数：0");

    const auto& grid = *form->StringGrid1;
    EXPECT_EQ(grid.columnCount(), 5);
    EXPECT_EQ(grid.rowCount(), 100);
    const int widths[] = {24, 64, 100, 100, 100};
    for (int col = 0; col < 5; ++col) EXPECT_EQ(grid.columnWidth(col), widths[col]) << col;
    EXPECT_EQ(toUtf8(grid.cellText(0, 0)), "No");
    EXPECT_EQ(toUtf8(grid.cellText(4, 0)), "指示状態");
    // Row 3 because the exchange file names point 3. cellText takes the column first, then the
    // row.
    const char* row3[] = {"3", "○", "12.5", "-3", "ln"};
    for (int col = 0; col < 5; ++col) EXPECT_EQ(toUtf8(grid.cellText(col, 3)), row3[col]) << col;
    EXPECT_EQ(toUtf8(grid.cellText(0, 99)), "99");
}

TEST_F(Win32Window, LongMemoLinesWrap) {
    open();
    // A wrapping box shows more lines than the text has line ends once it is narrower than
    // its longest line.
    SetWindowPos(form->Handle(), nullptr, 0, 0, 200, 400, SWP_NOMOVE | SWP_NOZORDER);
    pump();
    // The count is of rows on display, so it goes past the 339 lines of the text as soon as one of
    // them wraps.
    const auto lines = SendMessageW(form->Memo1, EM_GETLINECOUNT, 0, 0);
    EXPECT_GT(lines, 339);
}

TEST_F(Win32Window, ResizingChangesOnlyTheGrid) {
    open();
    // The widths follow the client area for all three parts, but the memo keeps its 161 pixels of
    // height and the panel its 41. The grid alone takes up the change in height.
    SetWindowPos(form->Handle(), nullptr, 0, 0, 600, 500, SWP_NOMOVE | SWP_NOZORDER);
    pump();
    const RECT c = client();
    EXPECT_EQ(box(rectInParent(form->Memo1)), (Box{0, 0, c.right, 161}));
    EXPECT_EQ(box(rectInParent(form->StringGrid1->handle())),
              (Box{0, 164, c.right, c.bottom - 41 - 164}));
    EXPECT_EQ(box(rectInParent(form->Panel1)), (Box{0, c.bottom - 41, c.right, 41}));
}

TEST_F(Win32Window, RestoresAndSavesThePlacement) {
    // After the byte order mark come left, top, width, height and the memo's height, one to a
    // line.
    testutil::writeBytes(placement,
                         "\xEF\xBB\xBF"
                         "120\r\n90\r\n640\r\n480\r\n200\r\n");
    open();
    RECT outer;
    GetWindowRect(form->Handle(), &outer);
    EXPECT_EQ(box(outer), (Box{120, 90, 640, 480}));
    EXPECT_EQ(box(rectInParent(form->Memo1)).height, 200);
    // Esc ends the window as Cancel does, and the placement is saved then too. Nothing was moved,
    // so the file must come back byte for byte.
    press(WM_KEYDOWN, VK_ESCAPE);
    ASSERT_TRUE(closed());
    EXPECT_EQ(testutil::readBytes(placement),
              "\xEF\xBB\xBF"
              "120\r\n90\r\n640\r\n480\r\n200\r\n");
}

TEST_F(Win32Window, EnterInTheMemoBreaksTheLine) {
    writeExchangeFile();
    open();
    // The memo has the focus after open() and its caret is at the start, so the line break goes in
    // front of the first line. The nine units compared are CR, LF and the seven characters of
    // 図面ファイル名.
    press(WM_KEYDOWN, VK_RETURN);
    ASSERT_FALSE(closed());
    EXPECT_EQ(toUtf8(u16(windowText(form->Memo1)).substr(0, 9)), "\r\n図面ファイル名");
}

// A drawing name of a megabyte: the memo holds it whole, a paint draws only what is in view
// and the window answers at once.
TEST_F(Win32Window, ADrawingNameOfAMegabyte) {
    // One round adds 8 bytes, four for the two Japanese characters and four for the letters. The
    // loop therefore stops at exactly 1048576 bytes, after 131072 rounds.
    std::string name;
    while (name.size() < 1024 * 1024)
        name +=
            "\x90\x7D\x96\xCA"
            "abcd";  // 図面abcd
    testutil::writeBytes(exchange, "file=" + name + "\r\nhp3ln 12.5 -3\r\n");
    const std::string before = testutil::readBytes(exchange);
    open();

    std::u16string expected = u"図面ファイル名：";
    // The same 131072 rounds come to 6 UTF-16 units each in the memo, 786432 in all, behind the 8
    // units of the label.
    for (std::size_t i = 0; i < name.size() / 8; ++i) expected += u"図面abcd";
    const std::u16string memo = u16(windowText(form->Memo1));
    ASSERT_GT(memo.size(), expected.size());
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both huge strings on failure. The
    // two extra units are the CR LF that must follow the name.
    EXPECT_TRUE(memo.compare(0, expected.size() + 2, expected + u"\r\n") == 0);
    EXPECT_GT(SendMessageW(form->Memo1, EM_GETLINECOUNT, 0, 0), 10000);

    // From here on this name hides the box() helper above. The pointer is used only before the
    // window closes, as the memo goes with it.
    const auto* box = tovrek::win32::MemoBox::fromHandle(form->Memo1);
    ASSERT_NE(box, nullptr);
    // RDW_UPDATENOW makes the paint happen inside the call, so the count read next belongs to this
    // paint and not to an earlier one.
    const auto paintedAfterShowing = [&] {
        RedrawWindow(form->Memo1, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        return box->lastPaintedUnits();
    };
    EXPECT_GT(paintedAfterShowing(), 0u);
    // The memo holds over 786000 units. A count below 10000 shows that the paint drew the rows in
    // view and did not run through the whole text.
    EXPECT_LT(paintedAfterShowing(), 10000u);
    // The middle of the name, scrolled into view.
    const auto middle = static_cast<LPARAM>(expected.size() / 2);
    // EM_SETSEL moves the caret to (8 + 786432) / 2 = 393220 but leaves the view where it is, so
    // EM_SCROLLCARET has to follow before the middle is painted.
    SendMessageW(form->Memo1, EM_SETSEL, middle, middle);
    SendMessageW(form->Memo1, EM_SCROLLCARET, 0, 0);
    EXPECT_GT(SendMessageW(form->Memo1, EM_GETFIRSTVISIBLELINE, 0, 0), 1000);
    EXPECT_GT(paintedAfterShowing(), 0u);
    EXPECT_LT(paintedAfterShowing(), 10000u);

    // Cancel must leave the exchange file as it was, however long its lines are.
    SendMessageW(form->Button2, BM_CLICK, 0, 0);
    pump();
    ASSERT_TRUE(closed());
    EXPECT_EQ(testutil::readBytes(exchange), before);
}

// The table every front end passes (on an X server of 1280 x 1024, run_with_display.sh).
TEST_F(Win32Window, PlacementAsEveryFrontEndRestoresIt) {
    const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    // The expected places in the table hold for this screen size alone, so the test stops here on
    // any other instead of failing case by case.
    ASSERT_EQ(box(screen), (Box{0, 0, testcases::kTestScreenWidth, testcases::kTestScreenHeight}));
    for (const auto& c : testcases::kWindowPlacementCases) {
        SCOPED_TRACE(c.name);
        // Closing the window saves a placement, so the file of the previous case has to go first.
        // A case with an empty file text then really starts without one.
        fs::remove(placement);
        if (!c.file.empty()) testutil::writeBytes(placement, c.file);
        open();
        RECT outer;
        GetWindowRect(form->Handle(), &outer);
        EXPECT_EQ(outer.left, c.outer.left);
        EXPECT_EQ(outer.top, c.outer.top);
        // A window asked to be larger than the screen is cut down to about the screen plus its
        // frame. The frame's thickness varies, so these cases check a range while the others check
        // exact sizes.
        if (c.sizeLimited) {
            EXPECT_GE(box(outer).width, testcases::kTestScreenWidth);
            EXPECT_LE(box(outer).width, testcases::kTestScreenWidth + testcases::kLargestFrame);
            EXPECT_GE(box(outer).height, testcases::kTestScreenHeight);
            EXPECT_LE(box(outer).height, testcases::kTestScreenHeight + testcases::kLargestFrame);
        } else {
            EXPECT_EQ(box(outer).width, c.outer.width);
            EXPECT_EQ(box(outer).height, c.outer.height);
        }
        SendMessageW(form->Handle(), WM_CLOSE, 0, 0);
        pump();
        ASSERT_TRUE(closed());
        const auto saved = tovrek::readPlacementFile(placement.u16string());
        ASSERT_TRUE(saved);
        // What is saved is the place the window really got, after any limit, and not the numbers
        // read from the file. The rectangle was read before closing for this reason.
        EXPECT_EQ(*saved, (tovrek::PlacementItems{outer.left, outer.top, box(outer).width,
                                                  box(outer).height, c.memo}));
        form.reset();
    }
}

TEST_F(Win32Window, MinimisedSavesThePlaceItReturnsToMaximisedItsBounds) {
    // Not the place of the minimised window (its icon, or -32000 on Windows): the next run
    // would open there. A maximised window saves the bounds it has.
    for (const int state : {SW_MINIMIZE, SW_MAXIMIZE}) {
        SCOPED_TRACE(state == SW_MINIMIZE ? "minimised" : "maximised");
        testutil::writeBytes(placement,
                             "\xEF\xBB\xBF"
                             "120\r\n90\r\n640\r\n480\r\n200\r\n");
        open();
        ShowWindow(form->Handle(), state);
        pump();
        RECT bounds;
        // Has to be read before WM_CLOSE, since afterwards there is no window left to ask.
        GetWindowRect(form->Handle(), &bounds);
        SendMessageW(form->Handle(), WM_CLOSE, 0, 0);
        pump();
        ASSERT_TRUE(closed());
        // For the minimised window the expected box is the one from the file, which it would
        // return to. For the maximised one it is the rectangle just read.
        const Box b = state == SW_MINIMIZE ? Box{120, 90, 640, 480} : box(bounds);
        if (state == SW_MAXIMIZE) {
            // Makes sure that the window did grow. Otherwise the check below would pass with the
            // plain restored size.
            EXPECT_GT(b.width, 640);
        }
        EXPECT_EQ(testutil::readBytes(placement), "\xEF\xBB\xBF" + std::to_string(b.left) + "\r\n" +
                                                      std::to_string(b.top) + "\r\n" +
                                                      std::to_string(b.width) + "\r\n" +
                                                      std::to_string(b.height) + "\r\n200\r\n");
        form.reset();
    }
}

TEST_F(Win32Window, DraggingTheSplitterSetsTheMemoHeight) {
    // This file has no byte order mark and no fifth number. It is read all the same, and the memo
    // keeps its default height of 161.
    testutil::writeBytes(placement, "50\r\n50\r\n400\r\n500\r\n");
    open();
    HWND splitter = form->Splitter1;
    // The positions are in the splitter's own coordinates. Pressing at y = 1 and moving to y = 41
    // is a drag of 40 pixels down: the memo goes from 161 to 201, and the grid starts 3 pixels
    // below that, at 204.
    SendMessageW(splitter, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 1));
    SendMessageW(splitter, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, 41));
    SendMessageW(splitter, WM_LBUTTONUP, 0, MAKELPARAM(5, 41));
    pump();
    EXPECT_EQ(box(rectInParent(form->Memo1)).height, 201);
    EXPECT_EQ(box(rectInParent(splitter)).top, 201);
    EXPECT_EQ(box(rectInParent(form->StringGrid1->handle())).top, 204);

    // Dragging far up stops at the smallest memo.
    SendMessageW(splitter, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 1));
    // Mouse positions travel as 16-bit words, so the negative y is cast to WORD and is read back
    // as -400. The full drag of 401 pixels would take the height of 201 below zero; it stops at
    // 30.
    SendMessageW(splitter, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, static_cast<WORD>(-400)));
    SendMessageW(splitter, WM_LBUTTONUP, 0, 0);
    pump();
    EXPECT_EQ(box(rectInParent(form->Memo1)).height, 30);

    // Alt+N closes the window as Cancel does. The new memo height is saved as the fifth number
    // although the file had four when it was read.
    press(WM_SYSCHAR, 'n');
    ASSERT_TRUE(closed());
    EXPECT_EQ(testutil::readBytes(placement),
              "\xEF\xBB\xBF"
              "50\r\n50\r\n400\r\n500\r\n30\r\n");
}

// Which way of pressing a key ends the window, and whether the exchange file was answered.
struct KeyCase {
    const char* name;
    // The memo has the focus at first, and one Tab takes it to the grid.
    bool focusGridFirst;
    UINT message;
    WPARAM key;
    // Whether the key alone ends the window. If it does not, the test closes it afterwards.
    bool closes;
    // Whether OKflag is set and the exchange file has been replaced by the answer "hq". If not,
    // the file must be unchanged.
    bool answered;
};

TEST_F(Win32Window, DialogKeys) {
    const KeyCase cases[] = {
        {"Alt+Y", false, WM_SYSCHAR, 'y', true, true},
        {"Alt+N", false, WM_SYSCHAR, 'n', true, false},
        {"Esc in the memo", false, WM_KEYDOWN, VK_ESCAPE, true, false},
        {"Esc in the grid", true, WM_KEYDOWN, VK_ESCAPE, true, false},
        {"Enter in the memo is a line break", false, WM_KEYDOWN, VK_RETURN, false, false},
        {"Enter in the grid presses OK", true, WM_KEYDOWN, VK_RETURN, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each case, because an answered one leaves just "hq" in the file.
        writeExchangeFile();
        const std::string before = testutil::readBytes(exchange);
        open();
        if (c.focusGridFirst) {
            press(WM_KEYDOWN, VK_TAB);
            ASSERT_EQ(GetFocus(), form->StringGrid1->handle());
        }
        press(c.message, c.key);
        EXPECT_EQ(closed(), c.closes);
        // Enter in the memo leaves the window open. Closing it here lets the checks below run for
        // that case too, and they expect no answer.
        if (!closed()) {
            SendMessageW(form->Handle(), WM_CLOSE, 0, 0);  // the close button: as Cancel
            pump();
            ASSERT_TRUE(closed());
        }
        // Read after the window has gone but before form.reset(), which destroys the object that
        // holds the flag.
        EXPECT_EQ(form->OKflag, c.answered);
        EXPECT_EQ(testutil::readBytes(exchange), c.answered ? "hq\r\n" : before);
        form.reset();
    }
}

TEST_F(Win32Window, TabOrderAndEnterOnCancel) {
    writeExchangeFile();
    const std::string before = testutil::readBytes(exchange);
    open();
    // Tab starts from the memo, so the grid comes first and the memo fourth. The list goes round
    // once and then on to Cancel, which shows that the order wraps and leaves Cancel focused for
    // the Enter below.
    const HWND order[] = {form->StringGrid1->handle(), form->Button1, form->Button2, form->Memo1,
                          form->StringGrid1->handle(), form->Button1, form->Button2};
    for (HWND expected : order) {
        press(WM_KEYDOWN, VK_TAB);
        ASSERT_EQ(GetFocus(), expected);
    }
    press(WM_KEYDOWN, VK_RETURN);  // the focused Cancel button presses itself
    ASSERT_TRUE(closed());
    EXPECT_FALSE(form->OKflag);
    EXPECT_EQ(testutil::readBytes(exchange), before);
}

// ---- The memo box on its own ------------------------------------------------------------

using tovrek::win32::MemoBox;

// Tests the memo box without the form, as the child of a plain static window. Most tests send it
// messages directly, so no dialog key handling comes between; KeysThroughTheMessageLoop posts its
// keys through a loop instead.
class MemoBoxTest : public ::testing::Test {
protected:
    HWND parent = nullptr;
    HWND memo = nullptr;

    void SetUp() override {
        // Called again before each test, so it has to return true on repeated calls in one process
        // as well.
        ASSERT_TRUE(MemoBox::registerClass(GetModuleHandleW(nullptr)));
        parent = CreateWindowExW(0, L"STATIC", L"memo test", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 600,
                                 400, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(parent, nullptr);
        // The window name becomes the box's first text. No ES_AUTOHSCROLL is given, so long lines
        // wrap.
        memo = CreateWindowExW(WS_EX_CLIENTEDGE, MemoBox::kClassName, L"Memo1",
                               WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL, 0, 0,
                               300, 150, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(memo, nullptr);
        SetFocus(memo);
    }

    // The keyboard state belongs to the thread and outlives the window. Releasing the modifiers
    // here keeps a test that stopped halfway from leaving Shift down for the next. Destroying the
    // parent takes the memo with it.
    void TearDown() override {
        setKey(VK_SHIFT, false);
        setKey(VK_CONTROL, false);
        setKey(VK_MENU, false);
        if (parent != nullptr) DestroyWindow(parent);
    }

    // Changes the thread's own table of keys, which GetKeyState reads, and sends no message. The
    // high bit, 0x80, marks a key as down.
    void setKey(int key, bool down) {
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[key] = down ? 0x80 : 0;
        SetKeyboardState(keys);
    }

    // Sends the characters without the key messages before them. Control characters stand for what
    // the keys would type: "\r" for Enter, "\b" for Backspace, "\x01" for Ctrl+A.
    void type(std::u16string_view text) {
        for (char16_t unit : text) SendMessageW(memo, WM_CHAR, unit, 0);
    }
    // Goes straight to the window procedure without TranslateMessage, so no WM_CHAR follows. It
    // suits keys that act on WM_KEYDOWN, such as the arrows.
    void key(WPARAM vk) { SendMessageW(memo, WM_KEYDOWN, vk, 0); }
    void setText(const wchar_t* text) {
        SendMessageW(memo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    }

    std::string text() const { return toUtf8(u16(windowText(memo))); }
    // Start and end are in UTF-16 units, with a line end counting two. Equal values mean that
    // nothing is selected and give the caret.
    std::pair<DWORD, DWORD> selection() const {
        DWORD start = 0, end = 0;
        SendMessageW(memo, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        return {start, end};
    }
    // Counts rows as displayed, so a wrapped line adds more than one.
    long rows() const { return static_cast<long>(SendMessageW(memo, EM_GETLINECOUNT, 0, 0)); }
    // Measures the stock system font; the tests send no WM_SETFONT and take the box to draw with
    // this one. The old font is put back before the device context is released.
    int lineHeight() const {
        HDC dc = GetDC(memo);
        HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(memo, dc);
        return metrics.tmHeight;
    }

    // Gives an empty string when the clipboard cannot be opened or holds no Unicode text. The
    // handle still belongs to the clipboard, so it is unlocked and not freed, and the text is
    // copied out before CloseClipboard.
    std::string clipboard() const {
        std::u16string text;
        if (OpenClipboard(memo)) {
            if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
                if (const auto* units = static_cast<const char16_t*>(GlobalLock(data))) {
                    text = units;
                    GlobalUnlock(data);
                }
            }
            CloseClipboard();
        }
        return toUtf8(text);
    }
};

TEST_F(MemoBoxTest, StartsWithItsNameAndAsksForTheKeysItTakes) {
    EXPECT_EQ(text(), "Memo1");
    EXPECT_EQ(rows(), 1);
    // Asks as a dialog's message loop does, with the key in wParam and the message itself in
    // lParam, so the box can answer differently for each key.
    const auto code = [this](WPARAM vk) {
        MSG msg{memo, WM_KEYDOWN, vk, 0, 0, {}};
        return SendMessageW(memo, WM_GETDLGCODE, vk, reinterpret_cast<LPARAM>(&msg));
    };
    EXPECT_EQ(code(VK_LEFT) & (DLGC_WANTARROWS | DLGC_WANTCHARS), DLGC_WANTARROWS | DLGC_WANTCHARS);
    EXPECT_NE(code(VK_RETURN) & DLGC_WANTMESSAGE, 0);  // Enter is a line break here
    // Tab and Esc must not be claimed. A claimed Tab would no longer move the focus, and a claimed
    // Esc would no longer close a dialog.
    EXPECT_EQ(code(VK_TAB) & (DLGC_WANTMESSAGE | DLGC_WANTTAB | DLGC_WANTALLKEYS), 0);
    EXPECT_EQ(code(VK_ESCAPE) & (DLGC_WANTMESSAGE | DLGC_WANTALLKEYS), 0);
}

TEST_F(MemoBoxTest, TypingEnterAndBackspace) {
    setText(L"");
    type(u"ab\rc\U00020BB7");  // a character beyond the BMP comes as two messages
    EXPECT_EQ(text(), "ab\r\nc\U00020BB7");
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(selection(), (std::pair<DWORD, DWORD>{7, 7}));  // CR LF counts two, the pair too
    // One Backspace takes both halves of the pair. The next two take the "c" and then CR and LF
    // together, so half a character or half a line end is not left behind.
    type(u"\b");
    EXPECT_EQ(text(), "ab\r\nc");
    type(u"\b\b");
    EXPECT_EQ(text(), "ab");
    EXPECT_EQ(rows(), 1);
    type(u"\x01");  // Ctrl+A
    EXPECT_EQ(selection(), (std::pair<DWORD, DWORD>{0, 2}));
    // Typing replaces the selection made by Ctrl+A, so "ab" becomes "x" and not "abx".
    type(u"x");
    EXPECT_EQ(text(), "x");
}

// Keys as the message loop delivers them: the key's message, translated into the characters
// it types, with Shift, Ctrl or Alt down. Each key must act once, whether it arrives as a key,
// a character or both.
TEST_F(MemoBoxTest, KeysThroughTheMessageLoop) {
    // Bits, so that they can be combined: Ctrl | Shift is 3.
    enum { Shift = 1, Ctrl = 2, Alt = 4 };
    struct Key {
        WPARAM vk;
        int modifiers = 0;
    };
    const struct {
        const char* name;
        const wchar_t* text;
        // Given to EM_SETSEL before the keys, in units that count a line end as two: in "ab\r\ncd"
        // position 6 is the end of the text.
        std::pair<int, int> selected;
        std::vector<Key> keys;
        // To follow one case: "abc" with "a" selected is cut to "bc", and two pastes give "aabc"
        // with the caret at 2. In the Ctrl+X case, copying with nothing selected must leave "bc"
        // on the clipboard, so that the paste restores "abc".
        std::string textAfter;
        std::pair<DWORD, DWORD> selectionAfter;
    } cases[] = {
        {"typing", L"ab", {1, 1}, {{'X'}, {'Y', Shift}}, "axYb", {3, 3}},
        {"Backspace erases once", L"abc", {3, 3}, {{VK_BACK}}, "ab", {2, 2}},
        {"Ctrl+Backspace erases the word", L"foo bar", {7, 7}, {{VK_BACK, Ctrl}}, "foo ", {4, 4}},
        {"Delete", L"abc", {0, 0}, {{VK_DELETE}}, "bc", {0, 0}},
        {"Ctrl+Delete erases to the next word",
         L"foo bar",
         {0, 0},
         {{VK_DELETE, Ctrl}},
         "bar",
         {0, 0}},
        {"Enter", L"ab", {1, 1}, {{VK_RETURN}}, "a\r\nb", {3, 3}},
        {"Ctrl+Tab types a tab", L"ab", {1, 1}, {{VK_TAB, Ctrl}}, "a\tb", {2, 2}},
        {"Ctrl+Z undoes, Ctrl+Shift+Z redoes",
         L"ab",
         {2, 2},
         {{'X'}, {'Z', Ctrl}, {'Z', Ctrl | Shift}},
         "abx",
         {3, 3}},
        {"Alt+Backspace undoes", L"ab", {2, 2}, {{'X'}, {VK_BACK, Alt}}, "ab", {2, 2}},
        {"Shift+Delete cuts, Shift+Insert pastes",
         L"abc",
         {0, 1},
         {{VK_DELETE, Shift}, {VK_INSERT, Shift}, {VK_INSERT, Shift}},
         "aabc",
         {2, 2}},
        {"Ctrl+A, Ctrl+C, End, Ctrl+V",
         L"ab",
         {0, 0},
         {{'A', Ctrl}, {'C', Ctrl}, {VK_END}, {'V', Ctrl}},
         "abab",
         {4, 4}},
        {"Ctrl+X, Ctrl+Insert of nothing, Ctrl+V",
         L"abc",
         {1, 3},
         {{'X', Ctrl}, {VK_INSERT, Ctrl}, {'V', Ctrl}},
         "abc",
         {3, 3}},
        {"Ctrl+Left, Ctrl+Shift+Right",
         L"one two",
         {7, 7},
         {{VK_LEFT, Ctrl}, {VK_RIGHT, Ctrl | Shift}},
         "one two",
         {4, 7}},
        {"Shift+Home, Ctrl+Home", L"ab\r\ncd", {6, 6}, {{VK_HOME, Shift}}, "ab\r\ncd", {4, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setText(c.text);
        SendMessageW(memo, EM_SETSEL, c.selected.first, c.selected.second);
        for (const Key& k : c.keys) {
            // The modifiers must be down before the message is taken from the queue and stay so
            // until the loop below is done, because TranslateMessage looks at the key state to
            // decide which character the key types.
            setKey(VK_SHIFT, (k.modifiers & Shift) != 0);
            setKey(VK_CONTROL, (k.modifiers & Ctrl) != 0);
            setKey(VK_MENU, (k.modifiers & Alt) != 0);
            setKey(static_cast<int>(k.vk), true);
            // With Alt down, Windows delivers a key as WM_SYSKEYDOWN, so Alt+Backspace has to
            // arrive that way to be a true test.
            const UINT message = (k.modifiers & Alt) != 0 ? WM_SYSKEYDOWN : WM_KEYDOWN;
            const UINT scan = MapVirtualKeyW(static_cast<UINT>(k.vk), MAPVK_VK_TO_VSC);
            // Bit 0 is a repeat count of 1, the scan code starts at bit 16, and bit 29 says that
            // Alt is down.
            const LPARAM lParam =
                1 | static_cast<LPARAM>(scan << 16) | ((k.modifiers & Alt) != 0 ? 1 << 29 : 0);
            PostMessageW(memo, message, k.vk, lParam);
            MSG msg;
            // The character that TranslateMessage posts joins the same queue, so this loop
            // delivers it too. A key that acted on both its key and its character message would
            // show up here as acting twice.
            while (PeekMessageW(&msg, memo, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            setKey(static_cast<int>(k.vk), false);
        }
        // Released before the checks, so the next case starts with no modifier down.
        setKey(VK_SHIFT, false);
        setKey(VK_CONTROL, false);
        setKey(VK_MENU, false);
        EXPECT_EQ(text(), c.textAfter);
        EXPECT_EQ(selection(), c.selectionAfter);
    }
}

TEST_F(MemoBoxTest, UndoAndRedo) {
    setText(L"");
    EXPECT_EQ(SendMessageW(memo, EM_CANUNDO, 0, 0), FALSE);
    type(u"abc");
    // One undo takes back all three letters, and one redo brings them back.
    type(u"\x1A");  // Ctrl+Z: the characters typed one after another go together
    EXPECT_EQ(text(), "");
    type(u"\x19");  // Ctrl+Y
    EXPECT_EQ(text(), "abc");
    // Cutting "a" is a step of its own, so EM_UNDO brings it back and leaves the typed letters
    // alone.
    SendMessageW(memo, EM_SETSEL, 0, 1);
    SendMessageW(memo, WM_CUT, 0, 0);
    EXPECT_EQ(text(), "bc");
    EXPECT_EQ(SendMessageW(memo, EM_CANUNDO, 0, 0), TRUE);
    SendMessageW(memo, EM_UNDO, 0, 0);
    EXPECT_EQ(text(), "abc");
    setText(L"new");  // a new text has nothing to undo
    EXPECT_EQ(SendMessageW(memo, EM_CANUNDO, 0, 0), FALSE);
}

TEST_F(MemoBoxTest, SelectionCopyCutAndPaste) {
    setText(L"abc\r\ndef");
    SendMessageW(memo, EM_SETSEL, 2, 2);
    setKey(VK_SHIFT, true);
    // From 2 the caret goes to 3, behind the "c", and then over CR and LF together to 5. Position
    // 4, between the two, is skipped.
    key(VK_RIGHT);
    key(VK_RIGHT);  // over the line end
    setKey(VK_SHIFT, false);
    EXPECT_EQ(selection(), (std::pair<DWORD, DWORD>{2, 5}));
    SendMessageW(memo, WM_COPY, 0, 0);
    EXPECT_EQ(clipboard(), "c\r\n");
    // Without Shift, Left goes to the start of the selection, 2, and no further. Shift+Left from
    // there selects the "b" at 1.
    key(VK_LEFT);  // the selection collapses to its start
    setKey(VK_SHIFT, true);
    key(VK_LEFT);
    setKey(VK_SHIFT, false);
    type(u"\x03");  // Ctrl+C
    EXPECT_EQ(clipboard(), "b");

    // An end of -1 stands for the end of the text: 3 + 2 + 3 = 8 units.
    SendMessageW(memo, EM_SETSEL, 0, -1);
    EXPECT_EQ(selection(), (std::pair<DWORD, DWORD>{0, 8}));
    SendMessageW(memo, WM_CUT, 0, 0);
    EXPECT_EQ(text(), "");
    EXPECT_EQ(clipboard(), "abc\r\ndef");
    SendMessageW(memo, WM_PASTE, 0, 0);
    // The second paste follows the first without a line end between them. The text then has two
    // line ends and three rows.
    SendMessageW(memo, WM_PASTE, 0, 0);
    EXPECT_EQ(text(), "abc\r\ndefabc\r\ndef");
    EXPECT_EQ(rows(), 3);

    // A start of -1 drops the selection and keeps the caret.
    SendMessageW(memo, EM_SETSEL, 4, 6);
    SendMessageW(memo, EM_SETSEL, static_cast<WPARAM>(-1), 0);
    EXPECT_EQ(selection(), (std::pair<DWORD, DWORD>{6, 6}));
    SendMessageW(memo, WM_CLEAR, 0, 0);  // nothing selected: nothing goes
    EXPECT_EQ(text(), "abc\r\ndefabc\r\ndef");
}

TEST_F(MemoBoxTest, NarrowingWrapsIntoMoreRows) {
    std::wstring line;
    for (int i = 0; i < 100; ++i) line += L"word ";
    setText(line.c_str());
    const long wide = rows();
    EXPECT_GT(wide, 1);
    MoveWindow(memo, 0, 0, 120, 150, TRUE);
    // Shrinking the box from 300 to 120 pixels makes more than twice the rows, as the borders and
    // the scroll bar take the same width from both sizes.
    EXPECT_GT(rows(), 2 * wide);
    // Wrapping is a matter of display: the text read back has no line ends added.
    EXPECT_EQ(u16(windowText(memo)), u16(line));
    MoveWindow(memo, 0, 0, 300, 150, TRUE);
    EXPECT_EQ(rows(), wide);
    // Wrapped rows never need the horizontal bar.
    SCROLLINFO bar{sizeof(bar), SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    GetScrollInfo(memo, SB_HORZ, &bar);
    // A page larger than the range from nMin to nMax leaves the bar nothing to scroll.
    EXPECT_GT(static_cast<int>(bar.nPage), bar.nMax - bar.nMin);
}

TEST_F(MemoBoxTest, WithoutWrappingTheViewFollowsTheCaretSideways) {
    // Wrapping is chosen by the window style at creation, so the fixture's box is replaced by one
    // with ES_AUTOHSCROLL. Storing it in memo keeps the helpers working on the new one.
    DestroyWindow(memo);
    memo = CreateWindowExW(0, MemoBox::kClassName, L"",
                           WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_AUTOHSCROLL, 0, 0,
                           300, 150, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(memo, nullptr);
    SetFocus(memo);
    std::wstring line;
    for (int i = 0; i < 100; ++i) line += L"word ";
    setText(line.c_str());
    EXPECT_EQ(rows(), 1);
    key(VK_END);
    EXPECT_GT(GetScrollPos(memo, SB_HORZ), 0);
    key(VK_HOME);
    EXPECT_EQ(GetScrollPos(memo, SB_HORZ), 0);
}

TEST_F(MemoBoxTest, TheCaretStaysInView) {
    std::wstring lines;
    for (int i = 0; i < 100; ++i) lines += L"line\r\n";
    // The text ends with a line end, so there are 101 rows and the last one is empty.
    setText(lines.c_str());
    EXPECT_EQ(SendMessageW(memo, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    setKey(VK_CONTROL, true);
    key(VK_END);
    setKey(VK_CONTROL, false);
    const auto top = SendMessageW(memo, EM_GETFIRSTVISIBLELINE, 0, 0);
    // The bounds are loose because the number of rows in view depends on the font's height.
    EXPECT_GT(top, 80);
    EXPECT_LE(top, 100);
    type(u"\r");  // a new last row: the view follows
    // Enter adds row 102 and the caret moves onto it, so the view must move by exactly one row.
    EXPECT_EQ(SendMessageW(memo, EM_GETFIRSTVISIBLELINE, 0, 0), top + 1);
    key(VK_PRIOR);
    EXPECT_LT(SendMessageW(memo, EM_GETFIRSTVISIBLELINE, 0, 0), top);
    // EM_SETSEL leaves the view; EM_SCROLLCARET brings the caret into it.
    SendMessageW(memo, EM_SETSEL, 0, 0);
    EXPECT_GT(SendMessageW(memo, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    SendMessageW(memo, EM_SCROLLCARET, 0, 0);
    EXPECT_EQ(SendMessageW(memo, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

TEST_F(MemoBoxTest, ScrollBarAndWheelScrollByRows) {
    std::wstring lines;
    for (int i = 0; i < 100; ++i) lines += L"line\r\n";
    setText(lines.c_str());  // 101 rows, the last one empty
    RECT client;
    GetClientRect(memo, &client);
    // Counts whole rows only; a row cut off at the bottom edge is not part of a page.
    const long page = client.bottom / lineHeight();
    // Each reading also checks that the scroll bar's position agrees with the first row in view.
    const auto top = [this] {
        const auto first = SendMessageW(memo, EM_GETFIRSTVISIBLELINE, 0, 0);
        EXPECT_EQ(GetScrollPos(memo, SB_VERT), first);
        return first;
    };
    SendMessageW(memo, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(top(), 1);
    SendMessageW(memo, WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(top(), 1 + page);
    SendMessageW(memo, WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(top(), 101 - page);  // the last row in view, at the bottom
    // One notch away from the user scrolls up, by the number of rows set in the system. The 3
    // below stands if that setting cannot be read.
    SendMessageW(memo, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    UINT wheelRows = 3;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &wheelRows, 0);
    EXPECT_EQ(top(), 101 - page - static_cast<long>(wheelRows));
    SendMessageW(memo, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(top(), 0);
    EXPECT_EQ(selection(), (std::pair<DWORD, DWORD>{0, 0}));  // scrolling leaves the caret
}

// The selection shows in the system's highlight colours, the rest in the window's.
TEST_F(MemoBoxTest, PaintsTheSelectionHighlighted) {
    setText(L"WWWWWWWW\r\nWWWWWWWW");
    // Selects the first four of eight equal letters, so the first row holds both selected and
    // ordinary text.
    SendMessageW(memo, EM_SETSEL, 0, 4);
    RECT client;
    GetClientRect(memo, &client);
    HDC screen = GetDC(memo);
    // The box paints into a bitmap in memory, so what covers the window on the screen cannot
    // change the pixels read back.
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SendMessageW(memo, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    const int row = lineHeight();
    // Collects the distinct colours along one line of pixels. The exact width of the letters then
    // does not matter, just whether a colour occurs.
    const auto colours = [&](int left, int right, int y) {
        std::vector<COLORREF> found;
        for (int x = left; x < right; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        }
        return found;
    };
    // Along the first row: highlight behind the selected "WWWW", window colour after them
    // (text colours in between, where the letters' strokes are).
    const auto first = colours(2, 200, row / 2);
    EXPECT_NE(std::find(first.begin(), first.end(), GetSysColor(COLOR_HIGHLIGHT)), first.end());
    // x = 250 lies to the right of the eight letters, where the row has its plain background.
    EXPECT_EQ(GetPixel(dc, 250, row / 2), GetSysColor(COLOR_WINDOW));
    // The second row has nothing selected.
    const auto second = colours(2, 200, row + row / 2);
    EXPECT_EQ(std::find(second.begin(), second.end(), GetSysColor(COLOR_HIGHLIGHT)), second.end());
    EXPECT_GT(MemoBox::fromHandle(memo)->lastPaintedUnits(), 0u);
    // The bitmap has to be taken out of the device context before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(memo, screen);
}

TEST_F(MemoBoxTest, MouseSelects) {
    // "one two" and its line end take 9 units, so the second row runs from 9 to 19.
    setText(L"one two\r\nthree four");
    const int row = lineHeight();
    // A click left of the second row's text, a Shift+click far right of it.
    SendMessageW(memo, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(0, row + 1));
    SendMessageW(memo, WM_LBUTTONUP, 0, MAKELPARAM(0, row + 1));
    EXPECT_EQ(selection(), (std::pair<DWORD, DWORD>{9, 9}));
    SendMessageW(memo, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(280, row + 1));
    SendMessageW(memo, WM_LBUTTONUP, 0, MAKELPARAM(280, row + 1));
    EXPECT_EQ(selection(), (std::pair<DWORD, DWORD>{9, 19}));
    // Dragging from there up into the first row.
    SendMessageW(memo, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(280, row + 1));
    // The drag started at 19, the end of the text, and that end stays fixed. Moving to the first
    // row's left edge selects back to 0.
    SendMessageW(memo, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(0, 1));
    SendMessageW(memo, WM_LBUTTONUP, 0, MAKELPARAM(0, 1));
    EXPECT_EQ(selection(), (std::pair<DWORD, DWORD>{0, 19}));
    // A double click takes the word; dragging on takes whole words.
    SendMessageW(memo, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(2, 1));
    EXPECT_EQ(selection(), (std::pair<DWORD, DWORD>{0, 3}));
    // The drag begins with "one" selected and reaches into "three", which is taken whole: 9 + 5 =
    // 14.
    SendMessageW(memo, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(2, row + 1));
    SendMessageW(memo, WM_LBUTTONUP, 0, MAKELPARAM(2, row + 1));
    EXPECT_EQ(selection(), (std::pair<DWORD, DWORD>{0, 14}));
}

// A third click soon after a double click selects the line with its line end; dragging on
// takes whole lines, and a fourth click is a click again.
TEST_F(MemoBoxTest, TripleClickSelectsTheLineAndDragsByLines) {
    // The lines start at 0, 9 and 21, and the text ends at 25.
    setText(L"one two\r\nthree four\r\nfive");
    const int row = lineHeight();
    const LPARAM second = MAKELPARAM(20, row + 1);
    SendMessageW(memo, WM_LBUTTONDOWN, MK_LBUTTON, second);
    SendMessageW(memo, WM_LBUTTONUP, 0, second);
    // Windows sends the second press of a pair as WM_LBUTTONDBLCLK and the third as a plain
    // WM_LBUTTONDOWN, so the box has to recognise the triple click itself.
    SendMessageW(memo, WM_LBUTTONDBLCLK, MK_LBUTTON, second);
    SendMessageW(memo, WM_LBUTTONUP, 0, second);
    EXPECT_EQ(selection(), (std::pair<DWORD, DWORD>{9, 14}));
    SendMessageW(memo, WM_LBUTTONDOWN, MK_LBUTTON, second);
    EXPECT_EQ(selection(), (std::pair<DWORD, DWORD>{9, 21}));
    SendMessageW(memo, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(2, 2 * row + 1));
    EXPECT_EQ(selection(), (std::pair<DWORD, DWORD>{9, 25})) << "the last line has no line end";
    // Dragging upwards keeps the line first clicked in the selection, so it runs from 0 to that
    // line's end at 21.
    SendMessageW(memo, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(2, 1));
    EXPECT_EQ(selection(), (std::pair<DWORD, DWORD>{0, 21}));
    SendMessageW(memo, WM_LBUTTONUP, 0, MAKELPARAM(2, 1));
    SendMessageW(memo, WM_LBUTTONDOWN, MK_LBUTTON, second);
    SendMessageW(memo, WM_LBUTTONUP, 0, second);
    EXPECT_EQ(selection().first, selection().second) << "a fourth click is a click";
}

// ---- The grid on its own ------------------------------------------------------------------

using tovrek::win32::TextGrid;

// Tests the grid without the form, on a client area of known size, so that cell positions and page
// lengths can be worked out by hand.
class TextGridTest : public ::testing::Test {
protected:
    HWND parent = nullptr;
    // Five columns and 100 rows, of which one column and one row are headings. The first ordinary
    // cell is therefore (1, 1).
    TextGrid grid{5, 100, 1, 1};

    void SetUp() override {
        ASSERT_TRUE(TextGrid::registerClass(GetModuleHandleW(nullptr)));
        parent = CreateWindowExW(0, L"STATIC", L"grid test", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 600,
                                 400, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(parent, nullptr);
        ASSERT_NE(grid.create(parent, 1, WS_TABSTOP), nullptr);
        // Client area 300 x 150 besides the scroll bars: the heading row and five whole rows
        // of 25 pixels (24 and the line) below it; of the columns (24, 64, 100, 100, 100
        // wide) the last does not fit.
        RECT outer{0, 0, 300 + GetSystemMetrics(SM_CXVSCROLL),
                   150 + GetSystemMetrics(SM_CYHSCROLL)};
        // Adds the border to the wanted client size. AdjustWindowRectEx leaves scroll bars out of
        // account, which is why their sizes are added above.
        AdjustWindowRectEx(&outer, WS_CHILD, FALSE, WS_EX_CLIENTEDGE);
        MoveWindow(grid.handle(), 0, 0, outer.right - outer.left, outer.bottom - outer.top, TRUE);
        // Columns 2 to 4 keep this default; the first two get widths of their own below.
        grid.setDefaultColumnWidth(100);
        grid.setColumnWidth(0, 24);
        grid.setColumnWidth(1, 64);
        for (int row = 0; row < 100; ++row) {
            for (int col = 0; col < 5; ++col) {
                // Each cell holds its own column and row, so a selection's text tells which cells
                // it came from.
                grid.setCellText(col, row,
                                 fromUtf8(std::to_string(col) + "," + std::to_string(row)));
            }
        }
    }

    void TearDown() override {
        if (parent != nullptr) DestroyWindow(parent);
    }

    // The middle of a cell while the first ordinary row in view is row 1.
    LPARAM at(int col, int row) const {
        // A column is followed by a line one pixel wide, so the starts are 0, 24 + 1 = 25, 25 + 65
        // = 90, 90 + 101 = 191 and 191 + 101 = 292. The point lies 5 pixels inside the cell: at(2,
        // 3) is (95, 80).
        const int starts[] = {0, 25, 90, 191, 292};
        return MAKELPARAM(starts[col] + 5, row * 25 + 5);
    }

    void setShift(bool down) {
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_SHIFT] = down ? 0x80 : 0;
        SetKeyboardState(keys);
    }

    void key(WPARAM vk) { SendMessageW(grid.handle(), WM_KEYDOWN, vk, 0); }
};

TEST_F(TextGridTest, StartsOnTheFirstOrdinaryCell) {
    EXPECT_EQ(grid.currentCell(), (TextGrid::Cell{1, 1}));
    EXPECT_EQ(grid.topLeftVisible(), (TextGrid::Cell{1, 1}));
    // Each row of the selected text ends with CR LF, the last one too, and columns are parted by a
    // tab.
    EXPECT_EQ(toUtf8(grid.selectionText()), "1,1\r\n");
}

TEST_F(TextGridTest, MouseSelectsARangeOfOrdinaryCells) {
    SendMessageW(grid.handle(), WM_LBUTTONDOWN, MK_LBUTTON, at(2, 3));
    SendMessageW(grid.handle(), WM_MOUSEMOVE, MK_LBUTTON, at(3, 4));
    SendMessageW(grid.handle(), WM_LBUTTONUP, 0, at(3, 4));
    EXPECT_EQ(grid.selectionStart(), (TextGrid::Cell{2, 3}));
    EXPECT_EQ(grid.selectionEnd(), (TextGrid::Cell{3, 4}));
    EXPECT_EQ(toUtf8(grid.selectionText()), "2,3\t3,3\r\n2,4\t3,4\r\n");

    // Dragging over the headings stops at the first ordinary row and column.
    SendMessageW(grid.handle(), WM_LBUTTONDOWN, MK_LBUTTON, at(2, 2));
    // The drag goes up and to the left, yet selectionStart is still the upper left cell and
    // selectionEnd the lower right one.
    SendMessageW(grid.handle(), WM_MOUSEMOVE, MK_LBUTTON, at(0, 0));
    SendMessageW(grid.handle(), WM_LBUTTONUP, 0, at(0, 0));
    EXPECT_EQ(grid.selectionStart(), (TextGrid::Cell{1, 1}));
    EXPECT_EQ(grid.selectionEnd(), (TextGrid::Cell{2, 2}));

    // A click on a heading changes nothing.
    SendMessageW(grid.handle(), WM_LBUTTONDOWN, MK_LBUTTON, at(0, 3));
    SendMessageW(grid.handle(), WM_LBUTTONUP, 0, at(0, 3));
    // The current cell is where the last drag ended, (1, 1), and not where it began, (2, 2).
    EXPECT_EQ(grid.currentCell(), (TextGrid::Cell{1, 1}));
    EXPECT_EQ(grid.selectionEnd(), (TextGrid::Cell{2, 2}));
}

TEST_F(TextGridTest, KeysMoveAndShiftExtends) {
    key(VK_DOWN);
    key(VK_RIGHT);
    EXPECT_EQ(grid.currentCell(), (TextGrid::Cell{2, 2}));
    setShift(true);
    key(VK_DOWN);
    key(VK_RIGHT);
    setShift(false);
    EXPECT_EQ(grid.selectionStart(), (TextGrid::Cell{2, 2}));
    EXPECT_EQ(grid.selectionEnd(), (TextGrid::Cell{3, 3}));
    key(VK_UP);  // without Shift the range collapses
    EXPECT_EQ(grid.selectionStart(), grid.selectionEnd());
    // The current cell is (3, 2) by now. Two steps reach column 1, and the other three must have
    // no effect.
    for (int i = 0; i < 5; ++i) key(VK_LEFT);
    EXPECT_EQ(grid.currentCell(), (TextGrid::Cell{1, 2}));  // never onto the headings
}

TEST_F(TextGridTest, ScrollsByWholeRowsAndKeepsTheHeadings) {
    SendMessageW(grid.handle(), WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(grid.topLeftVisible().row, 2);
    // The heading row stays on top: the first line below it now shows row 2.
    SendMessageW(grid.handle(), WM_LBUTTONDOWN, MK_LBUTTON, at(2, 1));
    // The grid has moved down by one row, so the place at() gives for row 1 now belongs to row 2.
    SendMessageW(grid.handle(), WM_LBUTTONUP, 0, at(2, 1));
    EXPECT_EQ(grid.currentCell(), (TextGrid::Cell{2, 2}));
    // A page is the five whole rows below the headings: 2 + 5 = 7.
    SendMessageW(grid.handle(), WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(grid.topLeftVisible().row, 7);
    // At the bottom the last row is in view whole: 5 rows fit below the headings.
    SendMessageW(grid.handle(), WM_VSCROLL, SB_BOTTOM, 0);
    // Rows 95 to 99 fill the view, so the top row is 100 - 5 and scrolling ends there.
    EXPECT_EQ(grid.topLeftVisible().row, 95);
    // One notch scrolls up three rows, 95 - 3 = 92. Unlike the memo's test, this one expects the
    // usual setting of 3.
    SendMessageW(grid.handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    EXPECT_EQ(grid.topLeftVisible().row, 92);
    SendMessageW(grid.handle(), WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(grid.topLeftVisible().row, 1);
    // The keyboard scrolls the current cell into view.
    key(VK_NEXT);
    // The current cell is still in row 2 from the click, since scrolling did not move it. Two
    // pages of five rows take it to 2 + 5 + 5 = 12.
    key(VK_NEXT);
    EXPECT_EQ(grid.currentCell().row, 12);
    EXPECT_GE(grid.currentCell().row, grid.topLeftVisible().row);
    EXPECT_LT(grid.currentCell().row, grid.topLeftVisible().row + 5);
    // Columns scroll too, and the keyboard brings the first one back.
    SendMessageW(grid.handle(), WM_HSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(grid.topLeftVisible().col, 2);
    key(VK_HOME);
    EXPECT_EQ(grid.topLeftVisible().col, 1);
}

}  // namespace
