#pragma once
#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"

class Bot;
class BotUI;

// The bidders' panels of the auction. They are the only children of one container, and sibling
// order is slot order: slot 0 belongs to the leader. A new leader slides to slot 0 and the
// panels that stood before it move one slot on; nothing else lays them out.
class BotsUI : public Engine::Component {
public:
    const std::vector<Engine::Ref<BotUI>>& bots() const { return _bots; }  // entry i: bot id i

    void ShowPlayerBid(int32_t bid);            // the player leads, then shows the bid
    void ShowBid(const Bot& bot, int32_t bid);  // the bot shows the bid, then leads
    void SetLeader(BotUI& bot);
    // Puts b first and moves every panel of a (sorted by slot) to the slot it now has, over
    // 0.25 s, aiming at where the panel of that slot stood when the call began.
    void MoveSmooth(const std::vector<BotUI*>& a, BotUI& b);

    void Awake() override;  // reports a scene that breaks the container layout
    void VisitFields(Engine::FieldVisitor& v) override;

private:
    std::vector<Engine::Ref<BotUI>> _bots;
    Engine::Ref<BotUI> _player;
    std::vector<BotUI*> slots_;  // reused, so a lead change allocates no list
    std::vector<glm::vec3> targets_;
};
