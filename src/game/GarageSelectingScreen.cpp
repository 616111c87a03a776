/*
 * Turns a tap on either button into a dispatch on the shared ChoiceSignal, which
 * GarageSelectSystem listens to, once Subscribe has hooked the buttons up; DisableButton blocks
 * only the bid, so passing stays possible.
 */
#include "game/GarageSelectingScreen.h"

#include "engine/Log.h"
#include "engine/Signal.h"
#include "game/SystemGuards.h"
#include "records/ChoiceSignal.h"

void GarageSelectingScreen::Subscribe() {
    UIScreen::Subscribe();
    // The manager subscribes every panel in one go: a missing button is reported, not thrown.
    if (_bid) {
        _bid->AddListener(Engine::WhileAlive(this, &GarageSelectingScreen::Bid));
        // Has to be read before DisableButton swaps the picture, or the disabled one would be kept
        // here.
        _defSprite = _bid->Picture();
    } else {
        Engine::Log::Error("{0}: _bid is not set", ConfigWhere(*this));
    }
    if (_pass) {
        _pass->AddListener(Engine::WhileAlive(this, &GarageSelectingScreen::Pass));
    } else {
        Engine::Log::Error("{0}: _pass is not set", ConfigWhere(*this));
    }
}

void GarageSelectingScreen::DisableButton() {
    if (!_bid) return;
    _bid->SetPicture(_disableSprite);
    // The new picture alone stops no taps; GarageSelectSystem::OnBid still compares the money
    // again.
    _bid->interactable = false;
}

void GarageSelectingScreen::Bid() {
    Engine::Signals::Get<ChoiceSignal>().Dispatch(ChoiceResult::Bid);
}

void GarageSelectingScreen::Pass() {
    Engine::Signals::Get<ChoiceSignal>().Dispatch(ChoiceResult::Pass);
}

void GarageSelectingScreen::VisitFields(Engine::FieldVisitor& v) {
    v.Inherit<Tamrin::UIScreen>(*this);
    v("_bid", _bid);
    v("_pass", _pass);
    v("_disableSprite", _disableSprite);
    v("_defSprite", _defSprite);
}
