#include "game/HiddenWhileBlank.h"

#include <glm/vec3.hpp>

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Tween.h"
#include "engine/Ui.h"

namespace {
constexpr float kPopSeconds = 0.25f;  // as quick as a bidder's chip
}

void HiddenWhileBlank::VisitFields(Engine::FieldVisitor& v) {
    v("_text", _text);
}

// Scaled to nothing rather than deactivated, so the label's own listeners keep running.
void HiddenWhileBlank::Awake() {
    if (!_text) {
        Engine::Log::Error("HiddenWhileBlank on '{0}': _text is not set", Owner().Path());
        return;
    }
    GetTransform().SetLocalScale(glm::vec3(0.0f));
}

void HiddenWhileBlank::Update() {
    const Engine::Text* text = _text.Get();
    if (!text) return;
    const bool filled = !text->text.empty();
    if (filled == shown_) return;
    shown_ = filled;
    if (filled)
        Engine::Tween::Scale(Owner(), glm::vec3(1.0f), kPopSeconds);
    else
        GetTransform().SetLocalScale(glm::vec3(0.0f));
}
