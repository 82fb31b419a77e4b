// The memo box: painting the rows in view, the caret, keys, mouse, clipboard and input
// methods over a MemoText.

#include "memo_box.h"

#include <QAccessible>  // whether a screen reader listens
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextLayout>  // the height of a row with fallback glyphs
#include <algorithm>    // std::clamp, std::max, std::min
#include <climits>      // INT_MAX, INT_MIN
#include <cmath>        // std::ceil
#include <utility>      // std::move

#include "memo_box_accessible.h"  // for screen readers
#include "memo_keys.h"            // what a key asks for

namespace {

using tovrek::MemoPosition;
using tovrek::MemoText;

// The look of Qt's own text boxes: the text starts this far from the viewport's left and top
// edges, the right margin leaves room for the caret after the last character of a full row,
// a caret that left the view comes back just inside its edge (the lines wrap, so only rows
// ever scroll), and lines end in "\n" on the clipboard.
constexpr tovrek::MemoViewSettings kViewSettings{
    .marginLeft = 2,
    .marginTop = 1,
    .marginRight = 2,
    .caretWidth = 1,
    .caretReturn = tovrek::MemoCaretReturn::AtTheEdge,
    .wraps = true,
    .lineEnd = u"\n",
};
constexpr std::size_t kNoColumn = static_cast<std::size_t>(-1);

std::u16string_view u16view(const QString& s) {
    return {reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size())};
}

int toInt(std::size_t n) {
    return static_cast<int>(std::min<std::size_t>(n, INT_MAX));
}

QString toQString(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// Qt's key as the memo's, with the text it types (which must outlive the press). With Meta
// (the Windows key) held no key is the box's, as in Qt's own text boxes.
tovrek::MemoKeyPress memoKeyPress(const QKeyEvent& event, const QString& text) {
    using tovrek::MemoKey;
    static constexpr std::pair<int, MemoKey> kKeys[] = {
        {Qt::Key_Left, MemoKey::Left},
        {Qt::Key_Right, MemoKey::Right},
        {Qt::Key_Up, MemoKey::Up},
        {Qt::Key_Down, MemoKey::Down},
        {Qt::Key_Home, MemoKey::Home},
        {Qt::Key_End, MemoKey::End},
        {Qt::Key_PageUp, MemoKey::PageUp},
        {Qt::Key_PageDown, MemoKey::PageDown},
        {Qt::Key_Backspace, MemoKey::Backspace},
        {Qt::Key_Delete, MemoKey::Delete},
        {Qt::Key_Insert, MemoKey::Insert},
        {Qt::Key_Return, MemoKey::Enter},
        {Qt::Key_Enter, MemoKey::Enter},
        {Qt::Key_Tab, MemoKey::Tab},
        {Qt::Key_Backtab, MemoKey::Tab},  // Shift+Tab
    };
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if (modifiers & Qt::MetaModifier) return {};
    const int code = event.key();
    MemoKey key = code >= Qt::Key_A && code <= Qt::Key_Z
                      ? tovrek::memoLetterKey(static_cast<char32_t>(code))
                      : MemoKey::Other;
    for (const auto& [qtKey, memoKey] : kKeys) {
        if (code == qtKey) key = memoKey;
    }
    return {.key = key,
            .shift = (modifiers & Qt::ShiftModifier) != 0 || code == Qt::Key_Backtab,
            .control = (modifiers & Qt::ControlModifier) != 0,
            .alt = (modifiers & Qt::AltModifier) != 0,
            .text = u16view(text)};
}

class SystemClipboard final : public tovrek::MemoClipboard {
public:
    std::u16string text() const override {
        const QString text = QGuiApplication::clipboard()->text();
        return std::u16string(u16view(text));
    }
    void setText(std::u16string_view text) override {
        QGuiApplication::clipboard()->setText(toQString(text));
    }
};

}  // namespace

QtMemoBox::QtMemoBox(QWidget* parent)
    : QAbstractScrollArea(parent), view_([this](char32_t c) { return measure(c); }, kViewSettings) {
    installMemoBoxAccessibility();
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    updateFontMetrics();
    view_.setViewport(viewport()->width(), viewport()->height());
    clock_.start();

    history_.setChangeListener(
        [this](const tovrek::MemoChange& change) { announceTextChange(this, change); });
    connect(&caretTimer_, &QTimer::timeout, this, &QtMemoBox::blinkCaret);
    autoScrollTimer_.setInterval(tovrek::kMemoAutoScrollMs);
    connect(&autoScrollTimer_, &QTimer::timeout, this, &QtMemoBox::autoScroll);
    updateScrollBars();
}

