/*
 * Turns the application's pause, resume and level events into session pings. Init checks the
 * settings, creates the sender and subscribes to the facade's events; afterwards a pause ends and
 * sends the current session, and a resume replaces it with a fresh, started one. When Init returns
 * early there is no sender, and SendZeroSession must not be called, since it uses the sender
 * unchecked.
 */
#include "analytics/pelorin/Pelorin.h"

#include "analytics/pelorin/DefaultEvents.h"
#include "analytics/pelorin/PelorinAnalytics.h"
#include "analytics/pelorin/Settings.h"
#include "engine/Log.h"
#include "engine/Platform.h"

namespace Pelorin {

void Pelorin::Init(std::shared_ptr<Settings> settings) {
    Engine::Log::Info("Pelorin initializing");
    if (!settings) {
        Engine::Log::Error(
            "Pelorin disabled: no usable configuration asset \"{0}\" in the resources; "
            "sessions are not reported",
            Settings::SettingsAssetName);
        return;
    }
    if (settings->Url.empty()) {
        Engine::Log::Error(
            "Pelorin disabled: field \"Url\" of configuration asset \"{0}\" is empty; sessions "
            "are not reported",
            Settings::SettingsAssetName);
        return;
    }
    const std::string userId = Engine::Platform::DeviceId();
    // The sender has to exist before SendZeroSession below, which dereferences it.
    _pelorinSender = std::make_unique<PelorinSender>(userId, settings);
    RegisterEvents();
    SendZeroSession();
    _pelorinSession = std::make_unique<Events::PelorinSession>();
}

void Pelorin::RegisterEvents() {
    // The handlers capture a raw this, so the lists must be cleared before this object is
    // destroyed, as PelorinAnalytics::ResetForTests does.
    PelorinAnalytics::OnApplicationPaused.Add([this] { ApplicationPaused(); });
    PelorinAnalytics::OnApplicationResumed.Add([this] { ApplicationResumed(); });
    PelorinAnalytics::OnCustomEvent.Add(
        [this](const std::string& eventName, const std::string& value) {
            OnCustomEvent(eventName, value);
        });
}

void Pelorin::SendZeroSession() {
    Events::ZeroPelorinSession zero;
    zero.Level = Level;
    zero.Start();
    zero.End();
    // Passing the address of a local works because SendEvents builds the path before it returns
    // and keeps no pointer.
    _pelorinSender->SendEvents({&zero});
}

void Pelorin::SendApplicationStart() {
    SendZeroSession();
}

void Pelorin::ApplicationPaused() {
    if (!_pelorinSession) {
        Engine::Log::Info("Pelorin session empty on pause!");
        return;
    }
    _pelorinSession->End();
    _pelorinSender->SendEvents({_pelorinSession.get()});
}

void Pelorin::ApplicationResumed() {
    _pelorinSession = std::make_unique<Events::PelorinSession>();
    _pelorinSession->Start();
}

void Pelorin::OnCustomEvent(const std::string& eventName, const std::string& value) {
    // Events with other names, or arriving while no session exists, are dropped, so Level changes
    // only together with the session's own.
    if (eventName.empty() || !_pelorinSession || eventName != DefaultEvents::Level) return;
    Level = value;
    _pelorinSession->Level = value;
}

}  // namespace Pelorin
