// The main window's steps on show and on close.

#include "form_flow.h"

#include <utility>  // std::move

#include "placement_file.h"  // the placement file and the names beside the program

namespace tovrek {

FormFlow::FormFlow(std::u16string programFile, char16_t decimalSeparator)
    : programFile_(std::move(programFile)), decimalSeparator_(decimalSeparator) {}

void FormFlow::runShowSteps(FormView& view) {
    if (shown_) return;
    shown_ = true;
    AppPath = programFolder(programFile_);
    DatFile = placementFileName(programFile_);
    openDatFile(view);
    OKflag = false;
    JG = std::make_unique<TJGdata>();
    JG->OpenTempFile(exchangeFilePath());  // a missing or unreadable file leaves the defaults
    view.showSummary(makeSummary(*JG, decimalSeparator_));
}

void FormFlow::runCloseSteps(const FormView& view) {
    if (!shown_ || closed_) return;
    closed_ = true;
    if (OKflag && JG) JG->SaveTempFile(exchangeFilePath());
    JG.reset();
    saveDatFile(view);
}

void FormFlow::openDatFile(FormView& view) {
    view.setWindowLeft(kDefaultLeft);
    view.setWindowTop(kDefaultTop);
    view.setWindowWidth(kDefaultWidth);
    view.setWindowHeight(kDefaultHeight);
    const auto items = readPlacementFile(DatFile);
    if (!items) return;
    if (items->left) view.setWindowLeft(*items->left);
    if (items->top) view.setWindowTop(*items->top);
    if (items->width) view.setWindowWidth(*items->width);
    if (items->height) view.setWindowHeight(*items->height);
    if (items->memoHeight) view.setMemoHeight(*items->memoHeight);
}

void FormFlow::saveDatFile(const FormView& view) {
    writePlacementFile(DatFile, {view.windowLeft(), view.windowTop(), view.windowWidth(),
                                 view.windowHeight(), view.memoHeight()});
}

}  // namespace tovrek
