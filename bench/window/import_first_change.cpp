// How soon a user sees the import start: the real main window on a real X display (run it
// under Xvfb, see scripts/measure-import-first-change.sh), the real file dialog of the
// toolbar's 导入 button, a media file of a million lines (the media import benchmark's). The
// open button is pressed by the program itself; from that moment on a second X connection takes
// pictures of the screen every few milliseconds, and the window's paint events are noted.
// Printed, in milliseconds after the press: the dialog gone (first change of the screen), the
// first change of the main window's status bar (the import's progress or notice), the first
// paint of the main window and of its progress bar, and the end of the import.
//
//   bench_import_first_change EXAMPLES_FOLDER [LINES]
#include <xcb/xcb.h>

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPalette>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "../BenchMediaFile.h"
#include "mainwin/MainMenus.h"
#include "mainwin/frmMain.h"
#include "model/GlobalTables.h"
#include "platform/settings/AppPaths.h"

namespace {

QElapsedTimer clock_;

double nowMs() { return double(clock_.nsecsElapsed()) / 1e6; }

// Pictures of two screen areas taken from a connection of its own, so that they go on while
// the program's thread is busy.
class ScreenWatch {
public:
    struct Sample {
        double at;
        size_t screen, bar;
        bool progress;  // the status line's progress bar shows a part done
    };
    void setBar(QRect r, QColor colour) {
        bar_ = r;
        barColour_ = colour;
    }
    void keepPictures(bool on) { keepPictures_ = on; }
    // The screen each time it changed (at most 16), with the time of the picture.
    std::vector<std::pair<double, QImage>> pictures() {
        std::lock_guard<std::mutex> l(m_);
        return pictures_;
    }
    void start() {
        thread_ = std::thread([this] { run(); });
    }
    void stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    std::vector<Sample> samples() {
        std::lock_guard<std::mutex> l(m_);
        return samples_;
    }

private:
    // The hash of an area's pixels; the pixels themselves when `keep` is given.
    static size_t grab(xcb_connection_t* c, xcb_window_t root, QRect r, QImage* keep = nullptr) {
        xcb_get_image_cookie_t k =
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, int16_t(r.x()), int16_t(r.y()),
                          uint16_t(r.width()), uint16_t(r.height()), ~0u);
        xcb_get_image_reply_t* reply = xcb_get_image_reply(c, k, nullptr);
        if (!reply) return 0;
        const uint8_t* d = xcb_get_image_data(reply);
        const int n = xcb_get_image_data_length(reply);
        const size_t h =
            std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(d), size_t(n)));
        if (keep && n == r.width() * r.height() * 4)
            *keep = QImage(d, r.width(), r.height(), r.width() * 4, QImage::Format_RGB32).copy();
        free(reply);
        return h;
    }
    void run() {
        int screenNo = 0;
        xcb_connection_t* c = xcb_connect(nullptr, &screenNo);
        if (xcb_connection_has_error(c)) return;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
        for (int i = 0; i < screenNo; ++i) xcb_screen_next(&it);
        const xcb_window_t root = it.data->root;
        const QRect whole(0, 0, it.data->width_in_pixels, it.data->height_in_pixels);
        size_t last = 0;
        while (!stop_) {
            QImage picture, line;
            const double at = nowMs();
            const size_t screen = grab(c, root, whole, keepPictures_ ? &picture : nullptr);
            const size_t bar = grab(c, root, bar_, &line);
            // The bar fills from the left in the highlight colour.
            const bool progress = !line.isNull() && QColor(line.pixel(2, line.height() / 2)) == barColour_;
            Sample s{at, screen, bar, progress};
            {
                std::lock_guard<std::mutex> l(m_);
                samples_.push_back(s);
                if (keepPictures_ && s.screen != last && pictures_.size() < 16)
                    pictures_.push_back({s.at, picture});
            }
            last = s.screen;
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
        xcb_disconnect(c);
    }
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex m_;
    std::vector<Sample> samples_;
    std::vector<std::pair<double, QImage>> pictures_;
    QRect bar_;
    QColor barColour_;
    bool keepPictures_ = false;
};

// The first paint of the main window, and of its progress bar, after the press.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget* main) : main_(main) {}
    double pressed = -1, firstPaint = -1, firstBarPaint = -1;
    QWidget* foot = nullptr;  // the status line

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (pressed >= 0 && e->type() == QEvent::Paint && o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            if (w->window() == main_) {
                if (firstPaint < 0) firstPaint = nowMs() - pressed;
                if (firstBarPaint < 0 && foot && (w == foot || foot->isAncestorOf(w)))
                    firstBarPaint = nowMs() - pressed;
            }
        }
        return false;
    }

