// Ten thousand rounds of the shipped game, headless through its real systems, played as a player
// would: bid, raise, sell three items and go on to the next garage, or skip one out of reach.
// Every 1,000 rounds it prints the process's resident memory and the preference store's size
// (the file and its -wal log). It fails when memory after the first 1,000 rounds grows by more
// than 1 MiB, or when the store keeps growing: in a long session on a phone either would end it.
//
//     build/bench/soak [ROUNDS]       (default 10000; bash tools/soak.sh builds and runs it)
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "GameDriver.h"
#include "engine/PreferenceStore.h"

namespace {

constexpr long kEvery = 1000;
constexpr long kMaxRssGrowth = 1 << 20;
// The store holds a few records of a hundred bytes; its log may cycle but not accumulate.
constexpr long kMaxStoreGrowth = 64 << 10;
constexpr long kMaxStore = 1 << 20;

long ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

long FileBytes(const std::filesystem::path& file) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    return error ? 0 : static_cast<long>(size);
}

}  // namespace

int main(int argc, char** argv) {
    const long rounds = argc > 1 ? std::atol(argv[1]) : 10000;
    if (rounds < kEvery) {
        std::fprintf(stderr, "soak: ROUNDS must be at least %ld\n", kEvery);
        return 2;
    }
    Bench::Game game("garage-auction-soak");
    const std::filesystem::path store = Engine::PrefsFileIn(game.data);
    const std::filesystem::path wal = std::filesystem::path(store) += "-wal";

    std::printf("%8s %10s %12s %10s %6s\n", "rounds", "rss KiB", "store bytes", "wal bytes", "won");
    long won = 0, baseRss = 0, baseStore = 0, worstRss = 0, worstStore = 0, largestStore = 0;
    for (long round = 1; round <= rounds; ++round) {
        won += game.PlayRound();
        if (round % kEvery != 0) continue;
        const long rss = ResidentBytes();
        const long storeBytes = FileBytes(store) + FileBytes(wal);
        std::printf("%8ld %10ld %12ld %10ld %6ld\n", round, rss >> 10, FileBytes(store),
                    FileBytes(wal), won);
        std::fflush(stdout);
        if (round == kEvery) {
            baseRss = rss;
            baseStore = storeBytes;
        }
        worstRss = std::max(worstRss, rss - baseRss);
        worstStore = std::max(worstStore, storeBytes - baseStore);
        largestStore = std::max(largestStore, storeBytes);
    }
    const bool rssFlat = worstRss <= kMaxRssGrowth;
    const bool storeBounded = worstStore <= kMaxStoreGrowth && largestStore <= kMaxStore;
    std::printf("resident memory after round %ld grew by at most %ld KiB (limit %ld): %s\n", kEvery,
                worstRss >> 10, kMaxRssGrowth >> 10, rssFlat ? "flat" : "GROWING");
    std::printf(
        "store grew by at most %ld bytes (limit %ld) and took at most %ld (limit %ld): %s\n",
        worstStore, kMaxStoreGrowth, largestStore, kMaxStore, storeBounded ? "bounded" : "GROWING");
    return rssFlat && storeBounded ? 0 : 1;
}
