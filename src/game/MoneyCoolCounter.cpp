#include "game/MoneyCoolCounter.h"

#include <string>

#include "engine/SceneObject.h"

void MoneyCoolCounter::ClearCounter() {
    for (const auto& label : _chars)
        if (label) label->text.clear();
}

void MoneyCoolCounter::SetText(int32_t num) {
    ClearCounter();
    std::string s = std::to_string(num);
    if (s.size() < _chars.size()) s.insert(0, _chars.size() - s.size(), ' ');
    for (size_t i = _chars.size(); i-- > 0;)
        if (_chars[i]) _chars[i]->text.assign(1, s[i]);
    if (_fitToNumber) FitBoxes(s.find_first_not_of(' '));
}

void MoneyCoolCounter::FitBoxes(size_t firstShown) {
    if (firstShown == std::string::npos || firstShown >= _chars.size()) return;
    auto centreX = [](const Engine::SceneObject* box) {
        const auto* rect = box ? box->GetComponent<Engine::UiRect>() : nullptr;
        return rect ? (rect->offsetMin.x + rect->offsetMax.x) * 0.5f + box->GetTransform().LocalPosition().x
                    : 0.0f;
    };
    const Engine::SceneObject* first = nullptr;
    const Engine::SceneObject* shown = nullptr;
    for (size_t i = 0; i < _chars.size(); ++i) {
        Engine::Text* label = _chars[i].Get();
        Engine::SceneObject* box = label ? label->Owner().Parent() : nullptr;
        if (!box) continue;
        if (!first) first = box;
        if (i == firstShown) shown = box;
        box->SetActive(i >= firstShown);
    }
    if (!first || !shown) return;
    // The boxes stand evenly spaced, so hiding k of them on the left moves the middle of the
    // rest by half the distance from the first box to the first shown one.
    Engine::Transform& t = GetTransform();
    glm::vec3 at = t.LocalPosition();
    if (!homeX_) homeX_ = at.x;
    at.x = *homeX_ - (centreX(shown) - centreX(first)) * 0.5f;
    t.SetLocalPosition(at);
}
