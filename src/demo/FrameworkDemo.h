#pragma once
// A small three-state walk through the framework (Scenes/FrameworkDemo.json): Intro, then a
// restarting Loading state that runs a HUD state after it, then Result and back to Intro. The
// intro's second button asks for a transition the intro does not allow.
#include <memory>

#include "engine/Component.h"
#include "engine/Ui.h"
#include "framework/GameSystem.h"
#include "ui/UIScreen.h"

namespace FrameworkDemo {

// Stands in for the player-data installer: a fresh player record per load.
class DemoPlayerInstaller : public Engine::Component, public Tamrin::IRecordSource {
public:
    int ExecutionOrder() const override { return 10; }
    void Start() override;
    Tamrin::ERecords Provides() const override { return Tamrin::ERecords::Player; }
};

class DemoIntroScreen : public Tamrin::UIScreen {
public:
    void Subscribe() override;
    void SetGreeting(int32_t passCost);
    void VisitFields(Engine::FieldVisitor& v) override;

private:
    Engine::Ref<Engine::Text> _title;
    Engine::Ref<Engine::Button> _play;
    Engine::Ref<Engine::Button> _skip;  // asks for Result, which the intro refuses
};

class DemoLoadingScreen : public Tamrin::UIScreen {
public:
    void SetProgress(int percent);
    void VisitFields(Engine::FieldVisitor& v) override;

private:
    Engine::Ref<Engine::Text> _label;
};

// Listens to the money signal; the signal outlives the scene, so it clears it first.
class DemoHudScreen : public Tamrin::UIScreen {
public:
    void Subscribe() override;
    void VisitFields(Engine::FieldVisitor& v) override;

private:
    void ShowMoney(int32_t money);
    Engine::Ref<Engine::Text> _money;
};

class DemoResultScreen : public Tamrin::UIScreen {
public:
    void Subscribe() override;
    void SetSummary(int32_t money, int32_t startMoney);
    void VisitFields(Engine::FieldVisitor& v) override;

private:
    Engine::Ref<Engine::Text> _summary;
    Engine::Ref<Engine::Button> _again;
};

class DemoIntroSystem : public Tamrin::GameSystemWithScreen<DemoIntroScreen>, public Tamrin::IIniting {
public:
    Tamrin::ERecords NeededRecords() const override {
        return Tamrin::ERecords::Player | Tamrin::ERecords::Config | Tamrin::ERecords::Game;
    }
    void OnInit() override;
    void VisitFields(Engine::FieldVisitor& v) override { v.Inherit<GameSystemWithScreen<DemoIntroScreen>>(*this); }
};

// Fills a progress label over _duration seconds of game time, then moves on to Result.
class DemoLoadingSystem : public Tamrin::GameSystemWithScreen<DemoLoadingScreen>,
                          public Tamrin::IIniting,
                          public Tamrin::IUpdating,
                          public Tamrin::IDisposing {
public:
    Tamrin::ERecords NeededRecords() const override { return Tamrin::ERecords::Player; }
    void OnInit() override;
    void OnUpdate() override;
    void OnDispose() override { _elapsed = 0.0f; }
    void VisitFields(Engine::FieldVisitor& v) override;

private:
    float _duration = 1.0f;
    float _elapsed = 0.0f;
    int32_t _reward = 100;
    bool _done = false;
};

class DemoHudSystem : public Tamrin::GameSystemWithScreen<DemoHudScreen>, public Tamrin::IIniting {
public:
    Tamrin::ERecords NeededRecords() const override { return Tamrin::ERecords::Player; }
    void OnInit() override;
    void VisitFields(Engine::FieldVisitor& v) override { v.Inherit<GameSystemWithScreen<DemoHudScreen>>(*this); }
};

class DemoResultSystem : public Tamrin::GameSystemWithScreen<DemoResultScreen>, public Tamrin::IIniting {
public:
    Tamrin::ERecords NeededRecords() const override {
        return Tamrin::ERecords::Player | Tamrin::ERecords::Game;
    }
    void OnInit() override;
    void VisitFields(Engine::FieldVisitor& v) override { v.Inherit<GameSystemWithScreen<DemoResultScreen>>(*this); }
};

// Registers the demo's components by class name. Idempotent.
void RegisterTypes();

}  // namespace FrameworkDemo
