#include "game/BotsUI.h"

#include <algorithm>
#include <string>

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Tween.h"
#include "game/BotUI.h"
#include "records/Bot.h"

namespace {
constexpr float kSlideSeconds = 0.25f;
}

void BotsUI::VisitFields(Engine::FieldVisitor& v) {
    v("_bots", _bots);
    v("_player", _player);
}

// The slides trust the layout, so a scene that breaks it is named once here; at run time a
// missing panel is skipped and a panel outside the slots keeps its place.
void BotsUI::Awake() {
    const std::string where = "BotsUI on '" + Owner().Path() + "': ";
    for (size_t i = 0; i < _bots.size(); ++i)
        if (!_bots[i]) Engine::Log::Error("{0}_bots[{1}] is not set", where, i);
    if (!_player) {
        Engine::Log::Error("{0}_player is not set", where);
        return;
    }
    const Engine::SceneObject* container = _player->Owner().Parent();
    size_t panels = 1;
    for (const auto& bot : _bots) {
        if (!bot) continue;
        ++panels;
        if (bot->Owner().Parent() != container)
            Engine::Log::Error("{0}panel '{1}' is not a sibling of the player's panel", where,
                               bot->Owner().Path());
    }
    if (container && container->ChildCount() != panels)
        Engine::Log::Error("{0}container '{1}' has {2} children for {3} panels", where,
                           container->Path(), container->ChildCount(), panels);
    slots_.reserve(panels);
    targets_.reserve(panels);
}

void BotsUI::ShowPlayerBid(int32_t bid) {
    BotUI* player = _player.Get();
    if (!player) return;
    SetLeader(*player);
    player->ShowBid(bid);
}

void BotsUI::ShowBid(const Bot& bot, int32_t bid) {
    const int32_t id = bot.id();
    BotUI* panel = id >= 0 && static_cast<size_t>(id) < _bots.size() ? _bots[id].Get() : nullptr;
    if (!panel) {
        Engine::Log::Error("BotsUI on '{0}': no panel for bot {1}", Owner().Path(), id);
        return;
    }
    panel->ShowBid(bid);
    SetLeader(*panel);
}

void BotsUI::SetLeader(BotUI& bot) {
    slots_.clear();
    for (const auto& panel : _bots)
        if (panel) slots_.push_back(panel.Get());
    if (_player) slots_.push_back(_player.Get());
    std::sort(slots_.begin(), slots_.end(), [](const BotUI* x, const BotUI* y) {
        return x->Owner().SiblingIndex() < y->Owner().SiblingIndex();
    });
    MoveSmooth(slots_, bot);
    for (const auto& panel : _bots)
        if (panel) panel->DisableCrown();
    if (_player) _player->DisableCrown();
    bot.EnableCrown();
}

// A slot's place is where its panel comes to rest: a lead change that comes while panels
// still slide aims at their destinations, so no panel stops between two slots.
void BotsUI::MoveSmooth(const std::vector<BotUI*>& a, BotUI& b) {
    b.Owner().SetAsFirstSibling();
    targets_.clear();
    for (const BotUI* panel : a) targets_.push_back(panel->Destination());
    for (BotUI* panel : a) {
        const int j = panel->Owner().SiblingIndex();
        if (j < 0 || static_cast<size_t>(j) >= a.size()) continue;
        panel->SlideTo(targets_[j], kSlideSeconds);
    }
}
