#pragma once
// A named pipe made for a test, with a guard that keeps a reader or a writer that waits on it
// from hanging the test: after a grace period the guard opens the pipe's other ends (a writer's
// end, which ends a waiting reader's wait with an empty read, and a reader's end, kept open and
// drained, which lets a waiting writer through) and notes that it had to. A test that expects
// the pipe never to be opened checks waitedOn() afterwards.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <atomic>
#include <chrono>
#include <thread>

namespace testing_support {

class PipeGuard {
public:
    // Makes the pipe at `path` (made() tells whether that worked).
    explicit PipeGuard(const QString& path, std::chrono::milliseconds grace = std::chrono::milliseconds(2000))
        : local_(QFile::encodeName(path)) {
        made_ = ::mkfifo(local_.constData(), 0600) == 0;
        if (!made_) return;
        watcher_ = std::thread([this, grace] {
            const auto start = std::chrono::steady_clock::now();
            int reader = -1;
            while (!done_.load()) {
                if (std::chrono::steady_clock::now() - start >= grace) {
                    // A reader blocked in its open (or read) is let go; without one this fails
                    // at once and changes nothing (until the guard holds a reader's end).
                    const int fd = ::open(local_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                    if (fd >= 0) {
                        if (reader < 0) waited_ = true;
                        ::close(fd);
                    }
                    // A writer blocked in its open is let through; what it writes is drained.
                    if (reader < 0) reader = ::open(local_.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                    char sink[4096];
                    while (reader >= 0 && ::read(reader, sink, sizeof sink) > 0) waited_ = true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            if (reader >= 0) ::close(reader);
        });
    }
    ~PipeGuard() {
        done_ = true;
        if (watcher_.joinable()) watcher_.join();
    }
    PipeGuard(const PipeGuard&) = delete;
    PipeGuard& operator=(const PipeGuard&) = delete;

    bool made() const { return made_; }
    // Whether some reader or writer opened the pipe and waited on it until the guard let it go.
    bool waitedOn() const { return waited_.load(); }

private:
    QByteArray local_;
    bool made_ = false;
    std::atomic<bool> done_{false};
    std::atomic<bool> waited_{false};
    std::thread watcher_;
};

}  // namespace testing_support
