/*
 * Builds a session's ping address from its times and level.
 */
#include "analytics/pelorin/PelorinSession.h"

#include <fmt/core.h>

#include "analytics/pelorin/UrlHelpers.h"

namespace Pelorin::Events {

std::string PelorinSession::GenerateEventPath(const std::string& apiRoot) const {
    // The length wraps at a minute, so 75 s is reported as 15.
    return fmt::format("{0}/{1}/{2}/{3}", apiRoot, Helpers::DateTimeHelpers::UnixTimestamp(),
                       (EndTime - StartTime).Seconds(), Helpers::EscapePathElement(Level));
}

}  // namespace Pelorin::Events
