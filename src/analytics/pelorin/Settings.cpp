#include "analytics/pelorin/Settings.h"

#include <filesystem>

#include "engine/World.h"

namespace Pelorin {

void VersionStruct::VisitFields(Engine::FieldVisitor& v) {
    v("min", min);
    v("max", max);
    v("recommended", recommended);
}

void VersionsStruct::VisitFields(Engine::FieldVisitor& v) {
    v("Engine", Engine);
    v("SocialSdk", SocialSdk);
    v("PelorinSdk", PelorinSdk);
}

void Settings::VisitFields(Engine::FieldVisitor& v) {
    v("SocialAppId", SocialAppId);
    v("AppId", AppId);
    v("ApiKey", ApiKey);
    v("Url", Url);
    v("ConfigUrl", ConfigUrl);
    v("Versions", Versions);
}

std::shared_ptr<Settings> Settings::Get() {
    auto& resources = Engine::World::Current().GetResources();
    // A missing file is the caller's one error to report; only a present file goes to the loader,
    // which names its own faults.
    std::error_code error;
    if (!std::filesystem::exists(resources.Resolve(SettingsAssetName), error)) return nullptr;
    return resources.Load<Settings>(SettingsAssetName);
}

}  // namespace Pelorin
