/*
 * Runs the demo's state loop: button listeners and the loading timer ask Bootstrap for the next
 * state, and the systems fill their screens when they are initialised. Money ties the states
 * together: the intro settles a starting amount and stores it in the game record, loading adds a
 * reward, and the result shows both figures. The HUD alone gets its amount through the money
 * signal rather than by a direct call on its screen.
 */
#include "demo/FrameworkDemo.h"

#include <algorithm>

#include <fmt/core.h>

#include "engine/Registry.h"
#include "engine/World.h"
#include "framework/Bootstrap.h"
#include "framework/FrameworkTypes.h"
#include "records/MoneyCountChangedSignal.h"

namespace FrameworkDemo {

using Tamrin::Bootstrap;
using Tamrin::EGamestate;

void DemoPlayerInstaller::Start() { Bootstrap::itemsToInject.push_back(std::make_shared<Tamrin::PlayerData>()); }

void DemoIntroScreen::Subscribe() {
    // The listeners capture nothing, so a click does not depend on this screen's fields. A button
    // left unassigned is skipped.
    if (_play) _play->AddListener([] { Bootstrap::ChangeGameState(EGamestate::Loading); });
    if (_skip) _skip->AddListener([] { Bootstrap::ChangeGameState(EGamestate::Result); });
}

void DemoIntroScreen::SetGreeting(int32_t passCost) {
    if (_title) _title->text = fmt::format("Framework demo\nPass cost ${0}", passCost);
}

void DemoIntroScreen::VisitFields(Engine::FieldVisitor& v) {
    v.Inherit<Tamrin::UIScreen>(*this);
    v("_title", _title, Engine::FieldFlags::Private);
    v("_play", _play, Engine::FieldFlags::Private);
    v("_skip", _skip, Engine::FieldFlags::Private);
}

void DemoLoadingScreen::SetProgress(int percent) {
    if (_label) _label->text = fmt::format("Loading {0}%", percent);
}

void DemoLoadingScreen::VisitFields(Engine::FieldVisitor& v) {
    v.Inherit<Tamrin::UIScreen>(*this);
    v("_label", _label, Engine::FieldFlags::Private);
}

void DemoHudScreen::Subscribe() {
    auto& signal = Engine::Signals::Get<MoneyCountChangedSignal>();
    // Drops every listener of the signal, whoever added it, so anything else that wants money
    // changes has to subscribe after this.
    signal.RemoveAllListeners();
    signal.AddListener(Engine::WhileAlive(this, &DemoHudScreen::ShowMoney), 0);
}

void DemoHudScreen::ShowMoney(int32_t money) {
    if (_money) _money->text = fmt::format("${0}", money);
}

void DemoHudScreen::VisitFields(Engine::FieldVisitor& v) {
    v.Inherit<Tamrin::UIScreen>(*this);
    v("_money", _money, Engine::FieldFlags::Private);
}

void DemoResultScreen::Subscribe() {
    if (_again) _again->AddListener([] { Bootstrap::ChangeGameState(EGamestate::Intro); });
}

void DemoResultScreen::SetSummary(int32_t money, int32_t startMoney) {
    if (_summary) _summary->text = fmt::format("Money ${0}\nat the start ${1}", money, startMoney);
}

void DemoResultScreen::VisitFields(Engine::FieldVisitor& v) {
    v.Inherit<Tamrin::UIScreen>(*this);
    v("_summary", _summary, Engine::FieldFlags::Private);
    v("_again", _again, Engine::FieldFlags::Private);
}

void DemoIntroSystem::OnInit() {
    screen->SetGreeting(config->passCost);
    // The top-up comes before the copy below, so the stored starting amount is never zero or
    // negative: 0 becomes 1000 and 1000 is recorded, while 250 stays 250.
    if (player->moneyCount() <= 0) player->moneyCount(1000);
    game->initMoneyCount = player->moneyCount();
}

void DemoLoadingSystem::OnInit() {
    // Timer and flag are reset here so that another initialisation of the same system counts from
    // zero again.
    _elapsed = 0.0f;
    _done = false;
    screen->SetProgress(0);
    // Paid at the start of loading, not at its end, and once more with each initialisation: 1000
    // becomes 1100 with the default reward.
    player->moneyCount(player->moneyCount() + _reward);
}

void DemoLoadingSystem::OnUpdate() {
    if (_done) return;
    _elapsed += Engine::World::Current().GetTime().DeltaTime();
    // The ratio is capped at 1 and the percentage truncated: with a duration of 1 second, 0.256 s
    // shows 25 and 1.02 s shows 100. Setting the label before the time check lets the full 100 be
    // written before the state change.
    screen->SetProgress(static_cast<int>(std::min(_elapsed / _duration, 1.0f) * 100.0f));
    if (_elapsed < _duration) return;
    // Set before the request, so further updates return at the top and Result is asked for once
    // per initialisation.
    _done = true;
    Bootstrap::ChangeGameState(EGamestate::Result);
}

// Only the tunable values are visited; the elapsed time and the done flag are running state that
// OnInit sets.
void DemoLoadingSystem::VisitFields(Engine::FieldVisitor& v) {
    v.Inherit<GameSystemWithScreen<DemoLoadingScreen>>(*this);
    v("_duration", _duration, Engine::FieldFlags::Private);
    v("_reward", _reward, Engine::FieldFlags::Private);
}

// Sends the current amount once, so the label has a figure without waiting for the next change.
// The screen must have subscribed by then to receive it.
void DemoHudSystem::OnInit() { Engine::Signals::Get<MoneyCountChangedSignal>().Dispatch(player->moneyCount()); }

void DemoResultSystem::OnInit() { screen->SetSummary(player->moneyCount(), game->initMoneyCount); }

void RegisterTypes() {
    // The initialiser of a local static runs on the first call only, which is what makes repeated
    // calls harmless.
    static const bool registered = [] {
        Tamrin::RegisterFrameworkTypes();
        Engine::Registry::Component<DemoPlayerInstaller>("DemoPlayerInstaller");
        Engine::Registry::Component<DemoIntroScreen>("DemoIntroScreen");
        Engine::Registry::Component<DemoLoadingScreen>("DemoLoadingScreen");
        Engine::Registry::Component<DemoHudScreen>("DemoHudScreen");
        Engine::Registry::Component<DemoResultScreen>("DemoResultScreen");
        Engine::Registry::Component<DemoIntroSystem>("DemoIntroSystem");
        Engine::Registry::Component<DemoLoadingSystem>("DemoLoadingSystem");
        Engine::Registry::Component<DemoHudSystem>("DemoHudSystem");
        Engine::Registry::Component<DemoResultSystem>("DemoResultSystem");
        return true;
    }();
    (void)registered;
}

}  // namespace FrameworkDemo
