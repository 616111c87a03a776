/*
 * Turns session events into GET requests: SendEvents builds the root once, lets each event extend
 * it to a full address, and hands that to PingUri, whose finished request ends in OnPingDone.
 */
#include "analytics/pelorin/PelorinSender.h"

#include <cassert>

#include "analytics/pelorin/Settings.h"
#include "analytics/pelorin/UrlHelpers.h"
#include "engine/Http.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace Pelorin {

PelorinSender::PelorinSender(std::string userId, std::shared_ptr<Settings> settings)
    : _userId(std::move(userId)), _settings(std::move(settings)) {
    assert(_settings && "PelorinSender needs settings");
}

void PelorinSender::SendEvents(
    std::initializer_list<const Interfaces::IPelorinEventPathGenerator*> events) {
    Engine::Log::Info("Pelorin sending events");
    const std::string apiRoot = ApiRoot();
    // Each address is a finished string before its request starts, so the event objects need to
    // live only for this call.
    for (const auto* event : events) PingUri(event->GenerateEventPath(apiRoot), [](bool) {});
}

std::string PelorinSender::ApiRoot() const {
    // Url goes in as it stands, while an AppId of "a b" and user "7" give "event/a%20b/7".
    return _settings->Url + "event/" + Helpers::EscapePathElement(_settings->AppId) + "/" +
           Helpers::EscapePathElement(_userId);
}

void PelorinSender::PingUri(const std::string& uri, std::function<void(bool)> complete) {
    Engine::Log::Info("Sending ping to " + uri);
    Engine::World::Current().GetHttp().Get(
        uri, SendTimeout.Seconds(),
        [uri, complete = std::move(complete)](const Engine::HttpResponse& response) {
            OnPingDone(uri, response, complete);
        });
}

// `complete` must hold a callable, since invoking an empty std::function throws; SendEvents passes
// one that does nothing.
void PelorinSender::OnPingDone(const std::string& uri, const Engine::HttpResponse& response,
                               const std::function<void(bool)>& complete) {
    if (response.result != Engine::EHttpResult::Success) {
        complete(false);
        Engine::Log::Error("Failed to ping pelorin " + uri + ": " + response.error);
        return;
    }
    Engine::Log::Info("Pinged pelorin event");
    complete(true);
}

}  // namespace Pelorin
