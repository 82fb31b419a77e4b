// The heading cells of QtTextGrid live in the header views and on the corner button.

#include "text_grid.h"

#include <QAbstractButton>  // the corner button
#include <QClipboard>       // copying the selection
#include <QEvent>           // its paint events
#include <QGuiApplication>
#include <QHeaderView>  // the fixed heading row and column
#include <QKeyEvent>
#include <QStyleOptionHeader>  // painting the corner like a heading
#include <QStylePainter>
#include <string>  // the copied text

#include "cell_range_text.h"  // cellRangeText

QtTextGrid::QtTextGrid(int columnCount, int rowCount, QWidget* parent)
    : QTableWidget(rowCount - 1, columnCount - 1, parent) {
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setShowGrid(true);
    setWordWrap(false);
    setTabKeyNavigation(false);  // Tab leaves the grid for the next control
    for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
        header->setSectionResizeMode(QHeaderView::Fixed);
        header->setSectionsClickable(false);
        header->setHighlightSections(false);
        header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    verticalHeader()->setMinimumSectionSize(1);
    for (int c = 0; c < columnCount - 1; ++c) setHorizontalHeaderItem(c, new QTableWidgetItem);
    for (int r = 0; r < rowCount - 1; ++r) setVerticalHeaderItem(r, new QTableWidgetItem);

    // The corner cell would select everything; here it is just the first heading.
    setCornerButtonEnabled(false);
    corner_ = findChild<QAbstractButton*>();
    if (corner_) corner_->installEventFilter(this);
}

QString QtTextGrid::cellText(int column, int row) const {
    if (column == 0 && row == 0) return cornerText_;
    const QTableWidgetItem* it = row == 0      ? horizontalHeaderItem(column - 1)
                                 : column == 0 ? verticalHeaderItem(row - 1)
                                               : item(row - 1, column - 1);
    return it ? it->text() : QString();
}

void QtTextGrid::setCellText(int column, int row, const QString& text) {
    if (column < 0 || row < 0 || column >= gridColumnCount() || row >= gridRowCount()) return;
    if (column == 0 && row == 0) {
        cornerText_ = text;
        if (corner_) corner_->update();
    } else if (row == 0) {
        horizontalHeaderItem(column - 1)->setText(text);
    } else if (column == 0) {
        verticalHeaderItem(row - 1)->setText(text);
    } else if (QTableWidgetItem* it = item(row - 1, column - 1)) {
        it->setText(text);
    } else {
        setItem(row - 1, column - 1, new QTableWidgetItem(text));
    }
}

int QtTextGrid::gridColumnWidth(int column) const {
    return column == 0 ? verticalHeader()->width() : columnWidth(column - 1);
}

void QtTextGrid::setGridColumnWidth(int column, int width) {
    if (column == 0) {
        verticalHeader()->setFixedWidth(width);
    } else {
        setColumnWidth(column - 1, width);
    }
}

void QtTextGrid::setDefaultGridColumnWidth(int width) {
    horizontalHeader()->setDefaultSectionSize(width);
    verticalHeader()->setFixedWidth(width);
}

void QtTextGrid::setGridRowHeight(int height) {
    verticalHeader()->setDefaultSectionSize(height);
    // The heading row keeps the rows' height whatever its font's metrics ask for.
    horizontalHeader()->setFixedHeight(height);
}

QString QtTextGrid::selectionText() const {
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    // Item rows and columns are one less than the grid's (the headings come first).
    int first = currentColumn() + 1, top = currentRow() + 1, last = first, bottom = top;
    if (!ranges.isEmpty()) {  // the range is contiguous: one at most
        first = ranges.front().leftColumn() + 1, top = ranges.front().topRow() + 1;
        last = ranges.front().rightColumn() + 1, bottom = ranges.front().bottomRow() + 1;
    }
    if (first < 1 || top < 1) return {};
    const std::u16string text = tovrek::cellRangeText(
        first, top, last, bottom,
        [this](int col, int row) { return cellText(col, row).toStdU16String(); }, u"\n");
    return QString::fromStdU16String(text);
}

void QtTextGrid::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        QGuiApplication::clipboard()->setText(selectionText());
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

bool QtTextGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == corner_ && event->type() == QEvent::Paint) {
        paintCorner();
        return true;
    }
    return QTableWidget::eventFilter(watched, event);
}

void QtTextGrid::paintCorner() {
    QStylePainter painter(corner_);
    QStyleOptionHeader option;
    option.initFrom(corner_);
    option.state |= QStyle::State_Enabled;  // a heading, not a disabled button
    option.palette.setCurrentColorGroup(QPalette::Active);
    option.rect = corner_->rect();
    option.position = QStyleOptionHeader::OnlyOneSection;
    option.text = cornerText_;
    option.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    painter.drawControl(QStyle::CE_Header, option);
}
