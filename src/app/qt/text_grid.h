// text_grid.h - a grid of text cells whose first row and first column are fixed headings.
//
// Cells are addressed as (column, row) over the whole grid, headings included: row 0 lies in
// the horizontal header, column 0 in the vertical header and cell (0, 0) on the corner, so
// the headings stay in place while the cells scroll. The user can select and copy cells but
// neither edit them nor resize columns.
#pragma once

#include <QString>       // cell texts
#include <QTableWidget>  // the cells

class QAbstractButton;

class QtTextGrid : public QTableWidget {
public:
    QtTextGrid(int columnCount, int rowCount, QWidget* parent = nullptr);

    int gridColumnCount() const { return columnCount() + 1; }
    int gridRowCount() const { return rowCount() + 1; }

    QString cellText(int column, int row) const;
    void setCellText(int column, int row, const QString& text);

    int gridColumnWidth(int column) const;
    void setGridColumnWidth(int column, int width);
    void setDefaultGridColumnWidth(int width);
    // Every row's height, the heading row's included.
    void setGridRowHeight(int height);

    // The selected cells (or the current one) as lines of tab-separated texts; Ctrl+C
    // copies them.
    QString selectionText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void paintCorner();

    QString cornerText_;
    QAbstractButton* corner_ = nullptr;
};
