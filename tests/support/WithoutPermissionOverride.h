#pragma once
// A piece of a test run in a child process that the permissions of files and folders bind, as
// they bind an ordinary user: for the superuser the child gives up the rights that pass over
// them (so a folder of mode 0555 may not be written, whoever runs the tests).
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace testing_support {

// Forks; the child drops the permission-overriding rights from its effective set, runs `run`
// under an alarm of `guardSeconds` (a run that hangs dies of SIGALRM) and hands back the text
// it returns. When the child ends otherwise, the text says how it ended.
inline std::string runBoundByPermissions(const std::function<std::string()>& run, int guardSeconds = 60) {
    int fds[2];
    if (::pipe(fds) != 0) return "pipe failed";
    const pid_t child = ::fork();
    if (child < 0) return "fork failed";
    if (child == 0) {
        ::close(fds[0]);
        ::alarm(unsigned(guardSeconds));
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2]{};
        if (::syscall(SYS_capget, &header, data) == 0) {
            const unsigned drop = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);
            data[0].effective &= ~drop;
            ::syscall(SYS_capset, &header, data);
        }
        const std::string text = run();
        const char* p = text.data();
        size_t left = text.size();
        while (left > 0) {
            const ssize_t n = ::write(fds[1], p, left);
            if (n <= 0) break;
            p += n;
            left -= size_t(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, size_t(n));
    }
    ::close(fds[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return "waitpid failed";
    if (WIFSIGNALED(status)) return "the child died of signal " + std::to_string(WTERMSIG(status));
    if (WEXITSTATUS(status) != 0) return "the child exited with " + std::to_string(WEXITSTATUS(status));
    return text;
}

}  // namespace testing_support
