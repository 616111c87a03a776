#pragma once
#include <filesystem>

#include "analytics/pelorin/Event.h"
#include "engine/Component.h"
#include "engine/Routine.h"

namespace Pelorin {

// Screen and video recording, not implemented: every operation does nothing.
class RecordManager final : public Engine::Component {
public:
    Helpers::Event<int> OnDelayEvent;          // never raised
    Helpers::Event<> OnBeforeStartVideoEvent;  // never raised
    Helpers::Event<> OnVideoStopedEvent;       // never raised

    static std::filesystem::path VideoFolder();  // <data folder>/../Records/Video, normalised
    static std::filesystem::path ImageFolder();  // <data folder>/../Records/ScreenShots

    void ScreenShot() {}
    void StopVideo() {}
    bool IsVideoRecording() const { return false; }
    Engine::Routine StartVideo(int delay, float duration);  // finishes at once

private:
    bool _videoStarted = false;
};

}  // namespace Pelorin
