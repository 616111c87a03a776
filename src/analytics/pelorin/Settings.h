#pragma once
#include <memory>
#include <string>

#include "engine/ConfigAsset.h"

namespace Pelorin {

struct VersionStruct {
    std::string min;
    std::string max;
    std::string recommended;
    void VisitFields(Engine::FieldVisitor& v);
};

struct VersionsStruct {
    VersionStruct Engine;      // the game engine
    VersionStruct SocialSdk;   // the social-network SDK
    VersionStruct PelorinSdk;  // this client
    void VisitFields(Engine::FieldVisitor& v);
};

// The session client's configuration, the resource "Settings".
class Settings final : public Engine::ConfigAsset {
public:
    static constexpr const char* SettingsAssetName = "Settings";

    std::string SocialAppId;  // not read by the client
    std::string AppId;        // the path element after "event/"
    std::string ApiKey;       // not read by the client
    std::string Url;          // base address, ending with "/"
    std::string ConfigUrl;    // not read by the client
    VersionsStruct Versions;  // not read by the client

    void VisitFields(Engine::FieldVisitor& v) override;

    // The loaded asset, or nullptr when there is none (a broken file logs its fault).
    static std::shared_ptr<Settings> Get();
};

}  // namespace Pelorin
