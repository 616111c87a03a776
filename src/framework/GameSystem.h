#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/Component.h"
#include "framework/SystemInterfaces.h"
#include "records/GameConfig.h"
#include "records/GameData.h"
#include "records/PlayerData.h"
#include "ui/UIManager.h"

namespace Tamrin {

// The shared records that reach the systems through injection, as a set.
enum class ERecords : uint8_t { None = 0, Player = 1, Config = 2, Game = 4 };
constexpr ERecords operator|(ERecords a, ERecords b) {
    return ERecords(uint8_t(a) | uint8_t(b));
}
constexpr ERecords operator&(ERecords a, ERecords b) { return ERecords(uint8_t(a) & uint8_t(b)); }
constexpr ERecords operator~(ERecords a) { return ERecords(~uint8_t(a) & 7); }
std::string RecordNames(ERecords records);  // "PlayerData and GameData"

// A component that puts shared records on the injection list when it starts (the bootstrap,
// the player-data installer), so that a scene's records can be told without running it.
class IRecordSource {
public:
    virtual ~IRecordSource() = default;
    virtual ERecords Provides() const = 0;
};

// Base of every system. The shared records are not looked up: the injections installer assigns
// them to every Shared field that accepts them, at the bootstrap's pre-start event. They are
// empty in the system's own Start and hold the records from its first OnInit on.
//
// Every system class declares VisitFields and begins it with v.Inherit<Base>(*this): that is
// how injection tells a base class's private fields (not injected) from the class's own.
class GameSystem : public Engine::Component {
public:
    void VisitFields(Engine::FieldVisitor& v) override {
        v("player", player);
        v("config", config);
        v("game", game);
    }
    // The class of panel the system cannot work without; null when it needs none.
    virtual const std::type_info* PanelClass() const { return nullptr; }
    // The records the system reads. One that the injection left empty is refused at start-up,
    // named once, and never runs: a scene without its InjectionsInstaller or the record's
    // installer would otherwise fail inside the first OnInit that reads it.
    virtual ERecords NeededRecords() const { return ERecords::None; }
    ERecords MissingRecords() const;  // the needed records whose field is still empty

protected:
    std::shared_ptr<PlayerData> player;
    std::shared_ptr<GameConfig> config;
    std::shared_ptr<GameData> game;
};

// A system that works with a panel of class T (derived from UIScreen). The panel is looked up
// by exact class in Start; a subclass that overrides Start calls this one first. A scene without
// such a panel is refused for this system by the state installer, which says so once and leaves
// the system out of every state, so it never runs with an empty screen.
template <class T>
class GameSystemWithScreen : public GameSystem {
public:
    void Start() override {
        if (UIManager::HasUIScreen(typeid(T))) screen = UIManager::GetUIScreen<T>();
    }
    const std::type_info* PanelClass() const override { return &typeid(T); }
    void VisitFields(Engine::FieldVisitor& v) override {
        v.Inherit<GameSystem>(*this);
        v("screen", screen);
    }

protected:
    Engine::Ref<T> screen;
};

}  // namespace Tamrin
