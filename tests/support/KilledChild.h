#pragma once
// A run in a child process that is killed by SIGKILL from inside it (as `kill -9` or a power
// loss would end it, nothing of the process's own clean-up running), for tests of what a run
// leaves behind when it is killed.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace testing_support {

// Ends the calling process at once with SIGKILL.
[[noreturn]] inline void killThisProcess() {
    ::raise(SIGKILL);
    ::_exit(99);
}

// Forks; the child runs `run`, which is to call killThisProcess() on its way, under an alarm of
// `guardSeconds` (a run that hangs dies of SIGALRM), and exits with 3 when `run` returns. The
// parent waits for the child and returns an empty text when it died of SIGKILL, else how it
// ended.
inline std::string runKilledInChild(const std::function<void()>& run, int guardSeconds = 120) {
    const pid_t child = ::fork();
    if (child < 0) return "fork failed";
    if (child == 0) {
        ::alarm(unsigned(guardSeconds));
        run();
        ::_exit(3);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return "waitpid failed";
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return {};
    if (WIFSIGNALED(status)) return "the child died of signal " + std::to_string(WTERMSIG(status));
    return "the child exited with " + std::to_string(WEXITSTATUS(status)) + " before it was killed";
}

}  // namespace testing_support