QtMemoBox::~QtMemoBox() = default;

// ---- Text -------------------------------------------------------------------------------

void QtMemoBox::setText(const QString& text) {
    const std::u16string before = QAccessible::isActive() ? model_.text(u"\n") : std::u16string();
    view_.setText(u16view(text));
    textReplaced(before);
}

void QtMemoBox::setLines(std::vector<std::u16string> lines) {
    const std::u16string before = QAccessible::isActive() ? model_.text(u"\n") : std::u16string();
    view_.setLines(std::move(lines));
    textReplaced(before);
}

// After the text was replaced as a whole: nothing to undo, nothing composed, the top in view.
void QtMemoBox::textReplaced(const std::u16string& before) {
    dropPreedit();
    if (QAccessible::isActive()) announceTextChange(this, {{}, before, model_.text(u"\n")});
    textChanged();
}

QString QtMemoBox::text() const {
    const std::u16string all = model_.text(u"\n");
    return toQString(all);
}

void QtMemoBox::setCaret(MemoPosition position, bool extend) {
    model_.setCaret(position, extend);
    caretMoved();
}

void QtMemoBox::select(MemoPosition anchor, MemoPosition caret) {
    model_.select(anchor, caret);
    caretMoved();
}

void QtMemoBox::selectAll() {
    runCommand(tovrek::MemoCommand::SelectAll);
}

void QtMemoBox::copy() {
    runCommand(tovrek::MemoCommand::Copy);
}

void QtMemoBox::cut() {
    runCommand(tovrek::MemoCommand::Cut);
}

void QtMemoBox::paste() {
    runCommand(tovrek::MemoCommand::Paste);
}

void QtMemoBox::runCommand(tovrek::MemoCommand command) {
    SystemClipboard clipboard;
    if (view_.run(command, clipboard)) textChanged();
    if (command == tovrek::MemoCommand::SelectAll) publishSelection();
}

void QtMemoBox::insertTyped(const QString& text) {
    history_.insert(u16view(text));
    textChanged();
}

// ---- Layout -------------------------------------------------------------------------------

int QtMemoBox::measure(char32_t c) const {
    if (c == U'\t') return tabAdvance_;
    if (tovrek::isControlCharacter(c))
        return spaceAdvance_;  // not drawn, but the caret must move past it
    const QFontMetrics metrics(drawFont_);
    // At least a pixel, so that every row is bounded by its width and a row of zero-width
    // characters cannot hold a whole long line.
    return std::max(1, metrics.horizontalAdvance(QString::fromUcs4(&c, 1)));
}

void QtMemoBox::updateFontMetrics() {
    drawFont_ = font();
    drawFont_.setKerning(false);
    drawFont_.setStyleStrategy(
        static_cast<QFont::StyleStrategy>(drawFont_.styleStrategy() | QFont::PreferNoShaping));
    const QFontMetrics metrics(drawFont_);
    // Japanese glyphs come from a fallback font that can stand taller than the window's own.
    QTextLayout probe(QStringLiteral("Mg\u56F3\u9762"), drawFont_);
    probe.beginLayout();
    const QTextLine line = probe.createLine();
    probe.endLayout();
    view_.setRowHeight(
        std::max({1, metrics.lineSpacing(), static_cast<int>(std::ceil(line.height()))}));
    ascent_ = std::max(metrics.ascent(), static_cast<int>(std::ceil(line.ascent())));
    spaceAdvance_ = std::max(1, metrics.horizontalAdvance(QLatin1Char(' ')));
    tabAdvance_ = tovrek::kMemoTabCharacters * spaceAdvance_;
    horizontalScrollBar()->setSingleStep(spaceAdvance_);
}

// Lays the rows out for the viewport's width, keeping the text at the top of the box in
// view, and the caret.
void QtMemoBox::rewrap() {
    view_.setViewport(viewport()->width(), viewport()->height());
    view_.keepCaretInView();
    updateScrollBars();
    viewport()->update();
}

std::size_t QtMemoBox::firstVisibleRow() const {
    return view_.topRow();
}

std::size_t QtMemoBox::visibleRowCount() const {
    return view_.pageRows();
}

