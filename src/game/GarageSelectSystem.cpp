#include "game/GarageSelectSystem.h"

#include "engine/Signal.h"
#include "framework/Bootstrap.h"
#include "game/SystemGuards.h"
#include "records/ChoiceSignal.h"

void GarageSelectSystem::OnInit() {
    // The signal outlives the scene: drop the previous round's listener before adding ours.
    auto& signal = Engine::Signals::Get<ChoiceSignal>();
    signal.RemoveAllListeners();
    signal.AddListener(Engine::WhileAlive(this, &GarageSelectSystem::OnChoice), 0);
    if (player->moneyCount() < RoundGarage(*game, *this).bidCost())
        RequiredPanel(screen, *this).DisableButton();
}

void GarageSelectSystem::OnChoice(ChoiceResult result) {
    // Nothing disables the buttons during the flight after a pass: a second pass would charge
    // the fee twice, and a bid would start an auction that the restart cuts off.
    if (passed_) return;
    if (result == ChoiceResult::Pass)
        OnPass();
    else
        OnBid();
}

void GarageSelectSystem::OnBid() {
    if (player->moneyCount() >= RoundGarage(*game, *this).bidCost())
        Tamrin::Bootstrap::ChangeGameState(Tamrin::EGamestate::Bid);
}

void GarageSelectSystem::OnPass() {
    Garage& garage = RoundGarage(*game, *this);
    passed_ = true;
    player->AddMoney(-int64_t{config->passCost});
    Tamrin::Bootstrap::SaveGame();
    // The choice is over: its panel leaves with it rather than hanging over the flight.
    RequiredPanel(screen, *this).Close();
    garage.MoveCamera();
}
