#pragma once
// A later start of the program, as a real client of the running copy's local socket: its send
// runs on a thread of its own while this thread serves the running copy (the main window, its
// server and whatever run is under way).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <functional>
#include <optional>
#include <thread>

namespace testing_support {

class SecondCopy {
public:
    explicit SecondCopy(std::function<std::optional<bool>()> send)
        : thread_([this, send = std::move(send)] {
              answer_ = send();
              done_ = true;
          }) {}
    ~SecondCopy() {
        if (thread_.joinable()) thread_.join();
    }
    SecondCopy(const SecondCopy&) = delete;
    SecondCopy& operator=(const SecondCopy&) = delete;

    // Whether the send has come back (answered, refused or given up), and its answer then.
    bool done() const { return done_; }
    std::optional<bool> answer() const { return done_ ? answer_ : std::nullopt; }
    // Serves this thread's events until the send has come back (at most `ms`), then its answer.
    std::optional<bool> wait(int ms = 10000) {
        QElapsedTimer clock;
        clock.start();
        while (!done_ && clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (thread_.joinable()) thread_.join();
        return answer_;
    }

private:
    std::atomic<bool> done_{false};
    std::optional<bool> answer_;
    std::thread thread_;
};

// One send, waited for; then the events it left behind are served once more.
inline std::optional<bool> sendFromSecondCopy(std::function<std::optional<bool>()> send) {
    SecondCopy copy(std::move(send));
    const std::optional<bool> answer = copy.wait();
    QCoreApplication::processEvents();
    return answer;
}

}  // namespace testing_support
