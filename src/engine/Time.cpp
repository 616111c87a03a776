/*
 * Counts seconds from the first Now call, a zero point that all SteadyClock instances share.
 */
#include "engine/Time.h"

#include <chrono>

namespace Engine {

double SteadyClock::Now() const {
    using namespace std::chrono;
    static const auto start = steady_clock::now();
    return duration<double>(steady_clock::now() - start).count();
}

}  // namespace Engine
