// The Qt main window itself: what it shows, its keys, the exchange file and the placement.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>  // geteuid
#endif

#include "JwwGaibu.h"
#include "MyFunc.h"
#include "Unit1.h"
#include "form_layout.h"
#include "memo_box.h"
#include "placement_file.h"
#include "summary.h"
#include "test_util.h"
#include "text_grid.h"
#include "window_placement_cases.h"

namespace fs = std::filesystem;

// Readable failure messages for Qt texts.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// The sample lies in the source tree, so tests copy it into their own folder and compare against
// it, but do not open the window on it directly.
const fs::path kSample = fs::path(TOVREK_SOURCE_DIR) / "examples" / "JWC_TEMP.TXT";
const std::string kBom = "\xEF\xBB\xBF";

// The length comes from the view, so the text needs no terminating zero. The QString holds its own
// copy and may outlive the view.
QString qs(std::u16string_view s) {
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

// The cast only changes the pointer type, as both types are 16 bits wide. Passing the size copies
// the whole text, even with a zero inside it, and the result does not depend on how long s lives.
std::u16string u16(const QString& s) {
    return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()),
                          static_cast<std::size_t>(s.size()));
}

// Collects the model's lines, not the rows they wrap into, so an index means the same line at any
// memo width.
QStringList memoLines(const TForm1& form) {
    const tovrek::MemoText& memo = form.Memo1->model();
    QStringList lines;
    for (std::size_t i = 0; i < memo.lineCount(); ++i) lines.append(qs(memo.line(i)));
    return lines;
}

// GoogleTest builds a new fixture for each test, so every test starts with its own folder and
// without a window. The paths are initialised from dir, so dir has to stay declared before them.
// The form comes last and is therefore destroyed first, while the folder object still exists.
class WindowTest : public ::testing::Test {
public:  // the tables of ways below drive the fixture
    testutil::TempDir dir;
    // No file is made at this path. The window only needs the path, and the exchange and placement
    // files are expected beside it.
    fs::path program = dir / "tovrek";
    fs::path exchange = dir / "JWC_TEMP.TXT";
    fs::path placement = dir / "tovrek.dat";
    std::unique_ptr<TForm1> form;

    // Files that the window is to read must be in place before this call. The new window is built
    // before the assignment destroys the old one, so loops reset the form after each round to keep
    // two windows from living at once. A failed ASSERT leaves only this helper, not the calling
    // test.
    void open() {
        form = std::make_unique<TForm1>(testutil::u16(program));
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        QTest::qWait(10);  // what the window posted to itself on appearing
    }
    void openWithSample() {
        // copy_file throws if the target exists, so a test that opens the sample more than once
        // has to remove the exchange file first.
        fs::copy_file(kSample, exchange);
        open();
    }
    // Waits until the window has closed (mnemonics click their button a moment later).
    bool closedSoon() {
        return QTest::qWaitFor([&] { return form->closed(); }, 2000);
    }
    void pressKey(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Keyboard focus may arrive through events, so the key waits until the target reports it.
        // hasFocus() also follows a focus proxy, which is why the key goes to the application's
        // focus widget and not to the target itself.
        target->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return target->hasFocus(); }, 1000));
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
};

// ---- What the window shows -------------------------------------------------------------------