// The bars show the view's place and ranges: the vertical one counts rows, the horizontal
// one pixels (with nothing to scroll while the lines wrap).
void QtMemoBox::updateScrollBars() {
    view_.fit();
    const int top = toInt(view_.topRow());
    const int x = view_.xOffset();
    syncingScrollBars_ = true;
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, toInt(view_.maxTopRow()));
    vertical->setPageStep(toInt(view_.pageRows()));
    vertical->setSingleStep(1);
    vertical->setValue(top);
    vertical->setEnabled(vertical->maximum() > 0);

    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setRange(0, view_.maxXOffset());
    horizontal->setPageStep(std::max(1, view_.textWidth()));
    horizontal->setValue(x);
    horizontal->setEnabled(horizontal->maximum() > 0);
    syncingScrollBars_ = false;
}

void QtMemoBox::textChanged() {
    caretMoved();
}

void QtMemoBox::caretMoved() {
    view_.keepCaretInView();
    updateScrollBars();
    restartCaretBlink();
    viewport()->update();
    updateMicroFocus();
    announceCaret(this);
}

// Where the X window system keeps what was selected last, for the middle button's paste.
void QtMemoBox::publishSelection() const {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection() || !model_.hasSelection()) return;
    const std::u16string selected = model_.selectedText(u"\n");
    clipboard->setText(toQString(selected), QClipboard::Selection);
}

// ---- Painting -----------------------------------------------------------------------------

void QtMemoBox::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.setFont(drawFont_);
    const QRect clip = event->rect();
    lastPaintedUnits_ = 0;
    const auto [first, end] = view_.rowsCrossing(clip.top(), clip.bottom() + 1);
    const bool composing = !preedit_.text.isEmpty();
    const std::size_t caretRow = composing ? model_.rowOf(model_.caret()) : model_.rowCount();
    for (std::size_t r = first; r < end; ++r) {
        const tovrek::MemoRow row = model_.row(r);
        paintRow(painter, r, static_cast<int>(view_.pointOf({row.line, row.begin}).y), clip,
                 r == caretRow ? model_.caret().column : kNoColumn);
    }
    if (composing) paintPreedit(painter, clip);
    if (caretOn_ && hasFocus() && (!composing || preedit_.caretShown)) {
        painter.fillRect(caretRect(), palette().color(QPalette::Text));
    }
}

// One row: the selection's background, then each character at the place the model gives it
// (so that the caret, the mouse and the drawing agree to the pixel). Only the characters
// inside the clip are drawn. From preeditColumn on (when it is in the row) the characters
// stand right of the composition.
void QtMemoBox::paintRow(QPainter& painter, std::size_t rowIndex, int top, const QRect& clip,
                         std::size_t preeditColumn) {
    const tovrek::MemoRow row = model_.row(rowIndex);
    const std::u16string& line = model_.line(row.line);
    model_.rowAdvances(rowIndex, advances_);

    const tovrek::MemoRowSelection selected = view_.rowSelection(rowIndex);
    const int rowHeight = view_.rowHeight();
    const QColor text = palette().color(QPalette::Text);
    const QColor highlight = palette().color(QPalette::Highlight);
    const QColor highlightedText = palette().color(QPalette::HighlightedText);
    const int left = kViewSettings.marginLeft - view_.xOffset();
    const int baseline = top + ascent_;

    auto room = [&](std::size_t c) { return c == preeditColumn ? preedit_.width : 0; };
    int x = left;
    for (std::size_t c = row.begin; c < row.end; ++c) {
        x += room(c);
        const int advance = advances_[c - row.begin];
        if (c >= selected.from && c < selected.to) {
            painter.fillRect(x, top, advance, rowHeight, highlight);
        }
        x += advance;
    }
    x += room(row.end);
    if (selected.lineEnd && x <= clip.right()) {
        painter.fillRect(x, top, spaceAdvance_, rowHeight, highlight);  // the line end
    }

    x = left;
    bool selectedPen = false;
    painter.setPen(text);
    for (std::size_t c = row.begin; c < row.end;) {
        x += room(c);
        if (x > clip.right()) break;
        std::size_t units = 1;
        char32_t code = line[c];
        if (QChar::isHighSurrogate(line[c]) && c + 1 < row.end &&
            QChar::isLowSurrogate(line[c + 1])) {
            code = QChar::surrogateToUcs4(line[c], line[c + 1]);
            units = 2;
        }
        const int advance = advances_[c - row.begin];
        if (x + advance >= clip.left() && !tovrek::isControlCharacter(code)) {
            const bool inSelection = c >= selected.from && c < selected.to;
            if (inSelection != selectedPen) {
                painter.setPen(inSelection ? highlightedText : text);
                selectedPen = inSelection;
            }
            painter.drawText(QPoint(x, baseline),
                             QString::fromUtf16(line.data() + c, static_cast<qsizetype>(units)));
            lastPaintedUnits_ += units;
        }
        x += advance;
        c += units;
    }
}