private:
    QWidget* main_;
};

bool copyFolder(const QString& from, const QString& to) {
    QDir().mkpath(to);
    for (const QFileInfo& f : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString dest = to + QLatin1Char('/') + f.fileName();
        if (f.isDir() ? !copyFolder(f.filePath(), dest) : !QFile::copy(f.filePath(), dest)) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s EXAMPLES_FOLDER [LINES]\n", argv[0]);
        return 2;
    }
    QApplication a(argc, argv);
    const QString examples = QString::fromLocal8Bit(argv[1]);
    const int lines = argc > 2 ? std::atoi(argv[2]) : 1000000;
    QTemporaryDir home;
    if (!copyFolder(examples, home.path())) {
        std::fprintf(stderr, "cannot copy %s\n", argv[1]);
        return 2;
    }
    const QString file = home.path() + QStringLiteral("/large-media.txt");
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write(bench::mediaFileBytes(lines)) < 0) return 2;
    }
    app::SetAppFolder(home.path() + QLatin1Char('/'));

    clock_.start();
    frmMain w;
    w.Load(QString());
    w.show();
    PaintWatch paints(&w);
    a.installEventFilter(&paints);
    ScreenWatch screen;
    const QString shots = qEnvironmentVariable("QC_SCREENSHOT_DIR");
    screen.keepPictures(!shots.isEmpty());

    // The dialog, once it has been on the screen a while: the file chosen, the open button pressed.
    QTimer press;
    double closed = -1;
    QObject::connect(&press, &QTimer::timeout, [&] {
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dlg) return;
        press.stop();
        // The name typed into the dialog's name box, as a user would.
        if (auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->setText(file);
        else
            dlg->selectFile(file);
        QApplication::processEvents();
        // The status line: the strip along the window's foot (panels and progress bar).
        QWidget* foot = w.childAt(QPoint(10, w.height() - 6));
        while (foot && foot->parentWidget() && foot->parentWidget() != &w &&
               foot->parentWidget()->height() < 60)
            foot = foot->parentWidget();
        paints.foot = foot;
        const QRect bar = foot ? QRect(foot->mapToGlobal(QPoint(0, 0)), foot->size())
                               : QRect(w.mapToGlobal(QPoint(0, w.height() - 24)), QSize(w.width(), 24));
        screen.setBar(bar, w.palette().color(QPalette::Highlight));
        screen.start();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // pictures of the still screen
        QAbstractButton* open = nullptr;
        for (auto* box : dlg->findChildren<QDialogButtonBox*>())
            if (QAbstractButton* b = box->button(QDialogButtonBox::Open)) open = b;
        QObject::connect(dlg, &QDialog::finished, [&] { closed = nowMs() - paints.pressed; });
        paints.pressed = nowMs();
        if (open)
            open->click();
        else
            QMetaObject::invokeMethod(dlg, "accept");
    });
    QTimer::singleShot(800, [&] {
        press.start(50);
        w.Menus().Dispatch().ToolbarClick(0);  // returns when the import has ended
        const double ended = nowMs() - paints.pressed;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        screen.stop();
        const auto samples = screen.samples();
        double screenChange = -1, barChange = -1, progressShown = -1;
        size_t screen0 = 0, bar0 = 0;
        for (const auto& s : samples) {
            const double at = s.at - paints.pressed;
            if (at <= 0) {
                screen0 = s.screen;
                bar0 = s.bar;
                continue;
            }
            if (screenChange < 0 && s.screen != screen0) screenChange = at;
            if (barChange < 0 && s.bar != bar0) barChange = at;
            if (progressShown < 0 && s.progress) progressShown = at;
        }
        for (const auto& [at, picture] : screen.pictures())
            picture.save(
                QDir(shots).filePath(QStringLiteral("import-%1ms.png").arg(qRound(at - paints.pressed))));
        std::printf(
            "dialog_finished_ms=%.0f screen_change_ms=%.0f status_line_change_ms=%.0f "
            "progress_shown_ms=%.0f "
            "first_paint_ms=%.0f first_status_line_paint_ms=%.0f import_end_ms=%.0f samples=%zu "
            "panel=\"%s\"\n",
            closed, screenChange, barChange, progressShown, paints.firstPaint, paints.firstBarPaint, ended,
            samples.size(), qPrintable(w.GetPanelText()));
        std::fflush(stdout);
        home.remove();
        std::_Exit(0);
    });
    return a.exec();
}