TEST_F(WindowTest, MemoAndGridShowTheSampleFile) {
    openWithSample();
    // The expected texts come from reading the same file a second time, apart from the window, and
    // passing it through the same summary code.
    TJGdata read;
    read.OpenTempFile(testutil::u16(exchange));
    const auto summary = tovrek::makeSummary(read, UserDecimalSeparator());

    const QStringList lines = memoLines(*form);
    // This has to be an ASSERT, because the loop below indexes 339 lines without checking the
    // length again.
    ASSERT_EQ(lines.size(), 339);
    for (int i = 0; i < 339; ++i) {
        EXPECT_EQ(u16(lines[i]), summary.memoLines[static_cast<std::size_t>(i)])
            << "line " << i + 1;
    }
    // These fixed texts pin the content itself; the loop above shows only that window and summary
    // agree. Indexes count from 0, so lines[49] is the memo's 50th line.
    EXPECT_EQ(lines[0], qs(u"図面ファイル名：C:\\JWW\\サンプル\\木造住宅 １階平面図.jww"));
    EXPECT_EQ(lines[49], qs(u"書込み文字種：0 W:3.5 H:3.5 D:0.5 色No.2"));
    EXPECT_EQ(lines[50], qs(u"書込み文字フォント：ＭＳ ゴシック"));
    EXPECT_EQ(lines[323], qs(u"全要素データ数：36"));

    QtTextGrid& grid = *form->StringGrid1;
    ASSERT_EQ(grid.gridColumnCount(), 5);
    ASSERT_EQ(grid.gridRowCount(), 100);
    for (int r = 0; r < 100; ++r) {
        for (int c = 0; c < 5; ++c) {
            // The order of the indexes differs: cellText takes column then row, while gridRows is
            // indexed by row then column.
            EXPECT_EQ(u16(grid.cellText(c, r)),
                      summary.gridRows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)])
                << "cell (" << c << ", " << r << ")";
        }
    }
    const QStringList row3{grid.cellText(0, 3), grid.cellText(1, 3), grid.cellText(2, 3),
                           grid.cellText(3, 3), grid.cellText(4, 3)};
    EXPECT_EQ(row3, (QStringList{"3", qs(u"○"), "12.5", "-3", "ln"}));
}

TEST_F(WindowTest, MissingExchangeFileShowsTheDefaults) {
    open();
    const QStringList lines = memoLines(*form);
    // The count is the same 339 as with the sample, so missing data leaves lines with defaults or
    // empty values and does not drop them.
    ASSERT_EQ(lines.size(), 339);
    EXPECT_EQ(lines[0], qs(u"図面ファイル名："));
    EXPECT_EQ(lines[18], qs(u"図面Ｘサイズ：1189[mm]"));
    EXPECT_EQ(form->StringGrid1->cellText(1, 1), qs(u"－"));
    EXPECT_EQ(form->StringGrid1->cellText(4, 0), qs(u"指示状態"));
}