// The composition at the caret, each character as the input method's formats show it; where
// they say nothing, underlined.
void QtMemoBox::paintPreedit(QPainter& painter, const QRect& clip) {
    const QRect at = rectAt(model_.caret());
    const QFontMetrics metrics(drawFont_);
    const int baseline = at.top() + ascent_;
    const int underline =
        std::min(baseline + std::max(1, metrics.underlinePos()), at.top() + view_.rowHeight() - 1);
    const int lineWidth = std::max(1, metrics.lineWidth());
    const QColor text = palette().color(QPalette::Text);
    const QString& preedit = preedit_.text;
    int x = at.left();
    for (qsizetype i = 0; i < preedit.size();) {
        if (x > clip.right()) break;
        qsizetype units = 1;
        char32_t code = preedit[i].unicode();
        if (preedit[i].isHighSurrogate() && i + 1 < preedit.size() &&
            preedit[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(preedit[i], preedit[i + 1]);
            units = 2;
        }
        const int advance = preedit_.advances[static_cast<std::size_t>(i)];
        if (x + advance >= clip.left()) {
            QTextCharFormat format;
            bool formatted = false;
            for (const Preedit::Format& f : preedit_.formats) {
                if (i >= f.start && i < f.start + f.length) {
                    format.merge(f.format);
                    formatted = true;
                }
            }
            if (format.background().style() != Qt::NoBrush) {
                painter.fillRect(x, at.top(), advance, view_.rowHeight(), format.background());
            }
            const QColor pen =
                format.foreground().style() != Qt::NoBrush ? format.foreground().color() : text;
            if (!tovrek::isControlCharacter(code)) {
                painter.setPen(pen);
                painter.drawText(QPoint(x, baseline), preedit.mid(i, units));
                lastPaintedUnits_ += static_cast<std::size_t>(units);
            }
            if (!formatted || format.underlineStyle() != QTextCharFormat::NoUnderline) {
                painter.fillRect(x, underline, advance, lineWidth, pen);
            }
        }
        x += advance;
        i += units;
    }
}

// The caret, inside the composition while there is one.
QRect QtMemoBox::caretRect() const {
    QRect caret = rectAt(model_.caret());
    if (!preedit_.text.isEmpty()) {
        int x = 0;
        for (int i = 0; i < preedit_.cursor; ++i)
            x += preedit_.advances[static_cast<std::size_t>(i)];
        caret.translate(x, 0);
    }
    return caret;
}

QRect QtMemoBox::rectAt(MemoPosition position) const {
    const auto [x, y] = view_.pointOf(position);
    const int height = view_.rowHeight();
    return QRect(static_cast<int>(std::clamp<long long>(x, INT_MIN / 2, INT_MAX / 2)),
                 static_cast<int>(std::clamp<long long>(y, -height, INT_MAX / 2)),
                 kViewSettings.caretWidth, height);
}

void QtMemoBox::restartCaretBlink() {
    caretOn_ = true;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (hasFocus() && flash > 0) {
        caretTimer_.start(flash / 2);
    } else {
        caretTimer_.stop();
    }
}

void QtMemoBox::blinkCaret() {
    caretOn_ = !caretOn_;
    viewport()->update(caretRect());
}

// ---- Events ---------------------------------------------------------------------------------

bool QtMemoBox::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride &&
        takesShortcut(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    const bool handled = QAbstractScrollArea::event(event);
    // A focused box shows it in its frame, as the system's text boxes do.
    if (event->type() == QEvent::Paint && hasFocus()) {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Highlight));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    return handled;
}

void QtMemoBox::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    rewrap();
}

void QtMemoBox::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateFontMetrics();
        view_.remeasure();
        measurePreedit();
        rewrap();
    }
}

// The user moved a bar (or the wheel did): the view goes where it says.
void QtMemoBox::scrollContentsBy(int, int) {
    if (!syncingScrollBars_) {
        view_.scrollTo(static_cast<std::size_t>(std::max(0, verticalScrollBar()->value())),
                       horizontalScrollBar()->value());
    }
    viewport()->update();
    updateMicroFocus(Qt::ImCursorRectangle);
}

