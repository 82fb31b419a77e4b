// Program entry of Tovrek.exe: the application, the main window Form1 and the message loop.

#include <windows.h>  // wWinMain, the message loop

#include <commctrl.h>  // InitCommonControlsEx (after windows.h, which it needs)

#include "Unit1.h"                 // TForm1, Form1
#include "tovrek_exchange_file.h"  // programFile

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    // The application: common controls in the version the manifest asks for and the window
    // classes. The library's Escape probe asks the key state by itself here.
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    if (!TForm1::registerClasses(instance)) return 1;

    // The main window, on the task bar with the program's title as its caption.
    TForm1 form(tovrek::programFile());
    Form1 = &form;
    if (!form.create(instance)) return 1;
    ShowWindow(form.Handle(), showCommand);  // runs FormShow
    UpdateWindow(form.Handle());
    if (form.Memo1 != nullptr) SetFocus(form.Memo1);

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (form.preTranslateMessage(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    Form1 = nullptr;
    return 0;
}
