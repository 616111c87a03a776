/*
 * Fills a fresh record from the store at start, puts that same object on the bootstrap's injection
 * list and saves it on save events, so changes made through the shared pointer are what gets
 * written.
 */
#include "services/PlayerDataInstaller.h"

#include "engine/Handle.h"
#include "framework/Bootstrap.h"
#include "services/SaveExtension.h"

namespace Tamrin {

void PlayerDataInstaller::VisitFields(Engine::FieldVisitor& v) {
    v("isTesting", isTesting);
    v("playerData", playerData);
}

void PlayerDataInstaller::Start() {
    data = HandlePlayerData();
    Bootstrap::itemsToInject.push_back(data);
    Bootstrap::OnSaveEvent.Subscribe(Engine::WhileAlive(this, &PlayerDataInstaller::Save));
}

std::shared_ptr<PlayerData> PlayerDataInstaller::HandlePlayerData() {
    auto fresh = std::make_shared<PlayerData>();
    SaveExtension<PlayerData>::Override(saveKey, *fresh);
    return fresh;
}

void PlayerDataInstaller::Save() {
    SaveExtension<PlayerData>::Save(*data, saveKey);
}

}  // namespace Tamrin
