#pragma once
// Stand-in for the game-analytics SDK: no such SDK exists for this build, so progression events
// go to the log and, one JSON line each, to a file in the data folder.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace GameAnalyticsSdk {

enum class EProgressionStatus : int32_t { Start = 1, Complete = 2, Fail = 3 };

void Initialize();
bool IsInitialized();
int InitializeCount();  // how often Initialize ran in this process
// Refused, with an error line, before Initialize.
void AddProgressionEvent(EProgressionStatus status, std::string_view progression01);
const char* StatusName(EProgressionStatus status);
// An event's line in the events file, without its line break.
std::string EventLine(EProgressionStatus status, std::string_view progression01, int64_t utc);
const std::filesystem::path& EventsFile();  // <data folder>/game-analytics-events.jsonl

void ResetForTests();  // test isolation only: back to never initialised

}  // namespace GameAnalyticsSdk
