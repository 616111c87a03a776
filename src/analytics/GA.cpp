/*
 * Forwards round progress to the game-analytics SDK, mapping start, win and loss to Start,
 * Complete and Fail events.
 */
#include "analytics/GA.h"

#include "analytics/sdk/GameAnalyticsSdk.h"

void GA::Instance() {
    // A copy from a reloaded scene fails the claim and so does not initialise the SDK again.
    if (ClaimInstance()) GameAnalyticsSdk::Initialize();
}

void GA::LevelStart(const std::string& garageName) {
    GameAnalyticsSdk::AddProgressionEvent(GameAnalyticsSdk::EProgressionStatus::Start, garageName);
}

void GA::LevelEndWin(const std::string& garageName) {
    GameAnalyticsSdk::AddProgressionEvent(GameAnalyticsSdk::EProgressionStatus::Complete,
                                          garageName);
}

void GA::LevelEndLose(const std::string& garageName) {
    GameAnalyticsSdk::AddProgressionEvent(GameAnalyticsSdk::EProgressionStatus::Fail, garageName);
}
