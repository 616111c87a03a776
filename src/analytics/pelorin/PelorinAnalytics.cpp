/*
 * Holds the process-wide event lists and the back ends, and connects the two. Init hands the
 * settings to each back end, which subscribes to the lists it wants; each later notification just
 * raises its list. Until Init has run, no back end is listening.
 */
#include "analytics/pelorin/PelorinAnalytics.h"

#include "analytics/pelorin/DefaultEvents.h"
#include "analytics/pelorin/Pelorin.h"
#include "analytics/pelorin/Settings.h"
#include "engine/Log.h"

namespace Pelorin {

namespace {
std::vector<std::unique_ptr<Interfaces::IAnalytics>> MakeBackEnds() {
    std::vector<std::unique_ptr<Interfaces::IAnalytics>> backEnds;
    backEnds.push_back(std::make_unique<Pelorin>());
    return backEnds;
}
}  // namespace

std::vector<std::unique_ptr<Interfaces::IAnalytics>>& PelorinAnalytics::Analytics() {
    // Callers share this one vector by reference, which lets ResetForTests assign new back ends
    // over it.
    static auto backEnds = MakeBackEnds();
    return backEnds;
}

void PelorinAnalytics::Init(std::shared_ptr<Settings> settings) {
    Engine::Log::Info("Initializing Pelorin");
    _settings = settings;
    // Call this once per set of back ends: a second Init would subscribe Pelorin's handlers again
    // and double its pings.
    for (auto& backEnd : Analytics()) backEnd->Init(settings);
}

void PelorinAnalytics::ApplicationPaused() {
    Engine::Log::Info("PelorinAnalytics -> ApplicationPaused");
    OnApplicationPaused.Raise();
}

void PelorinAnalytics::ApplicationStarted() {
    Engine::Log::Info("PelorinAnalytics -> ApplicationStarted");
    OnApplicationStarted.Raise();
}

void PelorinAnalytics::ApplicationResumed() {
    Engine::Log::Info("PelorinAnalytics -> ApplicationResumed");
    OnApplicationResumed.Raise();
}

void PelorinAnalytics::CustomEvent(const std::string& eventName, const std::string& value) {
    OnCustomEvent.Raise(eventName, value);
}

void PelorinAnalytics::SetLevel(int level) {
    // The level travels as text, so SetLevel(7) raises "level" with "7".
    CustomEvent(DefaultEvents::Level, std::to_string(level));
}

void PelorinAnalytics::ResetForTests() {
    // Clear the lists before replacing the back ends, because the handlers point into the old
    // Pelorin.
    OnApplicationPaused.Clear();
    OnApplicationStarted.Clear();
    OnApplicationResumed.Clear();
    OnCustomEvent.Clear();
    _settings.reset();
    Analytics() = MakeBackEnds();
}

}  // namespace Pelorin
