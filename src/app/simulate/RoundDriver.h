#pragma once
// One simulated player: a headless world of its own on a manual clock, a fresh save in its own
// data folder, and a policy that plays round after round of the scene through the game's own
// systems, pressing the buttons and tapping the items a player would.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/simulate/SimulateOptions.h"

namespace App::Sim {

enum class EOutcome : uint8_t { Passed, Skipped, Won, Stuck };

// What one round did to the player's money. Money is whole units; bids are multiples of bidStep.
struct RoundRecord {
    int player = 0;
    int round = 0;
    std::string garage;  // the garage template's name (the copy's name without "(Clone)")
    EOutcome outcome = EOutcome::Stuck;
    int32_t bidStep = 0;
    int32_t value = 0;     // the garage's real value
    int32_t finalBid = 0;  // the auction's last bid: the price paid, or the bid skipped at; 0 without an auction
    int32_t moneyStart = 0;  // the round's starting money, as the game recorded it
    int32_t moneyEnd = 0;    // the money as the round left it, after the floor
    int32_t floorFirings = 0;  // writes the money floor turned into 1000
    int32_t errors = 0;        // error lines the game logged in this round
    bool operator==(const RoundRecord&) const = default;
};

struct PlayerSetup {
    std::filesystem::path assetsRoot;
    std::vector<std::string> buildScenes;
    std::filesystem::path dataDir;  // made fresh; the caller removes it
    uint32_t seed = 1;
    double frameStep = 0.1;
    PolicySpec policy;
    ESale sale = ESale::Highest;
};

class PlayerRun {
public:
    // Every process-wide piece of the game (the framework's statics, the pool, the analytics'
    // once-per-process components) is reset first: each player starts as in a fresh process,
    // so a player's rounds never depend on the players that ran before it here.
    explicit PlayerRun(const PlayerSetup& setup);
    ~PlayerRun();
    PlayerRun(const PlayerRun&) = delete;
    PlayerRun& operator=(const PlayerRun&) = delete;

    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }  // why the player could not play
    const std::string& FirstGameError() const { return firstGameError_; }  // the first error line the game logged
    RoundRecord PlayRound();  // fields player and round are left to the caller

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string error_;
    std::string firstGameError_;
};

}  // namespace App::Sim
