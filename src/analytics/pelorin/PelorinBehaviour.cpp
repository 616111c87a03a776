/*
 * Bridges the engine's component callbacks to PelorinAnalytics, starting it from the one instance
 * that wins the claim.
 */
#include "analytics/pelorin/PelorinBehaviour.h"

#include "analytics/pelorin/PelorinAnalytics.h"
#include "analytics/pelorin/Settings.h"
#include "engine/Log.h"

namespace Pelorin {

void PelorinBehaviour::Awake() {
    // Get may return null; the back end then logs the error and stays off.
    if (ClaimInstance()) PelorinAnalytics::Init(Settings::Get());
}

void PelorinBehaviour::OnApplicationFocus(bool hasFocus) {
    Engine::Log::Info("OnApplicationFocus {0}", hasFocus ? "True" : "False");
    // Losing focus counts as a pause and gaining it as a resume, hence the negation.
    OnApplicationPause(!hasFocus);
}

void PelorinBehaviour::OnApplicationPause(bool paused) {
    Engine::Log::Info("OnApplicationPause {0}", paused ? "True" : "False");
    if (paused)
        PelorinAnalytics::ApplicationPaused();
    else
        PelorinAnalytics::ApplicationResumed();
}

}  // namespace Pelorin
