// Unit1.h - the main window TForm1 of the Qt front end.
//
// TForm1 lays out the memo, the splitter, the grid and the button panel, draws what the
// toolkit-free FormFlow gives it and forwards its show, button and close events there; the
// flow reads the exchange file beside the program, has the summary shown and writes "hq"
// back on OK.
#pragma once

#include <QMargins>  // the frame around the window
#include <QRect>
#include <QSize>
#include <QSplitter>
#include <QWidget>
#include <string>  // the program file name
#include <vector>  // the screens' work areas

#include "form_flow.h"  // FormFlow, FormView

class QFrame;
class QtMemoBox;
class QPushButton;
class QtTextGrid;

// The splitter between memo and grid: it keeps the memo at the height last chosen (by the
// placement file or by dragging) when the window is resized, so only the grid changes.
class MemoSplitter : public QSplitter {
public:
    explicit MemoSplitter(QWidget* parent);
    int memoHeight() const { return memoHeight_; }
    void setMemoHeight(int height);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyMemoHeight();
    int memoHeight_;
};

class TForm1 : public QWidget, private tovrek::FormView, public tovrek::FormFlow {
    Q_OBJECT

public:
    // programFile: the program file's full name; the exchange file and the placement file
    // lie beside it. Tests pass a name in a folder of their own.
    explicit TForm1(std::u16string programFile, QWidget* parent = nullptr);
    ~TForm1() override;

    QtMemoBox* Memo1 = nullptr;
    MemoSplitter* Splitter1 = nullptr;
    QtTextGrid* StringGrid1 = nullptr;
    QFrame* Panel1 = nullptr;
    QPushButton* Button1 = nullptr;  // OK, the default button
    QPushButton* Button2 = nullptr;  // Cancel, also Esc and the window's close control

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildParts();
    void buildButtonPanel();
    void wireSignals();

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

    QMargins frameMargins() const;
    QRect outerGeometry() const;  // the window with its frame, in screen pixels
    void applyRequestedGeometry();
    QSize largestOuterSize() const;
    void reapplyPlacementIfFrameChanged();
    void pollForFrame();

    // The outer geometry asked for, kept until the window system has put its frame around
    // the window (the frame's size is known only then).
    struct OuterGeometry {
        int left = 0, top = 0, width = 0, height = 0;
    };
    OuterGeometry requested_;
    QMargins marginsAtRequest_;
    bool placementPending_ = false;
    static constexpr int kFramePollInterval = 20;  // milliseconds
    static constexpr int kFramePolls = 100;        // two seconds
    int framePolls_ = 0;
};

extern TForm1* Form1;  // the program's one main window, set by the program entry
