#pragma once
#include <string>

#include "analytics/pelorin/Settings.h"

namespace Pelorin {

struct StatsParamsStruct {
    std::string ApiKey;
    std::string AppId;
    std::string SocialAppId;
    std::string Url;
    VersionsStruct Versions;
    void VisitFields(Engine::FieldVisitor& v);
};

struct DataStruct {
    StatsParamsStruct StatsParams;
    void VisitFields(Engine::FieldVisitor& v);
};

struct ErrorDataStruct {
    std::string Key;
    std::string Value;
    void VisitFields(Engine::FieldVisitor& v);
};

// The configuration service's reply. Declared for that service; the client never requests it.
struct SettingsData {
    std::string success;
    DataStruct data;
    std::string errorCode;
    ErrorDataStruct errorData;
    void VisitFields(Engine::FieldVisitor& v);

    bool RequestSucceeded() const { return success == "true"; }  // exact, case-sensitive
};

}  // namespace Pelorin
