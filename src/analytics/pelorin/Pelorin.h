#pragma once
#include <memory>
#include <string>

#include "analytics/pelorin/Interfaces.h"
#include "analytics/pelorin/PelorinSender.h"
#include "analytics/pelorin/PelorinSession.h"

namespace Pelorin {

// The session back end: ends and pings the current session on every pause, starts a new one on
// every resume, and pings a zero-length session at start-up.
class Pelorin final : public Interfaces::IAnalytics {
public:
    std::string Level = "0";

    // Without settings or without a Url it logs one error and stays unsubscribed, so the game
    // runs on without session analytics.
    void Init(std::shared_ptr<Settings> settings) override;
    void RegisterEvents();
    void SendZeroSession();
    void SendApplicationStart();  // the same as SendZeroSession
    void ApplicationPaused();
    void ApplicationResumed();
    void OnCustomEvent(const std::string& eventName, const std::string& value);

private:
    std::unique_ptr<Events::PelorinSession> _pelorinSession;
    std::unique_ptr<PelorinSender> _pelorinSender;
};

}  // namespace Pelorin
