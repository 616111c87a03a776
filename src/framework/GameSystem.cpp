/*
 * Treats sets of shared records as bit masks, to name them in text and to find which ones a system
 * still lacks.
 */
#include "framework/GameSystem.h"

namespace Tamrin {

std::string RecordNames(ERecords records) {
    std::string names;
    const std::pair<ERecords, const char*> all[] = {{ERecords::Player, "PlayerData"},
                                                    {ERecords::Config, "GameConfig"},
                                                    {ERecords::Game, "GameData"}};
    // Counts the names still to be written, so " and " goes before the last: all three give
    // "PlayerData, GameConfig and GameData".
    int left = 0;
    for (const auto& [record, name] : all) left += (records & record) != ERecords::None;
    for (const auto& [record, name] : all) {
        if ((records & record) == ERecords::None) continue;
        if (!names.empty()) names += left == 1 ? " and " : ", ";
        names += name;
        --left;
    }
    return names;
}

ERecords GameSystem::MissingRecords() const {
    ERecords present = ERecords::None;
    if (player) present = present | ERecords::Player;
    if (config) present = present | ERecords::Config;
    if (game) present = present | ERecords::Game;
    // Needing Player and Game (5) with only Player present gives 5 & 6 = 4, Game.
    return NeededRecords() & ~present;
}

}  // namespace Tamrin
