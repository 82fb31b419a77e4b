// tovrek-memo-bench: how quickly the window answers with a very long drawing name.
//
// Writes an exchange file whose drawing name is N characters long (a megabyte by default)
// into a folder of its own, opens the real window on it and measures, in wall-clock
// milliseconds (the window's one thread is busy all that time): showing the window until the
// memo has painted; a click into the memo and its repaint; typing a character at the end of
// the long line (per character); and widening the window (the long line wrapped again). For
// comparison it also times a QPlainTextEdit showing the same text, the box the memo was
// before.
//   tovrek-memo-bench [--chars N] [--reps N] [--no-plain]
// Run it on the offscreen platform (QT_QPA_PLATFORM=offscreen) or on a display.

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QWindow>
#include <algorithm>  // std::sort
#include <chrono>
#include <cstdio>      // std::printf
#include <cstdlib>     // std::atoi
#include <cstring>     // std::strcmp
#include <filesystem>  // the exchange file's folder
#include <fstream>
#include <functional>
#include <random>  // the folder's name
#include <string>
#include <vector>

#include "Unit1.h"
#include "memo_box.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs what the window posted to itself until done() holds (or two seconds have gone).
void processUntil(const std::function<bool()>& done) {
    const auto start = Clock::now();
    while (!done() && msSince(start) < 2000) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

std::u16string longName(std::size_t chars) {
    std::u16string name;
    while (name.size() < chars) name += u"長い図面名 long-name-";
    name.resize(chars);
    return name;
}

std::string utf8(std::u16string_view s) {
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())).toStdString();
}

struct Timings {
    std::vector<double> show, click, type, resize;
};

void measureWindow(const fs::path& folder, Timings& t) {
    const int typed = 100;
    auto start = Clock::now();
    TForm1 form((folder / "tovrek").u16string());
    form.show();
    processUntil([&] { return form.windowHandle() && form.windowHandle()->isExposed(); });
    form.Memo1->viewport()->repaint();
    t.show.push_back(msSince(start));

    QWidget* view = form.Memo1->viewport();
    start = Clock::now();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const QPointF at(30, 5);
        QMouseEvent e(type, at, view->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(view, &e);
    }
    view->repaint();
    t.click.push_back(msSince(start));

    const tovrek::MemoText& memo = form.Memo1->model();
    form.Memo1->setCaret({0, memo.line(0).size()});
    view->repaint();
    start = Clock::now();
    for (int i = 0; i < typed; ++i) {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(form.Memo1, &e);
        view->repaint();
    }
    t.type.push_back(msSince(start) / typed);

    start = Clock::now();
    form.resize(form.width() + 100, form.height());
    QApplication::processEvents();
    view->repaint();
    t.resize.push_back(msSince(start));
    form.close();
}

double measurePlainTextEdit(const std::u16string& line) {
    const auto start = Clock::now();
    QPlainTextEdit edit;
    edit.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edit.setPlainText(QString::fromUtf16(line.data(), static_cast<qsizetype>(line.size())));
    edit.resize(320, 161);
    edit.show();
    processUntil([&] { return edit.windowHandle() && edit.windowHandle()->isExposed(); });
    edit.viewport()->repaint();
    return msSince(start);
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t chars = std::size_t{1} << 20;
    int reps = 5;
    bool plain = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--chars") == 0 && i + 1 < argc) {
            chars = static_cast<std::size_t>(std::atoll(argv[++i]));
        } else if (std::strcmp(argv[i], "--reps") == 0 && i + 1 < argc) {
            reps = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--no-plain") == 0) {
            plain = false;
        } else {
            std::fprintf(stderr, "usage: tovrek-memo-bench [--chars N] [--reps N] [--no-plain]\n");
            return 2;
        }
    }
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    std::random_device random;
    const fs::path folder =
        fs::temp_directory_path() / ("tovrek-memo-bench-" + std::to_string(random()));
    fs::create_directories(folder);
    const std::u16string name = longName(chars);
    std::ofstream(folder / "JWC_TEMP.TXT", std::ios::binary)
        << "\xEF\xBB\xBF"
        << "file=" << utf8(name) << "\r\nhk 0\r\n";

    Timings t;
    for (int r = 0; r < reps; ++r) {
        fs::remove(folder / "tovrek.dat");  // every run at the default placement
        measureWindow(folder, t);
    }
    std::printf("Drawing name of %zu characters, wall-clock ms, medians of %d runs:\n\n", chars,
                reps);
    std::printf("| step | ms |\n|---|---:|\n");
    std::printf("| window shown, memo painted | %.1f |\n", median(t.show));
    std::printf("| click into the memo, repainted | %.2f |\n", median(t.click));
    std::printf("| a character typed at the end of the long line, repainted | %.2f |\n",
                median(t.type));
    std::printf("| window 100 pixels wider, long line wrapped again, repainted | %.1f |\n",
                median(t.resize));
    if (plain) {
        const std::u16string line = u"図面ファイル名：" + name;
        std::printf("| QPlainTextEdit with the same line shown and painted (one run) | %.1f |\n",
                    measurePlainTextEdit(line));
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    return 0;
}
