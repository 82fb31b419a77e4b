// The Qt main window: its parts, its keys and the geometry it gives the window flow.

#include "Unit1.h"

#include <QCloseEvent>
#include <QFontDatabase>  // is Tahoma there?
#include <QFrame>
#include <QGuiApplication>  // the primary screen
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>    // the desktop's size
#include <QShortcut>  // Esc
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>    // its first expose
#include <algorithm>  // std::clamp
#include <utility>    // std::move

#include "MyFunc.h"       // UserDecimalSeparator
#include "form_layout.h"  // texts and sizes
#include "memo_box.h"
#include "text_grid.h"

TForm1* Form1 = nullptr;

namespace {

QString qs(std::u16string_view s) {
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

// Qt's widget geometry holds coordinates and sizes up to QWIDGETSIZE_MAX only, so values
// from the placement file are brought into that range before they reach it (a window
// system limits them far more anyway).
int onScreenRange(long long coordinate) {
    return static_cast<int>(std::clamp<long long>(coordinate, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

// The client extent for an outer extent, the frame around it and the largest outer extent
// allowed.
int clientExtent(int outer, int frame, int largestOuter) {
    const long long client = std::min<long long>(outer, largestOuter) - frame;
    return static_cast<int>(std::clamp<long long>(client, 0, QWIDGETSIZE_MAX));
}

QFont formFont() {
    const QString tahoma = qs(tovrek::form::kFontFamily);
    QFont font = QFontDatabase::families().contains(tahoma)
                     ? QFont(tahoma)
                     : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setStyleHint(QFont::SansSerif);  // CJK glyphs come from the system's fallback fonts
    font.setPixelSize(tovrek::form::kFontPixelHeight);
    return font;
}

}  // namespace

// ---- MemoSplitter ---------------------------------------------------------------------------

MemoSplitter::MemoSplitter(QWidget* parent)
    : QSplitter(Qt::Vertical, parent), memoHeight_(tovrek::form::kMemoHeight) {
    setHandleWidth(tovrek::form::kSplitterHeight);
    setChildrenCollapsible(false);
    setOpaqueResize(true);
    connect(this, &QSplitter::splitterMoved, this, [this](int pos, int) { memoHeight_ = pos; });
}

void MemoSplitter::setMemoHeight(int height) {
    memoHeight_ = std::max(0, height);  // a memo is never less than 0 high, nor saved so
    applyMemoHeight();
}

void MemoSplitter::resizeEvent(QResizeEvent* event) {
    QSplitter::resizeEvent(event);
    applyMemoHeight();
}

void MemoSplitter::applyMemoHeight() {
    if (count() < 2) return;
    const int available = std::max(0, height() - handleWidth());
    const int memo = std::clamp(memoHeight_, 0, available);
    setSizes({memo, available - memo});
}

// ---- TForm1 ---------------------------------------------------------------------------------

TForm1::TForm1(std::u16string programFile, QWidget* parent)
    : QWidget(parent), tovrek::FormFlow(*this, std::move(programFile), UserDecimalSeparator()) {
    buildParts();
    wireSignals();
}

TForm1::~TForm1() = default;

void TForm1::buildParts() {
    using namespace tovrek::form;
    setWindowTitle(qs(kCaption));
    setFont(formFont());
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(kBackgroundRed, kBackgroundGreen, kBackgroundBlue));
    setPalette(pal);
    setAutoFillBackground(true);

    // The memo wraps its lines at its width, shows both scroll bars and passes Tab on.
    Memo1 = new QtMemoBox;
    Memo1->setText(qs(kMemoInitialText));
    Memo1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);

    StringGrid1 = new QtTextGrid(tovrek::kGridColumnCount, tovrek::kGridRowCount);
    StringGrid1->setDefaultGridColumnWidth(kGridDefaultColumnWidth);
    StringGrid1->setGridRowHeight(kGridRowHeight);
    StringGrid1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);

    Splitter1 = new MemoSplitter(this);
    Splitter1->addWidget(Memo1);
    Splitter1->addWidget(StringGrid1);
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);

    buildButtonPanel();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Splitter1, 1);
    layout->addWidget(Panel1);

    // The window's 13-pixel font for every part: the style may give headings and buttons a
    // font of their own, in points, which grows with the screen's font DPI.
    for (QWidget* part :
         std::initializer_list<QWidget*>{Memo1, StringGrid1, StringGrid1->horizontalHeader(),
                                         StringGrid1->verticalHeader(), Button1, Button2}) {
        part->setFont(font());
    }

    setTabOrder(Memo1, StringGrid1);
    setTabOrder(StringGrid1, Button1);
    setTabOrder(Button1, Button2);
    Memo1->setFocus();
}

void TForm1::buildButtonPanel() {
    using namespace tovrek::form;
    Panel1 = new QFrame(this);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setFixedHeight(kPanelHeight);

    Button1 = new QPushButton(qs(kOkCaption), Panel1);
    Button1->setGeometry(kOkButton.left, kOkButton.top, kOkButton.width, kOkButton.height);
    Button1->setDefault(true);
    Button2 = new QPushButton(qs(kCancelCaption), Panel1);
    Button2->setGeometry(kCancelButton.left, kCancelButton.top, kCancelButton.width,
                         kCancelButton.height);
    // A focused button takes Enter itself (so Enter on Cancel cancels).
    Button1->setAutoDefault(true);
    Button2->setAutoDefault(true);
}

