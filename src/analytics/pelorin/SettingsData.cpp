/*
 * Hands each field of the settings reply to a visitor under its key name. Nested structs go over
 * as single values, so StatsParams is reached through data rather than visited by SettingsData
 * itself.
 */
#include "analytics/pelorin/SettingsData.h"

namespace Pelorin {

void StatsParamsStruct::VisitFields(Engine::FieldVisitor& v) {
    v("ApiKey", ApiKey);
    v("AppId", AppId);
    v("SocialAppId", SocialAppId);
    v("Url", Url);
    v("Versions", Versions);
}

void DataStruct::VisitFields(Engine::FieldVisitor& v) {
    v("StatsParams", StatsParams);
}

void ErrorDataStruct::VisitFields(Engine::FieldVisitor& v) {
    v("Key", Key);
    v("Value", Value);
}

void SettingsData::VisitFields(Engine::FieldVisitor& v) {
    v("success", success);
    v("data", data);
    v("errorCode", errorCode);
    v("errorData", errorData);
}

}  // namespace Pelorin