TEST_F(WindowTest, PartsAndTheirSettings) {
    open();
    using namespace tovrek::form;
    EXPECT_EQ(form->windowTitle(), qs(kCaption));
    EXPECT_EQ(form->palette().color(QPalette::Window), QColor(192, 220, 192));
    // The size is set in pixels, not points, so the font DPI does not scale it.
    EXPECT_EQ(form->font().pixelSize(), 13);

    // The memo wraps at its width and takes the keyboard (its editing: memo_box_test.cpp).
    const int wrapWidth = form->Memo1->model().wrapWidth();
    // The wrap width may fall short of the viewport by up to 7 pixels but may not exceed it: a
    // viewport of 300 pixels allows 293 to 300.
    EXPECT_GT(wrapWidth, form->Memo1->viewport()->width() - 8);
    EXPECT_LE(wrapWidth, form->Memo1->viewport()->width());
    EXPECT_EQ(form->Memo1->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(form->Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(form->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(form->Memo1->height(), 161);
    EXPECT_EQ(form->Memo1->width(), form->width());
    EXPECT_EQ(form->Splitter1->handleWidth(), 3);
    EXPECT_EQ(form->Panel1->height(), 41);
    EXPECT_EQ(form->Panel1->width(), form->width());
    // Both rectangles are in the form's coordinates, so equal bottoms mean that the panel touches
    // the lower edge with no gap.
    EXPECT_EQ(form->Panel1->geometry().bottom(), form->rect().bottom());

    EXPECT_EQ(form->Button1->text(), qs(kOkCaption));
    EXPECT_EQ(form->Button1->geometry(), QRect(4, 4, 85, 35));
    EXPECT_TRUE(form->Button1->isDefault());
    EXPECT_EQ(form->Button2->text(), qs(kCancelCaption));
    EXPECT_EQ(form->Button2->geometry(), QRect(100, 4, 130, 35));

    QtTextGrid& grid = *form->StringGrid1;
    EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(grid.horizontalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    // The columns add up to 388 pixels, more than the default window width of 320, so by default
    // the grid cannot show them all at once.
    const int widths[] = {24, 64, 100, 100, 100};
    for (int c = 0; c < 5; ++c) EXPECT_EQ(grid.gridColumnWidth(c), widths[c]) << "column " << c;
    EXPECT_EQ(grid.cellText(0, 0), "No");
    EXPECT_EQ(grid.cellText(0, 99), "99");
}

// The headings use the window's 13-pixel font and the rows' height at any font DPI (the
// test runs once more with QT_FONT_DPI=144): "指示有無" fits its 64 pixels.
TEST_F(WindowTest, HeadingsKeepTheWindowsFontAndFit) {
    open();
    QtTextGrid& grid = *form->StringGrid1;
    QHeaderView* headings = grid.horizontalHeader();
    EXPECT_EQ(headings->font().pixelSize(), 13);
    EXPECT_EQ(headings->height(), tovrek::form::kGridRowHeight);
    EXPECT_EQ(grid.verticalHeader()->defaultSectionSize(), tovrek::form::kGridRowHeight);
    // The margin depends on the style, so it is asked for and not assumed. It counts on both sides
    // of the text: a margin of 4 would leave 56 of the 64 pixels in column 1.
    const int margin = grid.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, headings);
    for (int c = 1; c < 5; ++c) {
        const int text = headings->fontMetrics().horizontalAdvance(grid.cellText(c, 0));
        EXPECT_LE(text + 2 * margin, grid.gridColumnWidth(c)) << "column " << c;
    }
    const int textHeight = headings->fontMetrics().height();
    EXPECT_LE(textHeight, tovrek::form::kGridRowHeight);
}

TEST_F(WindowTest, HeadingsStayWhileTheCellsScroll) {
    open();
    QtTextGrid& grid = *form->StringGrid1;
    const QPoint headerAt = grid.horizontalHeader()->pos();
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
    // Without a scroll range the calls above would move nothing, and the unchanged header position
    // would prove nothing.
    EXPECT_GT(grid.verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(grid.horizontalHeader()->pos(), headerAt);
    EXPECT_TRUE(grid.horizontalHeader()->isVisible());
    EXPECT_TRUE(grid.verticalHeader()->isVisible());
}

TEST_F(WindowTest, CtrlCCopiesTheSelectedRange) {
    openWithSample();
    QtTextGrid& grid = *form->StringGrid1;
    // Item rows and columns are the grid's less one: grid rows 3 to 4, columns 1 to 3.
    grid.setRangeSelected(QTableWidgetSelectionRange(2, 0, 3, 2), true);
    pressKey(&grid, Qt::Key_C, Qt::ControlModifier);
    // Cells are joined by tabs, and each row ends with a newline, the last one included.
    QString expected;
    for (int r = 3; r <= 4; ++r) {
        expected +=
            grid.cellText(1, r) + '\t' + grid.cellText(2, r) + '\t' + grid.cellText(3, r) + '\n';
    }
    // A fixed first row makes sure that the comparison below is not between two empty or equally
    // wrong texts.
    EXPECT_TRUE(expected.startsWith(qs(u"○\t12.5\t-3\n")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);
}

TEST_F(WindowTest, FocusStartsOnTheMemoAndTabFollowsTheLayout) {
    open();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->Memo1->hasFocus(); }, 1000));
    // The order begins after the memo and ends on it, so four Tabs make a full round. It also
    // shows that Tab leaves the memo and is not typed into it.
    const QWidget* expected[] = {form->StringGrid1, form->Button1, form->Button2, form->Memo1};
    for (const QWidget* next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == next; }, 1000))
            << "focus on " << QApplication::focusWidget()->metaObject()->className();
    }
}

// ---- OK, Cancel and the keys -------------------------------------------------------------------

