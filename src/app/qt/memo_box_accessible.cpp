// The memo box's accessibility: the text interface over the memo text, in flat offsets that
// count one unit for each line end.

#include "memo_box_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QString>
#include <algorithm>  // std::clamp, std::min
#include <climits>    // INT_MAX
#include <memory>     // the event made
#include <string>
#include <string_view>

#include "memo_box.h"
#include "memo_history.h"  // tovrek::MemoChange

namespace {

using tovrek::MemoPosition;

// Gives assistive tools the box's text as one run of UTF-16 units, although the model keeps it as
// lines and columns. Offsets coming in pass through positionOf and those going out through
// offsetOf; both count kLineEnd units per line break, so they must agree with characterCount. The
// installed factory makes the interface for a box, while the announce functions push caret moves
// and edits in the same offsets. With lines "ab" and "c", offset 2 is the end of the first line, 3
// the start of the second.
constexpr std::size_t kLineEnd = 1;  // "\n" between lines

// The length is passed because a view need not end in a null, which fromUtf16 would otherwise look
// for.
QString toQString(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

class MemoBoxAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit MemoBoxAccessible(QtMemoBox* box)
        : QAccessibleWidget(box, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The text interface is a second base at its own address inside the object, so the void
        // pointer must be made from that base; a plain "this" would lead Qt to the wrong virtual
        // table.
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = true;
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return text(0, characterCount());
        return QAccessibleWidget::text(t);
    }

    // ---- QAccessibleTextInterface

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        // Both offsets are already 0 here, so a caller gets an empty range for a wrong index or
        // when nothing is selected.
        if (selectionIndex != 0 || !memo().hasSelection()) return;
        const auto [start, end] = memo().selection();
        *startOffset = offsetOf(start);
        *endOffset = offsetOf(end);
    }
    int selectionCount() const override { return memo().hasSelection() ? 1 : 0; }
    // The box has a single selection, so adding one replaces what was selected.
    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override {
        // Setting the caret where it already stands, without extending, drops the selection and
        // leaves the caret in place.
        if (selectionIndex == 0) box()->setCaret(memo().caret());
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        // The start becomes the anchor and the end the caret.
        if (selectionIndex == 0) box()->select(positionOf(startOffset), positionOf(endOffset));
    }

    int cursorPosition() const override { return offsetOf(memo().caret()); }
    void setCursorPosition(int position) override { box()->setCaret(positionOf(position)); }

    // Returns the half-open range from startOffset to endOffset, both clamped to the text. With
    // lines "ab" and "c", text(1, 4) takes "b", then a line break, then "c".
    QString text(int startOffset, int endOffset) const override {
        const MemoPosition from = positionOf(startOffset);
        const MemoPosition to = positionOf(endOffset);
        QString out;
        // The position test stops a reversed range within one line, where end - begin would wrap
        // around because both are unsigned.
        for (std::size_t line = from.line; line <= to.line && from <= to; ++line) {
            const std::u16string& text = memo().line(line);
            const std::size_t begin = line == from.line ? from.column : 0;
            const std::size_t end = line == to.line ? to.column : text.size();
            if (line != from.line) out += QLatin1Char('\n');
            out += QString::fromUtf16(text.data() + begin, static_cast<qsizetype>(end - begin));
        }
        return out;
    }
    int characterCount() const override { return toInt(memo().textLength(kLineEnd)); }

    // Starts from the caret's rectangle at the offset and widens it to just before the next caret
    // position, giving the character's cell in screen coordinates.
    QRect characterRect(int offset) const override {
        const MemoPosition p = positionOf(offset);
        QRect r = box()->rectAt(p);
        const MemoPosition next =
            memo().positionOfOffset(static_cast<std::size_t>(offset) + 1, kLineEnd);
        // At a line's end, or where the next position falls on another row, there is no next caret
        // to measure to, so the caret's own width stays.
        if (next.line == p.line && next.column > p.column &&
            memo().rowOf(next) == memo().rowOf(p)) {
            // QRect's right edge is inclusive: with carets at x 10 and 18 the right edge is 17 and
            // the width 8.
            r.setRight(box()->rectAt(next).left() - 1);
        }
        return QRect(box()->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        return offsetOf(box()->positionAtPoint(box()->viewport()->mapFromGlobal(point)));
    }
    void scrollToSubstring(int startIndex, int endIndex) override {
        // The end is visited first so that the caret finishes at the start of the substring.
        box()->setCaret(positionOf(endIndex));
        box()->setCaret(positionOf(startIndex));
    }
    // Plain text has no formatting, so every offset gets the same answer: one run over the whole
    // text with no attributes.
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        (void)offset;
        return {};
    }

private:
    QtMemoBox* box() const { return static_cast<QtMemoBox*>(widget()); }
    const tovrek::MemoText& memo() const { return box()->model(); }
    // Qt's offsets are int; a larger count is capped at INT_MAX instead of turning negative.
    static int toInt(std::size_t n) { return static_cast<int>(std::min<std::size_t>(n, INT_MAX)); }
    int offsetOf(MemoPosition p) const { return toInt(memo().offsetOf(p, kLineEnd)); }
    // Clamping comes before the cast to an unsigned type, so -5 becomes 0 and not a huge offset.
    MemoPosition positionOf(int offset) const {
        return memo().positionOfOffset(
            static_cast<std::size_t>(std::clamp(offset, 0, characterCount())), kLineEnd);
    }
};

QAccessibleInterface* memoBoxAccessible(const QString& className, QObject* object) {
    // Returning null lets Qt try its other factories. The name test is what makes the cast below
    // valid.
    if (className != QLatin1String("QtMemoBox") || object == nullptr || !object->isWidgetType()) {
        return nullptr;
    }
    return new MemoBoxAccessible(static_cast<QtMemoBox*>(object));
}

}  // namespace

void installMemoBoxAccessibility() {
    // A static local is initialised once, so the factory is registered on the first call only.
    static const bool installed = [] {
        QAccessible::installFactory(memoBoxAccessible);
        return true;
    }();
    (void)installed;
}

void announceCaret(QtMemoBox* box) {
    // Leaves before the offset is worked out, so moving the caret costs nothing more when no one
    // listens.
    if (!QAccessible::isActive()) return;
    QAccessibleTextCursorEvent event(
        box, static_cast<int>(std::min<std::size_t>(
                 box->model().offsetOf(box->model().caret(), kLineEnd), INT_MAX)));
    QAccessible::updateAccessibility(&event);
}

std::unique_ptr<QAccessibleTextCursorEvent> textChangeEvent(QtMemoBox* box,
                                                            const tovrek::MemoChange& change) {
    // The text before the change is the same before and after the edit, so this offset fits both
    // the removed and the inserted text.
    const int at = static_cast<int>(
        std::min<std::size_t>(box->model().offsetOf(change.from, kLineEnd), INT_MAX));
    if (change.removed.empty()) {
        return std::make_unique<QAccessibleTextInsertEvent>(box, at, toQString(change.inserted));
    }
    if (change.inserted.empty()) {
        return std::make_unique<QAccessibleTextRemoveEvent>(box, at, toQString(change.removed));
    }
    return std::make_unique<QAccessibleTextUpdateEvent>(box, at, toQString(change.removed),
                                                        toQString(change.inserted));
}

void announceTextChange(QtMemoBox* box, const tovrek::MemoChange& change) {
    if (!QAccessible::isActive()) return;
    // The temporary pointer owns the event until the full statement ends, which is after Qt has
    // handled it.
    QAccessible::updateAccessibility(textChangeEvent(box, change).get());
}
