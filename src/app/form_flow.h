// form_flow.h - the main window's order of work on show, on OK and Cancel and on close,
// toolkit-free.
//
// A front end derives its window class (TForm1) from FormFlow and implements FormView for
// its window; it only draws and forwards its events:
//
//     show event       -> FormShow()       placement, exchange file read, summary shown
//     OK / Cancel      -> Button1Click() / Button2Click(), which ask the view to close
//     close event      -> FormClose()      exchange file written on OK, placement saved
//
// The window queues no output of its own, so OK always writes "hq".
#pragma once

#include <memory>       // JG
#include <string>       // names
#include <string_view>  // the exchange file's name
#include <vector>       // the screens' work areas

#include "JwwGaibu.h"              // TJGdata
#include "summary.h"               // Summary
#include "tovrek_exchange_file.h"  // exchangeFileName
#include "window_on_screen.h"      // ScreenRect

namespace tovrek {

// What the flow needs of the window: its outer (frame) geometry in screen pixels, the
// memo's height, a place to show the summary, and a way to close it.
class FormView {
public:
    virtual int windowLeft() const = 0;
    virtual int windowTop() const = 0;
    virtual int windowWidth() const = 0;   // outer width, frame included
    virtual int windowHeight() const = 0;  // outer height, frame included
    virtual int memoHeight() const = 0;

    // Each value is requested as it is; the window system may impose its own limits.
    virtual void setWindowLeft(int left) = 0;
    virtual void setWindowTop(int top) = 0;
    virtual void setWindowWidth(int width) = 0;
    virtual void setWindowHeight(int height) = 0;
    virtual void setMemoHeight(int height) = 0;

    // The work areas of all screens (each screen less its task bars and docks), the primary
    // screen's first.
    virtual std::vector<ScreenRect> workAreas() const = 0;

    // Empties the memo and the grid and fills them with the summary.
    virtual void showSummary(const Summary& summary) = 0;

    // Asks the window to close; its close event then runs FormClose.
    virtual void closeWindow() = 0;

protected:
    ~FormView() = default;
};

class FormFlow {
public:
    // view: the window the flow acts on (it outlives the flow). programFile: the program
    // file's full name (the program passes its own; tests a name in a folder of their own).
    // decimalSeparator: for the numbers of the summary.
    FormFlow(FormView& view, std::u16string programFile, char16_t decimalSeparator);
    virtual ~FormFlow() = default;
    FormFlow(const FormFlow&) = delete;
    FormFlow& operator=(const FormFlow&) = delete;

    std::u16string AppPath;       // the program's folder, with its final path delimiter
    std::u16string DatFile;       // the placement file: the program file's name with ".dat"
    bool OKflag = false;          // the user chose OK: the exchange file is written on close
    std::unique_ptr<TJGdata> JG;  // the exchange data, from show to close

    // On show: AppPath, DatFile, the placement, OKflag cleared, the exchange data created
    // and read from AppPath + "JWC_TEMP.TXT", the summary shown. Runs once; later calls do
    // nothing.
    void FormShow();

    // OK and Cancel: OKflag set or cleared, then the window asked to close.
    void Button1Click();
    void Button2Click();

    // On close: the exchange file written when OKflag is set, the exchange data destroyed,
    // the placement saved. Runs once, and only after the show steps.
    void FormClose();

    // The defaults, then every value the placement file has, applied in file order; a
    // window that no screen would show is then moved onto the nearest one.
    void OpenDatFile();
    // The current placement written to DatFile (deleted when that fails).
    void SaveDatFile();

    std::u16string exchangeFilePath() const { return AppPath + std::u16string(exchangeFileName); }
    const std::u16string& programFile() const { return programFile_; }
    bool shown() const { return shown_; }
    bool closed() const { return closed_; }

private:
    FormView& view_;
    std::u16string programFile_;
    char16_t decimalSeparator_;
    bool shown_ = false;
    bool closed_ = false;
};

}  // namespace tovrek
