#pragma once
// Recorded sessions: --record FILE writes everything fed to the engine while either loop runs
// (pointer, focus, pause, quit, the script's button presses and dumps), each with the frame it
// came before, plus what a faithful replay needs besides (seed, scene, UTC start, the clock, the
// screen size, the stored player record at the start, every frame delta that differs from the
// last). --replay FILE plays it back headless and reaches the same state. A bug report is a file.
//
// The file is JSON lines: a header {"format":"garage-auction session","version":1,...} (with the
// digests of the files the session was made from, so a replay on changed assets can say so), one line
// per event {"frame":N,...}, and {"end":FRAMES} when the session finished.
#include <filesystem>
#include <fstream>
#include <glm/vec2.hpp>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/FrameLoop.h"
#include "engine/Headless.h"
#include "engine/Input.h"
#include "engine/Time.h"

namespace Engine {
class World;
}

namespace App {

constexpr int kSessionVersion = 1;
// No line a recorder writes comes near this; a longer one (an endless stream without line breaks,
// such as /dev/zero) is refused before it fills the memory.
constexpr size_t kMaxSessionLineBytes = size_t{16} << 20;

// The files a session plays from, relative to the assets root, each with a digest of its bytes:
// the scene and everything below Resources/ (templates and configuration assets).
using InputDigests = std::map<std::string, std::string>;
InputDigests DigestInputs(const std::filesystem::path& assetsRoot, const std::string& scene);
// "" when `now` is what `recorded` says; otherwise which files differ, for one warning line.
std::string DescribeChangedInputs(const InputDigests& recorded, const InputDigests& now);

struct SessionStart {
    uint32_t seed = 0;
    std::string scene;  // relative to the assets root
    double utcStart = 0.0;
    double clock = 0.0;  // the world clock's reading when the scene loaded
    int screenWidth = 0, screenHeight = 0;
    double frameDelta = 1.0 / 60.0;          // the first frame's delta
    std::optional<std::string> savedRecord;  // the stored player record at the start, if any
    InputDigests inputs;  // what the session was made from; empty in a record that does not say
};

// Windowed sessions read the steady clock once per frame, so every reading during a frame (and
// the UTC clock built on it) is one the record holds.
class FrameClock final : public Engine::IClock {
public:
    FrameClock() { Latch(); }
    Engine::Ticks NowTicks() const override { return now_; }
    void Latch() { now_ = steady_.NowTicks(); }

private:
    Engine::SteadyClock steady_;
    Engine::Ticks now_ = 0;
};

class SessionRecorder final : public Engine::IInputListener, public Engine::IFrameObserver {
public:
    // Writes the header and listens to the world's input until destroyed.
    SessionRecorder(const std::filesystem::path& file, const SessionStart& start,
                    Engine::World& world);
    ~SessionRecorder() override;
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;
    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }

    void SetFrameClock(FrameClock* clock) { frameClock_ = clock; }
    void BeforeFrame();        // events from here on belong to the next frame; latches a FrameClock
    void Frame(double delta);  // the world is about to run a frame of `delta` seconds
    void Click(std::string_view path);  // the script pressed the button at `path`
    void Dump(std::string_view path);   // the script printed a dump of `path`
    void Finish();                      // the loop has ended: writes the closing line
    void OnInput(const Engine::InputEvent& event) override;
    void BeforeWorldFrame(double delta) override { Frame(delta); }

private:
    void Write(const std::string& line);
    void Flush();

    Engine::World& world_;
    std::ofstream out_;
    std::string file_;
    std::string error_;
    FrameClock* frameClock_ = nullptr;
    int frame_ = 0;
    double lastDelta_ = 0.0;
    double lastClock_ = 0.0;
    int screenWidth_ = 0, screenHeight_ = 0;
    bool finished_ = false;
    bool unflushed_ = false;
};

struct SessionEvent {
    enum class EKind { Pointer, Move, Cancel, Focus, Pause, Quit, Click, Dump, Screen, Time };
    int frame = 0;
    EKind kind = EKind::Pointer;
    bool flag = false;
    glm::vec2 position{0.0f};
    std::string path;                 // Click, Dump
    int width = 0, height = 0;        // Screen
    double delta = 0.0, clock = 0.0;  // Time
};

struct Session {
    SessionStart start;
    std::vector<SessionEvent> events;  // in file order; frames never decrease
    std::optional<int> frames;  // from the closing line; none when the session did not finish
    std::string error;  // "file:line: ..." when the file is not a session this program reads
    bool Ok() const { return error.empty(); }
};

Session ParseSession(std::string_view text, const std::string& file);
Session LoadSession(const std::filesystem::path& file);

// Plays `session` on a world that loaded its scene. `out` takes the dumps the session printed, at
// the same points; a recorder in `settings` records the replay in turn.
LoopResult RunReplay(Engine::HeadlessWorld& headless, const Session& session, const LoopSettings& settings,
                     std::ostream* out);

}  // namespace App
