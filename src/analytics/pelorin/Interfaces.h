#pragma once
#include <memory>
#include <string>

namespace Pelorin {
class Settings;
}

namespace Pelorin::Interfaces {

// An analytics back end of PelorinAnalytics.
class IAnalytics {
public:
    virtual ~IAnalytics() = default;
    virtual void Init(std::shared_ptr<Settings> settings) = 0;
};

// Anything that can be pinged: builds its ping address below the API root.
class IPelorinEventPathGenerator {
public:
    virtual ~IPelorinEventPathGenerator() = default;
    virtual std::string GenerateEventPath(const std::string& apiRoot) const = 0;
};

}  // namespace Pelorin::Interfaces
