/*
 * Checks the Settings asset behind a scene's session client in stages, each needed by the next: a
 * PelorinBehaviour in the scene, the file, a successful load, then the fields. SceneRules exposes
 * the check as a table entry.
 */
#include "analytics/pelorin/SettingsRules.h"

#include <filesystem>
#include <system_error>

#include "analytics/pelorin/PelorinBehaviour.h"
#include "analytics/pelorin/Settings.h"
#include "engine/Resources.h"

namespace Pelorin {
namespace {

using Engine::ESeverity;

void CheckSettings(const Engine::DormantScene& scene, Engine::Findings& findings) {
    if (!scene.FindFirst<PelorinBehaviour>()) return;
    const std::string file = std::string("Resources/") + Settings::SettingsAssetName + ".json";
    std::error_code ec;
    // With the error code passed in, a failed file query returns false rather than throwing, and
    // so counts as missing.
    if (!std::filesystem::is_regular_file(scene.resources->Resolve(Settings::SettingsAssetName),
                                          ec)) {
        findings.Add(
            {ESeverity::Error, file, "", "the session client's Settings asset is missing"});
        return;
    }
    auto settings = scene.resources->Load<Settings>(Settings::SettingsAssetName);
    if (!settings) return;  // the loader has said why
    // Emptiness is tested first because back() on an empty string is undefined. The slash matters
    // since the sender appends "event/" directly: "host/api" would become "host/apievent/".
    if (settings->Url.empty())
        findings.Add(
            {ESeverity::Error, file, "Settings.Url", "is empty: session pings have nowhere to go"});
    else if (settings->Url.back() != '/')
        findings.Add(
            {ESeverity::Warning, file, "Settings.Url",
             "\"" + settings->Url + "\" does not end with \"/\", and the client adds none"});
    if (settings->AppId.empty())
        findings.Add({ESeverity::Warning, file, "Settings.AppId", "is empty"});
}

constexpr Engine::SceneRule kRules[] = {
    {"the session client's settings", CheckSettings},
};

}  // namespace

std::span<const Engine::SceneRule> SceneRules() {
    return kRules;
}

}  // namespace Pelorin
