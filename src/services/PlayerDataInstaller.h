#pragma once
#include <memory>

#include "engine/Component.h"
#include "framework/GameSystem.h"
#include "records/PlayerData.h"

namespace Tamrin {

// Loads the player record from the preference store at start, shares it through the
// bootstrap's injection list and writes it back on every save event.
class PlayerDataInstaller final : public Engine::Component, public IRecordSource {
public:
    static constexpr const char* saveKey = "saveKey";

    int ExecutionOrder() const override { return 10; }
    void VisitFields(Engine::FieldVisitor& v) override;
    void Start() override;
    ERecords Provides() const override { return ERecords::Player; }

    std::shared_ptr<PlayerData> HandlePlayerData();  // a fresh record, overwritten from the store
    void Save();
    const std::shared_ptr<PlayerData>& Data() const { return data; }

private:
    bool isTesting = false;  // editor only
    PlayerData playerData;   // editor only
    std::shared_ptr<PlayerData> data;
};

}  // namespace Tamrin
