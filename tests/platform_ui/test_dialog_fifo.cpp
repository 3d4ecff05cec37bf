// The program's real file dialogs show a file by its name alone: a pipe, a link to one, or a
// file that its name says nothing of, preselected or typed, is never opened to learn its type
// or icon (a read of a pipe, a device or /proc/kmsg can wait for ever). A watchdog thread
// releases any opener of the pipe at once, notes that it did, and ends the test program should
// a dialog still not come back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/ui/DialogService.h"

namespace test_dialog_fifo {

namespace {

// Opens the pipe for writing, without waiting, every few milliseconds: an open for reading
// that waits for a writer then returns, and a read then ends at once. Any success means that
// something opened the pipe to read it. After `limitSeconds` the program is ended: a test must
// never hang.
class PipeWatchdog {
public:
    PipeWatchdog(QByteArray pipe, int limitSeconds) : pipe_(std::move(pipe)), limit_(limitSeconds) {
        thread_ = std::thread([this] { run(); });
    }
    ~PipeWatchdog() {
        {
            std::lock_guard<std::mutex> lock(m_);
            done_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }
    bool opened() const { return opened_; }

private:
    void run() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(limit_);
        std::unique_lock<std::mutex> lock(m_);
        while (!done_) {
            const int fd = ::open(pipe_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                opened_ = true;
                ::close(fd);
            }
            if (std::chrono::steady_clock::now() > end) {
                std::fprintf(stderr, "a file dialog did not come back within %d seconds\n", limit_);
                std::abort();
            }
            cv_.wait_for(lock, std::chrono::milliseconds(5));
        }
    }
    const QByteArray pipe_;
    const int limit_;
    std::atomic<bool> opened_{false};
    std::mutex m_;
    std::condition_variable cv_;
    bool done_ = false;
    std::thread thread_;
};

// Notes every open of a file (inotify): a regular file whose name says nothing of its type is
// what the dialogs would read to learn it, as /proc/kmsg is (a read of which never ends).
class OpenWatch {
public:
    explicit OpenWatch(const QString& path) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ >= 0) ::inotify_add_watch(fd_, QFile::encodeName(path).constData(), IN_OPEN | IN_ACCESS);
    }
    ~OpenWatch() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool watching() const { return fd_ >= 0; }
    bool opened() const {
        alignas(inotify_event) char buf[4096];
        return fd_ >= 0 && ::read(fd_, buf, sizeof buf) > 0;
    }

private:
    const int fd_;
};

void typeInto(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &release);
    }
}

void pump(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// What one dialog showed of the pipe before it was closed.
struct PipeShown {
    bool listed = false;   // the pipe's row was in the view
    QString size, type;    // its size and type columns
    bool iconNull = true;  // its icon
};

// Lets the modal file dialog list its folder (the type column filled, at most three seconds),
// types `typed` into its name box when given, notes the pipe's row, and closes it.
void watchDialog(const QString& pipeName, const QString& typed, PipeShown& shown) {
    auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dlg) return;
    dlg->setViewMode(QFileDialog::Detail);
    auto* view = dlg->findChild<QTreeView*>(QStringLiteral("treeView"));
    auto row = [&]() -> QModelIndex {
        if (!view) return {};
        const QAbstractItemModel* m = view->model();
        for (int r = 0; r < m->rowCount(view->rootIndex()); ++r) {
            const QModelIndex i = m->index(r, 0, view->rootIndex());
            if (i.data().toString() == pipeName) return i;
        }
        return {};
    };
    if (!typed.isEmpty()) {
        if (auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            edit->clear();
            edit->setFocus();
            typeInto(edit, typed);
        }
    }
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 3000) {
        const QModelIndex i = row();
        if (i.isValid() && !i.siblingAtColumn(2).data().toString().isEmpty()) break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    pump(300);  // what the dialog gathers in the background has its turn
    if (const QModelIndex i = row(); i.isValid()) {
        shown.listed = true;
        shown.size = i.siblingAtColumn(1).data().toString();
        shown.type = i.siblingAtColumn(2).data().toString();
        shown.iconNull = i.data(Qt::DecorationRole).value<QIcon>().isNull();
    }
    dlg->reject();
}

}  // namespace

// Every kind of file dialog the program shows, a pipe or a file that its name says nothing of
// preselected (as a remembered name is) and typed into the name box.
TEST(DialogPipe, NamesAreShownWithoutOpeningTheirFiles) {
    QTemporaryDir tmp;
    const QString fifo = tmp.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A pipe shown through a link, as /proc/self/fd/0 shows one: the name it is listed by says
    // nothing of what it is.
    const QString link = tmp.filePath(QStringLiteral("kmsg"));
    ASSERT_EQ(::symlink(QFile::encodeName(fifo).constData(), QFile::encodeName(link).constData()), 0);
    const QString data = tmp.filePath(QStringLiteral("data"));
    {
        QFile f(data);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write("<html><body>not a name that tells</body></html>"), 47);
    }
    ui::QtDialogService qt;
    struct Case {
        const char* name;
        bool save, type;
        QString target;
    };
    const Case cases[] = {
        {"open, the pipe preselected", false, false, fifo},
        {"open, the link preselected", false, false, link},
        {"open, the file preselected", false, false, data},
        {"open, the link typed", false, true, link},
        {"open, the file typed", false, true, data},
        {"save, the link preselected", true, false, link},
        {"save, the file typed", true, true, data},
    };
    for (const Case& c : cases) {
        PipeShown shown;
        const OpenWatch watch(data);
        ASSERT_TRUE(watch.watching());
        PipeWatchdog watchdog(QFile::encodeName(fifo), 60);
        ui::FileDialogRequest r;
        r.initialDir = tmp.path();
        if (!c.type) r.fileName = c.target;
        // Every name listed, so the dialog looks at every entry of the folder.
        r.filters = {{QStringLiteral("所有文件 (*)"), QStringLiteral("*")}};
        const QString name = QFileInfo(c.target).fileName();
        QTimer::singleShot(0, [&] { watchDialog(name, c.type ? c.target : QString(), shown); });
        if (c.save)
            qt.getSaveFileName(r);
        else
            qt.getOpenFileName(r);
        EXPECT_FALSE(watchdog.opened()) << c.name << ": the dialog opened the pipe";
        EXPECT_FALSE(watch.opened()) << c.name << ": the dialog opened the file";
        EXPECT_TRUE(shown.listed) << c.name;
        // A pipe has no size to show; the file shows its own.
        EXPECT_EQ(shown.size, c.target == data ? QStringLiteral("47 字节") : QString()) << c.name;
        EXPECT_EQ(shown.type, QStringLiteral("文件")) << c.name;
        EXPECT_FALSE(shown.iconNull) << c.name;
    }
    // The folder dialog lists folders only; names typed into it are not opened either.
    for (const QString& typed : {QStringLiteral("kmsg"), QStringLiteral("data")}) {
        PipeShown shown;
        const OpenWatch watch(data);
        PipeWatchdog watchdog(QFile::encodeName(fifo), 60);
        QTimer::singleShot(0, [&] { watchDialog(typed, typed, shown); });
        qt.getFolder(nullptr, QStringLiteral("请选择文件夹"), tmp.path());
        EXPECT_FALSE(watchdog.opened()) << "folder: the dialog opened the pipe";
        EXPECT_FALSE(watch.opened()) << "folder: the dialog opened the file";
    }
}

}  // namespace test_dialog_fifo
