// The program entry of tovrek: the application object, the title, the main window, the loop.

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <cstdio>   // the message when there is no display
#include <cstdlib>  // std::getenv

#include "Unit1.h"
#include "form_layout.h"
#include "tovrek_exchange_file.h"  // programFile

namespace {

// Without a display and without a chosen platform plugin Qt aborts; say why instead.
bool displayMissing() {
#if defined(_WIN32) || defined(__APPLE__)
    return false;
#else
    auto unset = [](const char* name) {
        const char* v = std::getenv(name);
        return v == nullptr || *v == '\0';
    };
    return unset("DISPLAY") && unset("WAYLAND_DISPLAY") && unset("QT_QPA_PLATFORM");
#endif
}

// The program's icon: a money-green sheet with a drawn line and a point.
QIcon programIcon() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 80, 40), 2));
    p.setBrush(QColor(tovrek::form::kBackgroundRed, tovrek::form::kBackgroundGreen,
                      tovrek::form::kBackgroundBlue));
    p.drawRoundedRect(QRectF(2, 2, 28, 28), 4, 4);
    p.setPen(QPen(QColor(0, 0, 160), 2));
    p.drawLine(QPointF(7, 24), QPointF(25, 8));
    p.setBrush(QColor(200, 0, 0));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(25, 8), 3, 3);
    return QIcon(pixmap);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (displayMissing()) {
        std::fputs(
            "tovrek: no display (DISPLAY and WAYLAND_DISPLAY are not set), so the window "
            "cannot be shown.\n"
            "  Run it under a virtual X server:  xvfb-run -a tovrek\n"
            "  or without any display:          QT_QPA_PLATFORM=offscreen tovrek\n",
            stderr);
        return 1;
    }
    // The layout is laid out in device pixels, not scaled to the screen's pixel density.
    if (qEnvironmentVariableIsEmpty("QT_ENABLE_HIGHDPI_SCALING")) {
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    }

    QApplication app(argc, argv);
    const QString title = QString::fromUtf16(tovrek::form::kCaption.data(),
                                             static_cast<qsizetype>(tovrek::form::kCaption.size()));
    QApplication::setApplicationName(QStringLiteral("tovrek"));
    QApplication::setApplicationDisplayName(title);
    QApplication::setWindowIcon(programIcon());

    TForm1 form(tovrek::programFile());
    Form1 = &form;
    form.show();
    app.exec();
    Form1 = nullptr;
    return 0;
}
