#include "app/simulate/RunFolder.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <system_error>

namespace App::Sim {
namespace {

namespace fs = std::filesystem;

fs::path DefaultBase() {
    std::error_code ec;
    if (fs::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0) return "/dev/shm";
    return fs::temp_directory_path(ec);
}

// The pipe's write end closes in each process that held it when that process ends, by any signal;
// the read end sees the end of the pipe only once all have.
[[noreturn]] void RemoveWhenTheRunHasEnded(int runAlive, const fs::path& folder) {
    // Ctrl+C and a closed terminal reach the whole process group; this process has to outlive
    // the run, which says by closing the pipe when it is done.
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGHUP, SIG_IGN);
    std::signal(SIGTERM, SIG_IGN);
    // Nothing of the run stays open here: a caller reading the run's output would otherwise wait
    // for this process too.
    if (const int null = open("/dev/null", O_RDWR); null >= 0) {
        for (int fd = 0; fd < 3; ++fd) dup2(null, fd);
        if (null > 2) close(null);
    }
    if (runAlive > 3) close_range(3, unsigned(runAlive) - 1, 0);
    close_range(unsigned(runAlive) + 1, ~0u, 0);
    char byte = 0;
    while (read(runAlive, &byte, 1) < 0 && errno == EINTR) {
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    _exit(0);
}

}  // namespace

RunFolder::RunFolder(const fs::path& base) {
    std::string pattern = ((base.empty() ? DefaultBase() : base) / "garage-auction-simulate-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    path_ = pattern;
    int fds[2];
    if (pipe(fds) != 0) return;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[1]);
        RemoveWhenTheRunHasEnded(fds[0], path_);
    }
    close(fds[0]);
    runAlive_ = fds[1];
    cleaner_ = pid;  // -1 if it could not start: the run still cleans up after itself
}

RunFolder::~RunFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
    if (runAlive_ >= 0) close(runAlive_);
    if (cleaner_ > 0)
        while (waitpid(cleaner_, nullptr, 0) < 0 && errno == EINTR) {
        }
}

}  // namespace App::Sim
