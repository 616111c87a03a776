#pragma once
#include <string>

#include "analytics/pelorin/DateTimeHelpers.h"
#include "analytics/pelorin/Interfaces.h"

namespace Pelorin::Events {

// One stretch of foreground time. Both times hold DateTime::MinValue() until Start / End run.
class PelorinSession : public Interfaces::IPelorinEventPathGenerator {
public:
    Helpers::DateTime StartTime = Helpers::DateTime::MinValue();
    Helpers::DateTime EndTime = Helpers::DateTime::MinValue();
    std::string Level = "0";

    Helpers::TimeSpan SessionLength() const { return EndTime - StartTime; }
    void Start() { StartTime = Helpers::DateTime::UtcNow(); }
    void End() { EndTime = Helpers::DateTime::UtcNow(); }

    // "<apiRoot>/<unix seconds now>/<seconds component of the length>/<level>"
    std::string GenerateEventPath(const std::string& apiRoot) const override;
};

// The session pinged once at start-up. Its own length is zero; its ping, like every ping, is
// built from EndTime - StartTime, which is a few microseconds and so reports 0 as well.
class ZeroPelorinSession final : public PelorinSession {
public:
    Helpers::TimeSpan SessionLength() const { return {}; }
};

}  // namespace Pelorin::Events
