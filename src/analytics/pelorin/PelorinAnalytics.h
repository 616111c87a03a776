#pragma once
#include <memory>
#include <string>
#include <vector>

#include "analytics/pelorin/Event.h"
#include "analytics/pelorin/Interfaces.h"

namespace Pelorin {

class Settings;

// The library's process-wide facade: forwards the application's notifications to its back ends.
class PelorinAnalytics {
public:
    PelorinAnalytics() = delete;

    static inline Helpers::Event<> OnApplicationPaused;
    static inline Helpers::Event<> OnApplicationStarted;
    static inline Helpers::Event<> OnApplicationResumed;
    static inline Helpers::Event<const std::string&, const std::string&> OnCustomEvent;

    // The back ends; one Pelorin, made on first use.
    static std::vector<std::unique_ptr<Interfaces::IAnalytics>>& Analytics();

    static void Init(std::shared_ptr<Settings> settings);
    static void ApplicationPaused();
    static void ApplicationStarted();
    static void ApplicationResumed();
    static void CustomEvent(const std::string& eventName, const std::string& value);
    static void SetLevel(int level);

    // Test isolation only: drops every subscriber, the settings and the back ends, so that the
    // next use starts from a fresh Pelorin as a new process would.
    static void ResetForTests();

private:
    static inline std::shared_ptr<Settings> _settings;
};

}  // namespace Pelorin
