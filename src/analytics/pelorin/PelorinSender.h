#pragma once
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "analytics/pelorin/DateTimeHelpers.h"
#include "analytics/pelorin/Interfaces.h"

namespace Engine {
struct HttpResponse;
}

namespace Pelorin {

class Settings;

// Builds and sends the pings: one GET each, fire and forget; a failed ping is logged and lost.
class PelorinSender {
public:
    static inline const Helpers::TimeSpan SendTimeout = Helpers::TimeSpan::FromSeconds(10);

    PelorinSender(std::string userId, std::shared_ptr<Settings> settings);

    void SendEvents(std::initializer_list<const Interfaces::IPelorinEventPathGenerator*> events);
    // Url + "event/" + AppId + "/" + user id; the ids are percent-encoded where needed.
    std::string ApiRoot() const;
    // Returns at once; `complete` runs on the main thread when the request has finished.
    static void PingUri(const std::string& uri, std::function<void(bool succeeded)> complete);
    // What PingUri does with the finished request: says how it went and tells `complete`.
    static void OnPingDone(const std::string& uri, const Engine::HttpResponse& response,
                           const std::function<void(bool succeeded)>& complete);

private:
    std::string _userId;
    std::shared_ptr<Settings> _settings;
};

}  // namespace Pelorin
