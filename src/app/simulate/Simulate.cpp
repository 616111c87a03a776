/*
 * Plays a batch of simulated players through the game and turns their rounds into a table and, on
 * request, report files. Options are checked and the report files opened first; then the players
 * run either in this process or dealt out to forked workers, which send each finished round back
 * as a text line over a pipe. Both ways fill one Simulation, whose records are sorted before they
 * are summarised, so the order in which workers finish does not show. An error after some rounds
 * were played still yields a report, marked partial, and a failing exit code.
 */
#include "app/simulate/Simulate.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <ostream>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "app/BuildScenes.h"
#include "app/ExitCode.h"
#include "app/Folders.h"
#include "app/FrameLoop.h"
#include "app/simulate/Plot.h"
#include "app/simulate/RunFolder.h"

namespace App::Sim {
namespace {

namespace fs = std::filesystem;

// What a worker needs to play its share. It is filled in before the fork, so each child reads its
// own inherited copy and nothing has to be sent to it.
struct Plan {
    SimulateOptions options;
    fs::path assetsRoot;
    std::vector<std::string> buildScenes;
    fs::path folder;
};

// Plays the players worker `worker` of `workers` is dealt; `emit` takes each finished round.
template <class Emit>
void PlayPlayers(const Plan& plan, int worker, int workers, Simulation& sim, Emit&& emit) {
    const SimulateOptions& o = plan.options;
    // Players are dealt in strides: with 3 workers and 8 players, worker 1 plays 1, 4 and 7. An
    // interrupt is looked at between rounds, so a round under way is played out.
    for (int p = worker; p < o.players && !InterruptRequested(); p += workers) {
        PlayerSetup setup;
        setup.assetsRoot = plan.assetsRoot;
        setup.buildScenes = plan.buildScenes;
        setup.dataDir = plan.folder / fmt::format("player-{}", p);
        // Hangs on the player's number alone, not on the worker: with seed 7, player 3 gets 10
        // whoever plays it. This keeps the records the same for any number of jobs.
        setup.seed = o.seed + uint32_t(p);
        setup.frameStep = o.frameStep;
        setup.policy = o.policy;
        setup.sale = o.sale;
        {
            // The inner block ends the player's world before its data folder is removed below.
            PlayerRun run(setup);
            for (int r = 0; r < o.rounds && run.Ok() && !InterruptRequested(); ++r) {
                RoundRecord record = run.PlayRound();
                // A round that failed midway comes back half filled, so it is dropped; the
                // player's earlier rounds have already been emitted and stay.
                if (!run.Ok()) break;
                record.player = p;
                record.round = r;
                emit(record);
            }
            if (sim.firstGameError.empty()) sim.firstGameError = run.FirstGameError();
            // The first failure is the one told. The loop goes on to the next player, so one
            // broken player does not cost the others their rounds.
            if (!run.Ok() && sim.error.empty()) sim.error = fmt::format("player {}: {}", p, run.Error());
        }
        std::error_code ec;
        fs::remove_all(setup.dataDir, ec);
    }
    if (InterruptRequested()) sim.interrupted = true;
}

// A write may take only part of the text, so the rest is offered again until all is gone. A write
// that takes nothing counts as failure, or the loop could spin; errno is left as it stands for a
// caller that reports it.
bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// A worker's lines: "R <record>", "E <error>", "G <first game error>", "I" (interrupted).
[[noreturn]] void RunWorker(const Plan& plan, int worker, int workers, int fd) {
    // Ctrl+C reaches a worker twice (from the terminal and forwarded by the parent); neither may
    // end it before it has handed over the rounds it played.
    std::signal(SIGINT, [](int) { RequestInterrupt(); });
    std::signal(SIGTERM, [](int) { RequestInterrupt(); });
    Simulation sim;
    // No newline is added here, unlike for the other lines: the parent splits at newlines, so the
    // encoded record has to bring its own.
    PlayPlayers(plan, worker, workers, sim, [&](const RoundRecord& r) { WriteAll(fd, "R " + EncodeRecord(r)); });
    if (!sim.error.empty()) WriteAll(fd, "E " + sim.error + "\n");
    if (!sim.firstGameError.empty()) WriteAll(fd, "G " + sim.firstGameError + "\n");
    if (sim.interrupted) WriteAll(fd, "I\n");
    close(fd);
    _exit(0);  // no atexit handlers: they belong to the parent
}

// Starts the workers with one pipe each, reads all pipes until each has closed, then collects the
// exit codes. `pids`, `fds` and `pending` share one index per worker, so entries are never erased
// while reading.
void RunWorkers(const Plan& plan, int workers, Simulation& sim, const Progress& progress, long total) {
    std::vector<pid_t> pids;
    std::vector<int> fds;
    std::vector<std::string> pending;
    // A child inherits whatever is still buffered and would print it a second time if it flushed.
    std::cout.flush();
    std::cerr.flush();
    for (int w = 0; w < workers; ++w) {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) {
            // The workers already started are still read to their end; the error marks their
            // rounds as a partial result. The same goes for a failed fork.
            sim.error = "cannot make a pipe for a worker process";
            break;
        }
        const pid_t pid = fork();
        if (pid == 0) {
            close(pipeFds[0]);
            for (int fd : fds) close(fd);
            RunWorker(plan, w, workers, pipeFds[1]);
        }
        // The parent has to drop its write end, and before the next fork: while any process holds
        // one, the read end never sees the end of the pipe and the loop below would not finish.
        close(pipeFds[1]);
        if (pid < 0) {
            close(pipeFds[0]);
            sim.error = "cannot start a worker process";
            break;
        }
        pids.push_back(pid);
        fds.push_back(pipeFds[0]);
        pending.emplace_back();
    }
    auto handle = [&](const std::string& line) {
        if (line.starts_with("R ")) {
            RoundRecord record;
            if (DecodeRecord(line.substr(2), record)) sim.records.push_back(std::move(record));
            if (progress) progress(long(sim.records.size()), total);
        } else if (line.starts_with("E ") && sim.error.empty()) {
            sim.error = line.substr(2);
        } else if (line.starts_with("G ") && sim.firstGameError.empty()) {
            sim.firstGameError = line.substr(2);
        } else if (line == "I") {
            sim.interrupted = true;
        }
    };
    size_t open = fds.size();
    std::vector<pollfd> polls(fds.size());
    char buffer[1 << 16];
    bool forwarded = false;
    while (open > 0) {
        // A signal sent to the parent alone does not reach the workers, so it is passed on, once.
        // They then finish their current round, hand over what they have and close their pipes,
        // which ends this loop.
        if (InterruptRequested() && !forwarded) {
            for (pid_t pid : pids) kill(pid, SIGINT);
            forwarded = true;
        }
        // A finished worker's descriptor is -1, which poll skips and gives no events, so the
        // indices still match.
        for (size_t i = 0; i < fds.size(); ++i) polls[i] = {fds[i], POLLIN, 0};
        if (poll(polls.data(), polls.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (size_t i = 0; i < fds.size(); ++i) {
            // A closed pipe may report only a hang-up without readable data; it has to be read all
            // the same to reach the branch that closes it.
            if (fds[i] < 0 || !(polls[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = read(fds[i], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                close(fds[i]);
                fds[i] = -1;
                --open;
                continue;
            }
            // A read can stop anywhere in a line. After "E ab" nothing is handled; "c\nI\n" then
            // completes "E abc" and "I". A tail without its newline when the pipe closes is
            // dropped, so a worker killed while writing cannot leave half a record.
            pending[i].append(buffer, size_t(n));
            for (size_t end = pending[i].find('\n'); end != std::string::npos; end = pending[i].find('\n')) {
                handle(pending[i].substr(0, end));
                pending[i].erase(0, end + 1);
            }
        }
    }
    for (pid_t pid : pids) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // A worker that met an error still exits with 0 and has told it by its "E" line; another
        // status means the process itself broke down, and is told only if no earlier error is
        // known.
        if ((!WIFEXITED(status) || WEXITSTATUS(status) != 0) && sim.error.empty())
            sim.error = WIFSIGNALED(status) ? fmt::format("a worker process died of signal {}", WTERMSIG(status))
                                            : "a worker process failed";
    }
}

class ProgressBar {
public:
    explicit ProgressBar(std::ostream& err) : err_(err) {}
    ~ProgressBar() {
        if (shown_) err_ << "\r\033[K" << std::flush;
    }
    void operator()(long done, long total) {
        // Redrawn only when the thousandth changes, however many rounds there are. 37 of 300
        // rounds is 123 permille, which fills 123 * 40 / 1000 = 4 of the 40 places. `last_` starts
        // at -1 so that 0 is drawn too, and a total of 0 shows a full bar.
        const long permille = total ? done * 1000 / total : 1000;
        if (permille == last_) return;
        last_ = permille;
        shown_ = true;
        constexpr int width = 40;
        const int filled = int(permille * width / 1000);
        err_ << '\r' << '[' << std::string(size_t(filled), '#') << std::string(size_t(width - filled), '.') << "] "
             << done << '/' << total << " rounds" << std::flush;
    }

private:
    std::ostream& err_;
    long last_ = -1;
    bool shown_ = false;
};

// A report file: opened before the run, so a path that cannot take it is said before the rounds
// are played, and written whole after it with every write, the sync and the close checked: a full
// disk otherwise leaves a short file behind a run that says it succeeded. A file the run made and
// never filled is removed again.
class OutputFile {
public:
    OutputFile(std::string what, fs::path path) : what_(std::move(what)), path_(std::move(path)) {}
    // A file whose Write failed counts as unfilled and goes too if this run made it; one that was
    // there before is never unlinked. Workers leave through _exit, which runs no destructors, so
    // they do not remove the parent's files.
    ~OutputFile() {
        if (fd_ >= 0) close(fd_);
        if (made_ && !written_) unlink(path_.c_str());
    }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool Wanted() const { return !path_.empty(); }
    // "" when the file is open for writing; otherwise the message.
    std::string Open() {
        // The exclusive create tells a new file from an existing one. The second open does not
        // truncate, so an old report keeps its contents until there is a new one to write.
        fd_ = open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        made_ = fd_ >= 0;
        if (fd_ < 0 && errno == EEXIST) fd_ = open(path_.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd_ < 0 || fstat(fd_, &stat_) != 0) return Failure(errno);
        return {};
    }
    // Compares device and inode, so links and different spellings of one path are caught. Both
    // must be open, since two unopened files have equal zeroed stats.
    bool SameFileAs(const OutputFile& other) const {
        return fd_ >= 0 && other.fd_ >= 0 && stat_.st_dev == other.stat_.st_dev && stat_.st_ino == other.stat_.st_ino;
    }
    const fs::path& Path() const { return path_; }
    // "" when all of `bytes` reached the file.
    std::string Write(const std::string& bytes) {
        // Only a regular file can be cut short or synced; a device or a pipe takes the bytes as they come.
        const bool regular = S_ISREG(stat_.st_mode);
        errno = 0;
        bool ok = (!regular || ftruncate(fd_, 0) == 0) && WriteAll(fd_, bytes) && (!regular || fsync(fd_) == 0);
        // Saved before close can overwrite it. Close may itself report a late write error, which
        // counts only when nothing failed earlier.
        int error = errno;
        if (close(fd_) != 0 && ok) {
            ok = false;
            error = errno;
        }
        fd_ = -1;
        written_ = ok;
        return ok ? std::string() : Failure(error);
    }

private:
    std::string Failure(int error) const {
        // An error of 0 comes from a write that took no bytes without setting errno; strerror
        // would call that a success, so it is told as an input/output error.
        return fmt::format("cannot write {} {}: {}", what_, path_.string(), std::strerror(error ? error : EIO));
    }

    std::string what_;
    fs::path path_;
    int fd_ = -1;
    struct stat stat_ {};
    bool made_ = false;
    bool written_ = false;
};

}  // namespace

Simulation Simulate(const SimulateOptions& options, const Progress& progress) {
    Simulation sim;
    Plan plan;
    plan.options = options;
    plan.assetsRoot = options.assets.empty() ? fs::path(GA_DEFAULT_ASSETS) : options.assets;
    plan.buildScenes = BuildScenes(plan.assetsRoot, options.scene);
    // Checked once here, or each player would fail on its own when loading the same scene.
    if (std::error_code ec; !fs::is_regular_file(plan.assetsRoot / plan.buildScenes[0], ec)) {
        sim.error = "there is no scene " + plan.buildScenes[0] + " in the assets folder " + plan.assetsRoot.string();
        return sim;
    }
    // Has to exist before the workers fork, so that they inherit the pipe that keeps the folder
    // alive, and it outlasts them, as RunWorkers waits for each.
    RunFolder folder;
    if (!folder.Ok()) {
        sim.error = "cannot make a temporary folder for the players' saves";
        return sim;
    }
    plan.folder = folder.Path();
    const long total = long(options.players) * options.rounds;
    // No worker is left without a player: 8 jobs for 3 players start 3 workers.
    const int workers = std::min(options.jobs, options.players);
    if (workers <= 1) {
        PlayPlayers(plan, 0, 1, sim, [&](const RoundRecord& r) {
            sim.records.push_back(r);
            if (progress) progress(long(sim.records.size()), total);
        });
    } else {
        RunWorkers(plan, workers, sim, progress, total);
    }
    // Workers' records arrive interleaved, and Summarise relies on (player, round) order.
    SortRecords(sim.records);
    return sim;
}

int SimulateMain(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
    const ParsedSimulateOptions parsed = ParseSimulateOptions(args);
    if (!parsed.Ok()) {
        err << "garage-auction: " << parsed.error << " (see simulate --help)\n";
        return kExitUsage;
    }
    const SimulateOptions& options = parsed.options;
    if (options.help) {
        out << SimulateHelpText();
        return kExitOk;
    }
    if (!options.assets.empty())
        if (std::string problem = CheckAssetsFolder(options.assets); !problem.empty()) {
            err << "garage-auction simulate: " << problem << '\n';
            return kExitUsage;
        }
    constexpr const char* kTool = "garage-auction simulate: ";
    OutputFile json("the JSON report", options.json), csv("the CSV table", options.csv), plot("the plot", options.plot);
    OutputFile* const files[] = {&json, &csv, &plot};
    for (OutputFile* file : files) {
        if (!file->Wanted()) continue;
        if (std::string problem = file->Open(); !problem.empty()) {
            err << kTool << problem << '\n';
            return kExitFailure;
        }
        // Two reports in one file would overwrite each other. Returning from here also removes the
        // files just made, through their destructors.
        for (OutputFile* earlier : files) {
            if (earlier == file) break;
            if (file->SameFileAs(*earlier)) {
                err << kTool << earlier->Path().string() << " and " << file->Path().string()
                    << " are the same file; each report needs one of its own\n";
                return kExitUsage;
            }
        }
    }
    Simulation sim;
    {
        ProgressBar bar(err);
        Progress progress;
        // Left empty when the error stream is no terminal, so logs get no control codes; the
        // callers test it before each use. The block around it erases the bar before anything else
        // is printed.
        if (isatty(STDERR_FILENO)) progress = [&bar](long done, long total) { bar(done, total); };
        sim = Simulate(options, progress);
    }
    // Without a single round there is nothing to summarise. With some, the reports are written
    // first and the error is told at the end.
    if (!sim.error.empty() && sim.records.empty()) {
        err << kTool << sim.error << '\n';
        return kExitFailure;
    }
    const Report report = Summarise(sim.records, options, sim.interrupted, !sim.error.empty());
    // One output that fails does not stop the others; it only turns the exit code into a failure.
    // An interrupt or a game error by itself does not.
    bool written = true;
    if (!(out << FormatTable(report) << std::flush)) {
        err << kTool << "cannot write the table to the standard output\n";
        written = false;
    }
    if (!sim.firstGameError.empty()) err << kTool << "the game's first error: " << sim.firstGameError << '\n';
    const std::pair<OutputFile*, std::string (*)(const Report&)> outputs[] = {
        {&json, FormatJson}, {&csv, FormatCsv}, {&plot, DrawPlot}};
    for (const auto& [file, format] : outputs) {
        if (!file->Wanted()) continue;
        if (std::string problem = file->Write(format(report)); !problem.empty()) {
            err << kTool << problem << '\n';
            written = false;
        }
    }
    if (!sim.error.empty()) {
        err << kTool << sim.error << '\n';
        return kExitFailure;
    }
    return written ? kExitOk : kExitFailure;
}

}  // namespace App::Sim
