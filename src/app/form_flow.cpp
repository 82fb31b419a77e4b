// The main window's steps on show, on OK and Cancel, and on close.

#include "form_flow.h"

#include <utility>  // std::move

#include "placement_file.h"  // the placement file and the names beside the program

namespace tovrek {

FormFlow::FormFlow(FormView& view, std::u16string programFile, char16_t decimalSeparator)
    : view_(view), programFile_(std::move(programFile)), decimalSeparator_(decimalSeparator) {}

void FormFlow::FormShow() {
    if (shown_) return;
    shown_ = true;
    AppPath = programFolder(programFile_);
    DatFile = placementFileName(programFile_);
    OpenDatFile();
    OKflag = false;
    JG = std::make_unique<TJGdata>();
    JG->OpenTempFile(exchangeFilePath());  // a missing or unreadable file leaves the defaults
    view_.showSummary(makeSummary(*JG, decimalSeparator_));
}

void FormFlow::Button1Click() {
    OKflag = true;
    view_.closeWindow();
}

void FormFlow::Button2Click() {
    OKflag = false;
    view_.closeWindow();
}

void FormFlow::FormClose() {
    if (!shown_ || closed_) return;
    closed_ = true;
    if (OKflag && JG) JG->SaveTempFile(exchangeFilePath());
    JG.reset();
    SaveDatFile();
}

void FormFlow::OpenDatFile() {
    view_.setWindowLeft(kDefaultLeft);
    view_.setWindowTop(kDefaultTop);
    view_.setWindowWidth(kDefaultWidth);
    view_.setWindowHeight(kDefaultHeight);
    if (const auto items = readPlacementFile(DatFile)) {
        if (items->left) view_.setWindowLeft(*items->left);
        if (items->top) view_.setWindowTop(*items->top);
        if (items->width) view_.setWindowWidth(*items->width);
        if (items->height) view_.setWindowHeight(*items->height);
        if (items->memoHeight) view_.setMemoHeight(*items->memoHeight);
    }
    // The window as the window system has it now, its limits applied.
    const ScreenRect window{view_.windowLeft(), view_.windowTop(), view_.windowWidth(),
                            view_.windowHeight()};
    if (const auto moved = positionOnScreen(window, view_.workAreas())) {
        view_.setWindowLeft(moved->left);
        view_.setWindowTop(moved->top);
    }
}

void FormFlow::SaveDatFile() {
    writePlacementFile(DatFile, {view_.windowLeft(), view_.windowTop(), view_.windowWidth(),
                                 view_.windowHeight(), view_.memoHeight()});
}

}  // namespace tovrek