void QtMemoBox::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    restartCaretBlink();
    viewport()->update();
    update();
}

void QtMemoBox::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    caretTimer_.stop();
    viewport()->update();
    update();
}

// ---- Keys -----------------------------------------------------------------------------------

// The keys the box answers itself win over the window's shortcuts; Esc and the Alt
// mnemonics go on to the window.
bool QtMemoBox::takesShortcut(QKeyEvent* event) const {
    const QString text = event->text();
    return tovrek::memoKeyAction(memoKeyPress(*event, text)).edit != tovrek::MemoKeyEdit::None;
}

void QtMemoBox::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    SystemClipboard clipboard;
    const tovrek::MemoKeyResult result =
        tovrek::pressMemoKey(view_, memoKeyPress(*event, text), clipboard);
    if (!result.taken) {
        event->ignore();  // Esc, mnemonics and the rest go on to the window
        return;
    }
    if (result.changed) caretMoved();
    if (result.selected) publishSelection();
    event->accept();
}

// ---- Input methods --------------------------------------------------------------------------

void QtMemoBox::inputMethodEvent(QInputMethodEvent* event) {
    if (event->replacementLength() > 0 && !model_.hasSelection()) {
        // The input method replaces characters around the caret (within its line).
        const MemoPosition caret = model_.caret();
        const long long from = static_cast<long long>(caret.column) + event->replacementStart();
        const std::size_t length = model_.line(caret.line).size();
        const auto begin = static_cast<std::size_t>(std::clamp<long long>(from, 0, toInt(length)));
        const std::size_t end =
            std::min(length, begin + static_cast<std::size_t>(event->replacementLength()));
        model_.select({caret.line, begin}, {caret.line, end});
    }
    if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
        insertTyped(event->commitString());
    }
    setPreedit(*event);
    viewport()->update();
    updateMicroFocus();
    event->accept();
}

// The composition, where the input method puts the caret in it (at its end unless it says),
// and the formats of its clauses.
void QtMemoBox::setPreedit(const QInputMethodEvent& event) {
    preedit_ = Preedit{};
    preedit_.text = event.preeditString();
    const int length = static_cast<int>(preedit_.text.size());
    preedit_.cursor = length;
    for (const QInputMethodEvent::Attribute& a : event.attributes()) {
        if (a.type == QInputMethodEvent::Cursor) {
            preedit_.cursor = std::clamp(a.start, 0, length);
            preedit_.caretShown = a.length != 0;
        } else if (a.type == QInputMethodEvent::TextFormat && a.length > 0) {
            const QTextCharFormat format = qvariant_cast<QTextFormat>(a.value).toCharFormat();
            if (format.isValid()) preedit_.formats.push_back({a.start, a.length, format});
        }
    }
    measurePreedit();
    restartCaretBlink();
}

// The composition's characters are measured as the model measures the text's, so that the
// caret in it and the characters it pushes right stand where they are drawn.
void QtMemoBox::measurePreedit() {
    const QString& text = preedit_.text;
    preedit_.advances.assign(static_cast<std::size_t>(text.size()), 0);
    preedit_.width = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate()) continue;
        char32_t code = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text[i], text[i + 1]);
        }
        const int advance = measure(code);
        preedit_.advances[static_cast<std::size_t>(i)] = advance;
        preedit_.width += advance;
    }
}

// A click ends the composition: the input method commits what it composed (or, without
// one that answers, the box takes it as typed).
void QtMemoBox::commitPreedit() {
    if (preedit_.text.isEmpty()) return;
    QGuiApplication::inputMethod()->commit();
    if (preedit_.text.isEmpty()) return;
    const QString text = preedit_.text;
    preedit_ = Preedit{};
    QGuiApplication::inputMethod()->reset();
    insertTyped(text);
}

// The text was replaced: what was being composed belongs to no place in it any more.
void QtMemoBox::dropPreedit() {
    if (preedit_.text.isEmpty()) return;
    preedit_ = Preedit{};
    if (hasFocus()) QGuiApplication::inputMethod()->reset();
}

