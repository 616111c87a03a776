#pragma once
#include "engine/Component.h"
#include "engine/Handle.h"

namespace Engine {
class SceneObject;
class SoundSource;
}

// On the container of the bidders' panels: the panel in the first slot is the leader, so when
// another panel moves there a bid was made. The player's raise and a bot's raise sound apart.
class LeadChangeSound : public Engine::Component {
public:
    void Start() override;
    void Update() override;
    void VisitFields(Engine::FieldVisitor& v) override;

private:
    Engine::SceneObject* Leader() const;
    Engine::Ref<Engine::SceneObject> _player;
    Engine::Ref<Engine::SoundSource> _playerSound;
    Engine::Ref<Engine::SoundSource> _botSound;
    Engine::Ref<Engine::SceneObject> leader_;
};
