#pragma once
#include <memory>
#include <typeinfo>

#include "engine/Component.h"
#include "framework/SystemInterfaces.h"
#include "records/GameConfig.h"
#include "records/GameData.h"
#include "records/PlayerData.h"
#include "ui/UIManager.h"

namespace Tamrin {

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
