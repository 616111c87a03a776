// Any text as the stored player record. Reading it never crashes, and a record that did read is
// stable: what the game writes from it reads back to the same text.
#include <string>

#include "FuzzTarget.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "records/PlayerData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Tamrin::PlayerData record;
    if (!Engine::Json::FromJson(Fuzz::Text(data, size), record).ok) return 0;
    const std::string written = Engine::Json::ToJson(record);
    Tamrin::PlayerData again;
    const Engine::Json::ReadResult reread = Engine::Json::FromJson(written, again);
    if (!reread.ok) Fuzz::Violated("a written player record does not read back: " + reread.error);
    if (Engine::Json::ToJson(again) != written)
        Fuzz::Violated("a player record changes on its way through the save");
    return 0;
}
