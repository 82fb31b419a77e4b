// memo_box.h - the window's multi-line text box, drawn from a MemoText.
//
// QPlainTextEdit lays out a whole paragraph before it shows any of it, so a drawing name of
// a megabyte keeps the window from answering for seconds. QtMemoBox keeps its text in a
// tovrek::MemoText, which breaks lines into rows from per-character advances, and paints
// only the rows in view: showing, scrolling, typing and resizing cost the rows drawn plus
// the length of the lines touched. Lines wrap at the box's width; the user can type, select,
// copy, cut, paste and undo as in any text box (what is typed changes nothing else). What the
// box decides (scrolling, the caret in view, mouse selection, the keys, the menu's items) is
// the toolkit-free tovrek::MemoView and memo_keys.h, shared with the Win32 box; this class
// paints, measures, and turns Qt's events, input methods and clipboard into calls of them.
#pragma once

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTextCharFormat>
#include <QTimer>
#include <cstddef>  // UTF-16 unit counts
#include <string>   // lines
#include <utility>  // std::pair
#include <vector>   // lines

#include "memo_history.h"  // undo and redo
#include "memo_text.h"     // tovrek::MemoText
#include "memo_view.h"     // tovrek::MemoView

class QMenu;

class QtMemoBox : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit QtMemoBox(QWidget* parent = nullptr);
    ~QtMemoBox() override;

    // Replaces the text; the caret goes to the start and the box scrolls to the top.
    void setText(const QString& text);
    void setLines(std::vector<std::u16string> lines);
    QString text() const;

    // The text, its rows, caret and selection as the box shows them.
    const tovrek::MemoText& model() const { return view_.text(); }
    void setCaret(tovrek::MemoPosition position, bool extend = false);
    void select(tovrek::MemoPosition anchor, tovrek::MemoPosition caret);
    void selectAll();
    void copy();
    void cut();
    void paste();

    // The first row in view and how many rows fit the box whole (at least one).
    std::size_t firstVisibleRow() const;
    std::size_t visibleRowCount() const;
    int rowHeight() const { return view_.rowHeight(); }
    // The UTF-16 units the last paint drew: what a paint costs, for tests.
    std::size_t lastPaintedUnits() const { return lastPaintedUnits_; }

    // A caret's rectangle at the position, and the position nearest a point, in the
    // viewport's coordinates.
    QRect rectAt(tovrek::MemoPosition position) const;
    tovrek::MemoPosition positionAtPoint(QPoint point) const;

    // The context menu: undo, cut, copy, paste, delete and select all, enabled as they apply.
    QMenu* createContextMenu(QWidget* parent);

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Keys
    bool takesShortcut(QKeyEvent* event) const;
    void insertTyped(const QString& text);
    void textReplaced(const std::u16string& before);
    // Text and layout
    void updateFontMetrics();
    int measure(char32_t c) const;
    void rewrap();
    void updateScrollBars();
    void textChanged();
    void caretMoved();
    void publishSelection() const;
    // Painting
    void paintRow(QPainter& painter, std::size_t rowIndex, int top, const QRect& clip,
                  std::size_t preeditColumn);
    void paintPreedit(QPainter& painter, const QRect& clip);
    QRect caretRect() const;
    void restartCaretBlink();
    void blinkCaret();
    // Input methods
    void setPreedit(const QInputMethodEvent& event);
    void measurePreedit();
    void commitPreedit();
    void dropPreedit();
    // Mouse
    void press(QPoint point, bool doubleClick, bool extend);
    void dragTo(QPoint point);
    void autoScroll();
    void runCommand(tovrek::MemoCommand command);

    QFont drawFont_;  // the widget's font without kerning or shaping: drawn as measured
    int ascent_ = 0;
    int spaceAdvance_ = 1;
    int tabAdvance_ = 1;
    tovrek::MemoView view_;
    tovrek::MemoText& model_ = view_.text();
    tovrek::MemoHistory& history_ = view_.history();  // every edit goes through it
    bool syncingScrollBars_ = false;                  // the bars follow the view, not the other way
    std::vector<int> advances_;                       // of the row being painted
    std::size_t lastPaintedUnits_ = 0;

    QTimer caretTimer_;
    bool caretOn_ = true;
    QTimer autoScrollTimer_;
    QElapsedTimer clock_;  // the time of the clicks

    // What an input method is composing: shown at the caret, pushing the rest of the
    // caret's row right, until the input method commits it.
    struct Preedit {
        struct Format {
            int start, length;
            QTextCharFormat format;
        };
        QString text;
        std::vector<int> advances;  // of each UTF-16 unit, as the model measures them
        int width = 0;
        int cursor = 0;  // the caret's place in the text
        bool caretShown = true;
        std::vector<Format> formats;  // the input method's look of its clauses
    };
    Preedit preedit_;
};
