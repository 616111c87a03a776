// Any text as the session client's settings asset, and as the configuration service's reply.
// A settings asset that loads goes on to build the address the client pings.
#include <string>

#include "FuzzTarget.h"
#include "analytics/AnalyticsTypes.h"
#include "analytics/pelorin/PelorinSender.h"
#include "analytics/pelorin/Settings.h"
#include "analytics/pelorin/SettingsData.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        Engine::Log::SetConsole(false);
        Engine::RegisterEngineTypes();
        RegisterAnalyticsTypes();
        return true;
    }();
    (void)ready;
    const std::string_view text = Fuzz::Text(data, size);

    Engine::Resources resources(GA_DEFAULT_ASSETS);
    std::shared_ptr<Engine::ConfigAsset> asset =
        resources.LoadAssetFromText(Pelorin::Settings::SettingsAssetName, text);
    if (auto settings = std::dynamic_pointer_cast<Pelorin::Settings>(asset)) {
        (void)Pelorin::PelorinSender("fuzz-user", settings).ApiRoot();
    }

    Pelorin::SettingsData reply;
    if (Engine::Json::FromJson(text, reply).ok) (void)reply.RequestSucceeded();
    return 0;
}
