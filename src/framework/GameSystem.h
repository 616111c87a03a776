#pragma once
#include <memory>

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

protected:
    std::shared_ptr<PlayerData> player;
    std::shared_ptr<GameConfig> config;
    std::shared_ptr<GameData> game;
};

// A system that works with a panel of class T (derived from UIScreen). The panel is looked up
// by exact class in Start; a subclass that overrides Start calls this one first.
template <class T>
class GameSystemWithScreen : public GameSystem {
public:
    void Start() override { screen = UIManager::GetUIScreen<T>(); }
    void VisitFields(Engine::FieldVisitor& v) override {
        v.Inherit<GameSystem>(*this);
        v("screen", screen);
    }

protected:
    Engine::Ref<T> screen;
};

}  // namespace Tamrin