QVariant QtMemoBox::inputMethodQuery(Qt::InputMethodQuery query) const {
    // The input method sees the caret's row: a line can be a megabyte long.
    const MemoPosition caret = model_.caret();
    const tovrek::MemoRow row = model_.row(model_.rowOf(caret));
    const std::u16string& line = model_.line(row.line);
    auto inRow = [&](MemoPosition p) {
        return p.line == row.line && p.column >= row.begin && p.column <= row.end;
    };
    switch (query) {
        case Qt::ImEnabled:
            return true;
        case Qt::ImCursorRectangle:
            return caretRect().translated(viewport()->pos());
        case Qt::ImFont:
            return drawFont_;
        case Qt::ImHints:
            return static_cast<int>(Qt::ImhMultiLine);
        case Qt::ImSurroundingText:
            return QString::fromUtf16(line.data() + row.begin,
                                      static_cast<qsizetype>(row.end - row.begin));
        case Qt::ImCursorPosition:
            return toInt(caret.column - row.begin);
        case Qt::ImAnchorPosition: {
            const MemoPosition anchor = model_.anchor();
            return toInt((inRow(anchor) ? anchor.column : caret.column) - row.begin);
        }
        case Qt::ImCurrentSelection: {
            const auto [start, end] = model_.selection();
            if (!inRow(start) || !inRow(end)) return QString();
            return QString::fromUtf16(line.data() + start.column,
                                      static_cast<qsizetype>(end.column - start.column));
        }
        default:
            return QAbstractScrollArea::inputMethodQuery(query);
    }
}

// ---- Mouse ------------------------------------------------------------------------------------

MemoPosition QtMemoBox::positionAtPoint(QPoint point) const {
    return view_.positionAt(point.x(), point.y());
}

void QtMemoBox::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        commitPreedit();
        press(point, false, event->modifiers() & Qt::ShiftModifier);
    } else if (event->button() == Qt::MiddleButton &&
               QGuiApplication::clipboard()->supportsSelection()) {
        const QString text = QGuiApplication::clipboard()->text(QClipboard::Selection);
        setCaret(positionAtPoint(point));
        if (!text.isEmpty()) insertTyped(text);
    }
    event->accept();
}

void QtMemoBox::mouseMoveEvent(QMouseEvent* event) {
    if (!view_.dragging() || !(event->buttons() & Qt::LeftButton)) return;
    dragTo(event->position().toPoint());
}

void QtMemoBox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && view_.dragging()) {
        view_.release();
        autoScrollTimer_.stop();
        publishSelection();
    }
}

void QtMemoBox::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    press(event->position().toPoint(), true, false);
}

// A click places the caret, a double click takes the word and a third click the line;
// dragging on extends by the same.
void QtMemoBox::press(QPoint point, bool doubleClick, bool extend) {
    const QStyleHints* hints = QGuiApplication::styleHints();
    // Qt takes a second click as a double click within the drag distance.
    const int near = std::max(0, hints->startDragDistance() - 1);
    const tovrek::MemoSelectBy by =
        view_.click(point.x(), point.y(), clock_.elapsed(), doubleClick, extend,
                    {hints->mouseDoubleClickInterval(), near, near});
    caretMoved();
    if (by != tovrek::MemoSelectBy::Characters) publishSelection();
}

// Dragging out of the box scrolls it on a timer, so a selection can reach any row.
void QtMemoBox::dragTo(QPoint point) {
    if (view_.outside(point.x(), point.y())) {
        if (!autoScrollTimer_.isActive()) autoScrollTimer_.start();
    } else {
        autoScrollTimer_.stop();
    }
    if (view_.dragTo(point.x(), point.y())) caretMoved();
}

void QtMemoBox::autoScroll() {
    if (!view_.dragging()) {
        autoScrollTimer_.stop();
        return;
    }
    if (view_.autoScroll()) caretMoved();
}

// ---- Context menu -----------------------------------------------------------------------------

QMenu* QtMemoBox::createContextMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    const bool pastable = !QGuiApplication::clipboard()->text().isEmpty();
    for (const tovrek::MemoMenuItem& item : tovrek::memoMenu(view_, pastable)) {
        if (item.separatorBefore) menu->addSeparator();
        QAction* action = menu->addAction(toQString(item.caption), this,
                                          [this, command = item.command] { runCommand(command); });
        action->setEnabled(item.enabled);
    }
    return menu;
}

void QtMemoBox::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createContextMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu key opens the menu at the caret, the mouse where it was clicked.
    const QPoint at = event->reason() == QContextMenuEvent::Keyboard
                          ? viewport()->mapToGlobal(caretRect().bottomLeft())
                          : event->globalPos();
    menu->popup(at);
    event->accept();
}