TEST_F(WindowTest, EveryWayOfCancellingLeavesTheFileAsItWas) {
    const std::string sent = testutil::readBytes(kSample);
    // The actions take the fixture as a parameter because the table is built before any window is
    // open. Each call thus finds the form of its own round.
    struct Way {
        const char* name;
        std::function<void(WindowTest&)> cancel;
    };
    const Way ways[] = {
        {"Cancel button", [](WindowTest& t) { t.form->Button2->click(); }},
        {"close control", [](WindowTest& t) { t.form->close(); }},
        {"Esc in the memo", [](WindowTest& t) { t.pressKey(t.form->Memo1, Qt::Key_Escape); }},
        {"Esc in the grid", [](WindowTest& t) { t.pressKey(t.form->StringGrid1, Qt::Key_Escape); }},
        {"Esc on OK", [](WindowTest& t) { t.pressKey(t.form->Button1, Qt::Key_Escape); }},
        {"Alt+N", [](WindowTest& t) { t.pressKey(t.form->Memo1, Qt::Key_N, Qt::AltModifier); }},
        {"Enter on Cancel", [](WindowTest& t) { t.pressKey(t.form->Button2, Qt::Key_Return); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Both files go before each round: the exchange file so that the sample can be copied
        // again, the placement file so that finding it later proves this round saved it. Removing
        // a missing file is no error, which covers the first round.
        fs::remove(exchange);
        fs::remove(placement);
        openWithSample();
        way.cancel(*this);
        EXPECT_TRUE(closedSoon());
        EXPECT_FALSE(form->OKflag);
        // The bytes are compared, not the parsed data, so even a rewrite with the same meaning
        // would fail.
        EXPECT_EQ(testutil::readBytes(exchange), sent);
        EXPECT_TRUE(fs::exists(placement)) << "the placement is saved on every close";
        form.reset();
    }
}

TEST_F(WindowTest, KeysThatPressOk) {
    struct Way {
        const char* name;
        std::function<void(WindowTest&)> ok;
    };
    // Enter in the memo is absent because it makes a line break there; the memo's key for OK is
    // Alt+Y.
    const Way ways[] = {
        {"OK button", [](WindowTest& t) { t.form->Button1->click(); }},
        {"Enter in the grid",
         [](WindowTest& t) { t.pressKey(t.form->StringGrid1, Qt::Key_Return); }},
        {"keypad Enter in the grid",
         [](WindowTest& t) { t.pressKey(t.form->StringGrid1, Qt::Key_Enter, Qt::KeypadModifier); }},
        {"Enter on OK", [](WindowTest& t) { t.pressKey(t.form->Button1, Qt::Key_Return); }},
        {"Alt+Y in the memo",
         [](WindowTest& t) { t.pressKey(t.form->Memo1, Qt::Key_Y, Qt::AltModifier); }},
        {"Alt+Y in the grid",
         [](WindowTest& t) { t.pressKey(t.form->StringGrid1, Qt::Key_Y, Qt::AltModifier); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        fs::remove(exchange);
        openWithSample();
        way.ok(*this);
        EXPECT_TRUE(closedSoon());
        EXPECT_FALSE(form->isVisible());
        EXPECT_TRUE(form->OKflag);
        // OK replaces the whole content: nothing of the sample remains beside this one line.
        EXPECT_EQ(testutil::readBytes(exchange), "hq\r\n");
        form.reset();
    }
}

TEST_F(WindowTest, EnterInTheMemoMakesALineBreak) {
    open();
    pressKey(form->Memo1, Qt::Key_Return);
    // There is no event to wait for when nothing should happen, so a short fixed wait gives a
    // pending close time to show itself.
    QTest::qWait(50);
    EXPECT_FALSE(form->closed());
    // The 339 lines of the summary plus the one that Enter has added.
    EXPECT_EQ(form->Memo1->model().lineCount(), 340u);
    form->Button2->click();
    // The test began without an exchange file, so an edit followed by Cancel must not create one.
    EXPECT_FALSE(fs::exists(exchange)) << "memo edits change nothing";
}

// A drawing name of a megabyte: the memo holds it whole, draws only the rows in view, and
// the window answers the first click.
TEST_F(WindowTest, AMegabyteDrawingNameKeepsTheWindowAnswering) {
    // The loop stops at the first length of at least 1,048,576 UTF-16 units. The file is larger in
    // bytes, since each Japanese character takes three in UTF-8.
    std::u16string name;
    while (name.size() < (1u << 20)) name += u"長い図面名 long-name-";
    const std::string sent = kBom + "file=" + testutil::toUtf8(name) + "\r\nhk 0\r\n";
    testutil::writeBytes(exchange, sent);
    open();
    const tovrek::MemoText& memo = form->Memo1->model();
    // The long name is still a single line; only the number of rows it wraps into grows.
    ASSERT_EQ(memo.lineCount(), 339u);
    EXPECT_EQ(memo.line(0), u"図面ファイル名：" + name);
    EXPECT_GT(memo.rowCount(), 10000u) << "the long line wraps at the memo's width";

    // repaint() paints before it returns, so the count read next belongs to this painting.
    form->Memo1->viewport()->repaint();
    const std::size_t drawn = form->Memo1->lastPaintedUnits();
    EXPECT_GT(drawn, 0u);
    // One more row is allowed for a row that is only partly in view.
    const std::size_t rowsInView = form->Memo1->visibleRowCount() + 1;
    // The bound allows one unit per pixel of width: 11 rows at a wrap width of 300 would permit
    // 3300 units. The fixed limit below holds whatever the window's size, against more than a
    // million units in the name.
    EXPECT_LE(drawn, rowsInView * static_cast<std::size_t>(memo.wrapWidth()));
    EXPECT_LT(drawn, std::size_t{20000});

    // The first click reaches the memo, the next one Cancel.
    QTest::mouseClick(form->Memo1->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(memo.caret().line, 0u);
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    EXPECT_TRUE(closedSoon());
    EXPECT_FALSE(form->OKflag);
    EXPECT_EQ(testutil::readBytes(exchange), sent);
}

// A program folder the user may not write into, with an exchange file and a placement file
// that are writable: both are written in place. Root may write anywhere, so the test runs
// only as another user (the ctest entry WindowTest.ReadOnlyProgramFolderAsNobody gives
// root's rights up first).
TEST_F(WindowTest, ReadOnlyProgramFolderWithWritableFiles) {
#ifndef _WIN32
    if (geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
#endif
    // Both files must exist before the folder's rights are reduced, as no file can be created in
    // it afterwards.
    fs::copy_file(kSample, exchange);
    testutil::writeBytes(placement, "10\r\n20\r\n500\r\n");
    // Read and execute let the owner list and enter the folder, but not create, rename or delete
    // entries. Saving through a temporary file and a rename would therefore fail here, while
    // writing into an existing file still works.
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    open();
    form->Button1->click();
    EXPECT_TRUE(closedSoon());
    EXPECT_EQ(testutil::readBytes(exchange), "hq\r\n");
    // The first three numbers come from the file. It has no fourth or fifth line, so the height
    // 240 and the memo height 161 are the defaults.
    EXPECT_EQ(tovrek::readPlacementFile(testutil::u16(placement)),
              (tovrek::PlacementItems{10, 20, 500, 240, 161}))
        << "the placement is saved with the memo's default height";
    // The exact listing also shows that no helper file was left behind.
    EXPECT_EQ(testutil::folderEntries(dir.path()),
              (std::vector<std::string>{"JWC_TEMP.TXT", "tovrek.dat"}));
}

// ---- Placement ---------------------------------------------------------------------------------

TEST_F(WindowTest, FirstRunUsesTheDefaultsAndSavesThem) {
    open();
    EXPECT_EQ(form->frameGeometry(), QRect(50, 50, 320, 240));
    EXPECT_EQ(form->Memo1->height(), 161);
    form->close();
    // The saved order is left, top, width, height and memo height, one per line, after a byte
    // order mark.
    EXPECT_EQ(testutil::readBytes(placement), kBom + "50\r\n50\r\n320\r\n240\r\n161\r\n");
}

TEST_F(WindowTest, PlacementIsRestoredFromTheFile) {
    // The cases also cover the forms the reader accepts: with or without a byte order mark, CRLF
    // or plain LF, and a sixth line that is ignored. Missing lines take the defaults.
    const struct {
        const char* name;
        std::string file;
        QRect frame;
        int memo;
    } cases[] = {
        {"all five", kBom + "100\r\n120\r\n500\r\n400\r\n200\r\n", {100, 120, 500, 400}, 200},
        {"three lines", "10\r\n20\r\n500\r\n", {10, 20, 500, 240}, 161},
        {"negative position", "-300\n-40\n640\n480\n100\n7\n", {-300, -40, 640, 480}, 100},
        {"negative memo height", "60\r\n70\r\n400\r\n400\r\n-100\r\n", {60, 70, 400, 400}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testutil::writeBytes(placement, c.file);
        open();
        EXPECT_EQ(form->frameGeometry(), c.frame);
        EXPECT_EQ(form->Memo1->height(), c.memo);
        form->close();
        const auto saved = tovrek::readPlacementFile(testutil::u16(placement));
        ASSERT_TRUE(saved);
        // The saved items must match what the window showed, not what the file said: the memo
        // height of -100 is shown as 0 and saved as 0.
        EXPECT_EQ(*saved, (tovrek::PlacementItems{c.frame.x(), c.frame.y(), c.frame.width(),
                                                  c.frame.height(), c.memo}));
        form.reset();
    }
}

TEST_F(WindowTest, ZeroHeightIsAskedForAndTheWindowSystemLimitsIt) {
    // The fourth line, the height, is not a number. It counts as zero and not as missing, or the
    // window would get the default height of 240.
    testutil::writeBytes(placement, "60\r\n70\r\n400\r\nabc\r\n");
    open();
    EXPECT_EQ(form->frameGeometry().topLeft(), QPoint(60, 70));
    EXPECT_EQ(form->frameGeometry().width(), 400);
    EXPECT_LT(form->frameGeometry().height(), 240);
    EXPECT_EQ(form->height(), form->minimumSize().height()) << "as low as the layout allows";
    EXPECT_EQ(form->Panel1->height(), 41);
    form->close();
    EXPECT_TRUE(fs::exists(placement));
}

TEST_F(WindowTest, ExtremePlacementValuesAreLimitedNotFatal) {
    // The two files hold the smallest and the largest 32-bit signed integer in all five places,
    // where adding a position and a size could overflow.
    const char* files[] = {
        "-2147483648\r\n-2147483648\r\n-2147483648\r\n-2147483648\r\n-2147483648\r\n",
        "2147483647\r\n2147483647\r\n2147483647\r\n2147483647\r\n2147483647\r\n",
    };
    for (const char* file : files) {
        SCOPED_TRACE(file);
        testutil::writeBytes(placement, file);
        open();
        EXPECT_GE(form->StringGrid1->height(), 0);
        form->Button1->click();
        // No exchange file was supplied, so OK has to create one. click() runs its handler before
        // returning, so the file can be read at once.
        EXPECT_EQ(testutil::readBytes(exchange), "hq\r\n");
        const auto saved = tovrek::readPlacementFile(testutil::u16(placement));
        ASSERT_TRUE(saved) << "the placement is saved as the window system left it";
        EXPECT_TRUE(saved->memoHeight);
        form.reset();
    }
}

TEST_F(WindowTest, ResizingTheWindowChangesOnlyTheGridsHeight) {
    open();
    const int memo = form->Memo1->height();
    const int grid = form->StringGrid1->height();
    // Growing and then shrinking checks both directions. The width grows by 40 each time as well,
    // which must not affect any of the heights.
    for (int delta : {150, -100}) {
        const int before = form->StringGrid1->height();
        form->resize(form->width() + 40, form->height() + delta);
        // The layout may apply the new size through posted events, so they are handled before the
        // heights are read.
        QApplication::processEvents();
        EXPECT_EQ(form->Memo1->height(), memo);
        EXPECT_EQ(form->StringGrid1->height(), before + delta);
        EXPECT_EQ(form->Panel1->height(), 41);
    }
    // The steps of +150 and -100 add up to +50, so a rounding drift over the two resizes would
    // show here.
    EXPECT_EQ(form->StringGrid1->height(), grid + 50);
}

TEST_F(WindowTest, DraggingTheSplitterChangesTheMemoAndIsSaved) {
    // Without a fifth line the memo starts at its default of 161, and the height of 500 leaves the
    // grid room to give up 40 pixels.
    testutil::writeBytes(placement, "50\r\n50\r\n400\r\n500\r\n");
    open();
    // Qt numbers a splitter's handle by the widget after it, so handle 1 lies between the memo and
    // the grid; handle 0 stays hidden.
    QWidget* handle = form->Splitter1->handle(1);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->cursor().shape(), Qt::SplitVCursor);
    // Qt separates the button that caused an event from the buttons held down. A move is caused by
    // none while the left one is held, and a release is caused by the left one with none held any
    // more.
    auto send = [&](QEvent::Type type, QPoint local, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(local), QPointF(handle->mapToGlobal(local)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
        QApplication::sendEvent(handle, &e);
    };
    send(QEvent::MouseButtonPress, {10, 1}, Qt::LeftButton);
    // From y 1 to y 41 the mouse travels 40 pixels, so the memo should grow from 161 to about 201.
    send(QEvent::MouseMove, {10, 41}, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {10, 41}, Qt::NoButton);
    const int dragged = form->Memo1->height();
    EXPECT_NEAR(dragged, 161 + 40, 1);  // styles may widen the handle's grip by a pixel
    form->resize(form->width(), form->height() + 30);
    QApplication::processEvents();
    EXPECT_EQ(form->Memo1->height(), dragged) << "the dragged height stays on resizing";
    form->close();
    const auto saved = tovrek::readPlacementFile(testutil::u16(placement));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->memoHeight, dragged);
}

// The table every front end passes, on a real X server with a window manager that frames
// the window (run_with_window_manager.sh); elsewhere the test skips.
TEST_F(WindowTest, PlacementUnderAWindowManager) {
    // The expected positions and sizes hold only for this screen size, so another platform or
    // another screen skips the test.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (QGuiApplication::platformName() != "xcb" || screen == nullptr ||
        screen->geometry() !=
            QRect(0, 0, testcases::kTestScreenWidth, testcases::kTestScreenHeight)) {
        GTEST_SKIP() << "needs an X server of 1280 x 1024 with a window manager";
    }
    for (const auto& c : testcases::kWindowPlacementCases) {
        SCOPED_TRACE(c.name);
        fs::remove(placement);
        // An empty text in the table stands for having no placement file at all, not for an empty
        // one.
        if (!c.file.empty()) testutil::writeBytes(placement, c.file);
        open();
        // The window manager frames the window after it is shown; wait until it settled.
        QTest::qWait(600);
        // The window handle's frame geometry includes the frame that the window manager added. It
        // is read before closing, so that it can be compared with what gets saved.
        const QRect outer = form->windowHandle()->frameGeometry();
        EXPECT_EQ(outer.topLeft(), QPoint(c.outer.left, c.outer.top));
        // A limited size cannot be given exactly, because the frame's thickness depends on the
        // window manager: each side must be at least the screen's and at most one largest frame
        // more.
        if (c.sizeLimited) {
            EXPECT_GE(outer.width(), testcases::kTestScreenWidth);
            EXPECT_LE(outer.width(), testcases::kTestScreenWidth + testcases::kLargestFrame);
            EXPECT_GE(outer.height(), testcases::kTestScreenHeight);
            EXPECT_LE(outer.height(), testcases::kTestScreenHeight + testcases::kLargestFrame);
        } else {
            EXPECT_EQ(outer.size(), QSize(c.outer.width, c.outer.height));
            EXPECT_GT(form->geometry().top(), outer.top()) << "the frame has a title bar";
        }
        form->close();
        const auto saved = tovrek::readPlacementFile(testutil::u16(placement));
        ASSERT_TRUE(saved);
        // The measured outer rectangle is expected in the file, so this check also holds for the
        // cases whose size was limited.
        EXPECT_EQ(*saved, (tovrek::PlacementItems{outer.x(), outer.y(), outer.width(),
                                                  outer.height(), c.memo}));
        form.reset();
    }
}

// ---- A picture of the window, to look at ---------------------------------------------------

TEST_F(WindowTest, ScreenshotOfTheSample) {
    // This window is larger than the default one, so the picture shows more of the memo and all
    // five columns.
    testutil::writeBytes(placement, "50\r\n50\r\n620\r\n520\r\n260\r\n");
    openWithSample();
    form->StringGrid1->setFocus();
    QApplication::processEvents();
    // The picture goes into the source tree's build folder and not into the test's own folder, so
    // that it can be looked at after the run.
    const fs::path folder = fs::path(TOVREK_SOURCE_DIR) / "build" / "screenshots";
    fs::create_directories(folder);
    const QString file = QString::fromStdString((folder / "main-window.png").string());
    // Only the saving is checked; the picture is not compared with another one.
    EXPECT_TRUE(form->grab().save(file));
}

}  // namespace