void TForm1::wireSignals() {
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    // Esc is the cancel button's key wherever the focus is (the grid would otherwise take it
    // for a keyboard search).
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, Button2, &QPushButton::click);
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous() && !shown()) {
        FormShow();
        Memo1->setFocus();
        // Some window systems settle the position only when the window first appears.
        if (QWindow* window = windowHandle()) window->installEventFilter(this);
    }
}

void TForm1::closeEvent(QCloseEvent* event) {
    placementPending_ = false;
    FormClose();
    event->accept();
}

void TForm1::keyPressEvent(QKeyEvent* event) {
    // Enter reaches the window only when the focused part does not take it itself (the
    // memo makes a line break, a focused button presses itself): then it presses OK.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        Button1->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && event->type() == QEvent::Expose) {
        watched->removeEventFilter(this);
        QMetaObject::invokeMethod(this, &TForm1::applyRequestedGeometry, Qt::QueuedConnection);
        // A window manager frames the window after it first appears, and its frame may come
        // without any event to the window: look for it for a while.
        framePolls_ = kFramePolls;
        QTimer::singleShot(kFramePollInterval, this, &TForm1::pollForFrame);
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::pollForFrame() {
    reapplyPlacementIfFrameChanged();
    if (placementPending_ && --framePolls_ > 0) {
        QTimer::singleShot(kFramePollInterval, this, &TForm1::pollForFrame);
    }
}

bool TForm1::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            reapplyPlacementIfFrameChanged();
            break;
        case QEvent::WindowStateChange:
            placementPending_ = false;
            break;
        default:
            break;
    }
    return handled;
}

// ---- Geometry for the window flow -----------------------------------------------------------

// The frame around the window, as the window system knows it now (the widget's own
// frameGeometry() keeps what it measured at the last move or resize). A window manager
// that has taken the window into its frame but not yet sized that frame (it starts as 1 x 1
// pixel) makes the frame look smaller than the window: that is no frame yet, and none is
// counted until the real one is there.
QMargins TForm1::frameMargins() const {
    const QWindow* window = windowHandle();
    const QMargins m = window != nullptr ? window->frameMargins() : QMargins();
    const bool framed = m.left() >= 0 && m.top() >= 0 && m.right() >= 0 && m.bottom() >= 0;
    return framed ? m : QMargins();
}

QRect TForm1::outerGeometry() const {
    return geometry().marginsAdded(frameMargins());
}

int TForm1::windowLeft() const {
    return outerGeometry().x();
}
int TForm1::windowTop() const {
    return outerGeometry().y();
}
int TForm1::windowWidth() const {
    return outerGeometry().width();
}
int TForm1::windowHeight() const {
    return outerGeometry().height();
}
int TForm1::memoHeight() const {
    return Splitter1->memoHeight();
}

// Each value joins the outer geometry asked for, which is then applied as a whole.
void TForm1::setWindowLeft(int left) {
    requested_.left = left;
    applyRequestedGeometry();
}

void TForm1::setWindowTop(int top) {
    requested_.top = top;
    applyRequestedGeometry();
}

void TForm1::setWindowWidth(int width) {
    requested_.width = width;
    applyRequestedGeometry();
}

void TForm1::setWindowHeight(int height) {
    requested_.height = height;
    applyRequestedGeometry();
}

// The outer geometry asked for, with the frame as it is known now. The window is placed by
// its client area: moving a window by its frame's corner goes through the widget's own
// record of the frame, which can be out of date.
void TForm1::applyRequestedGeometry() {
    const QMargins m = frameMargins();
    const QSize largest = largestOuterSize();
    setGeometry(onScreenRange(static_cast<long long>(requested_.left) + m.left()),
                onScreenRange(static_cast<long long>(requested_.top) + m.top()),
                clientExtent(requested_.width, m.left() + m.right(), largest.width()),
                clientExtent(requested_.height, m.top() + m.bottom(), largest.height()));
    marginsAtRequest_ = m;
    placementPending_ = true;
}

// A window no larger than the desktop of all screens, as Windows limits it: a damaged
// placement file must not make the window system allocate gigabytes for one window.
QSize TForm1::largestOuterSize() const {
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->virtualGeometry().size() : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void TForm1::reapplyPlacementIfFrameChanged() {
    if (!placementPending_ || frameMargins() == marginsAtRequest_) return;
    applyRequestedGeometry();
    placementPending_ = false;  // once: the frame arrives once
}

void TForm1::setMemoHeight(int height) {
    Splitter1->setMemoHeight(height);
}

std::vector<tovrek::ScreenRect> TForm1::workAreas() const {
    std::vector<tovrek::ScreenRect> areas;
    for (const QScreen* s : QGuiApplication::screens()) {  // the primary screen first
        const QRect r = s->availableGeometry();
        areas.push_back({r.x(), r.y(), r.width(), r.height()});
    }
    return areas;
}

void TForm1::closeWindow() {
    close();
}

void TForm1::showSummary(const tovrek::Summary& summary) {
    Memo1->setLines(summary.memoLines);  // every line replaced, "Memo1" included

    for (int c = 0; c < tovrek::kGridColumnCount; ++c) {
        StringGrid1->setGridColumnWidth(
            c, tovrek::form::kGridColumnWidths[static_cast<std::size_t>(c)]);
    }
    for (std::size_t r = 0; r < summary.gridRows.size(); ++r) {
        for (std::size_t c = 0; c < summary.gridRows[r].size(); ++c) {
            StringGrid1->setCellText(static_cast<int>(c), static_cast<int>(r),
                                     qs(summary.gridRows[r][c]));
        }
    }
}
