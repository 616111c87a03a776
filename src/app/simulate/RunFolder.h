#pragma once
// The simulator's scratch folder for the players' saves, removed when the run ends, however it
// ends: besides the run's own clean-up, a small process of its own waits until the run's process
// and every worker it forked have ended (killed with SIGKILL too) and then removes the folder.
#include <sys/types.h>

#include <filesystem>

namespace App::Sim {

class RunFolder {
public:
    // A fresh folder below `base`; by default memory-backed where the system has /dev/shm, since
    // every save is a synced write, which on a disk would cost more than the round itself.
    explicit RunFolder(const std::filesystem::path& base = {});
    ~RunFolder();  // removes the folder and waits for the process that watched it
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    bool Ok() const { return !path_.empty(); }
    const std::filesystem::path& Path() const { return path_; }
    pid_t Cleaner() const { return cleaner_; }  // -1 when it could not start

private:
    std::filesystem::path path_;
    int runAlive_ = -1;  // held open by this process and every worker forked after it
    pid_t cleaner_ = -1;
};

}  // namespace App::Sim
