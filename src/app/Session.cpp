/*
 * Writes the input and timing of a running session as JSON lines, reads such a file back with
 * checks, and plays it on a headless world. The recorder stamps each event with the number of
 * frames already run; parsing turns the lines into events in frame order, and the replay feeds the
 * events of a frame just before running it. Writer and replay share one rule for time: the clock
 * moves on by the last delta unless a line says otherwise. The shape of a line is fixed in two
 * places, recorder and reader, which have to change together.
 */
#include "app/Session.h"

#include <fmt/core.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

#include "analytics/pelorin/DateTimeHelpers.h"
#include "app/CommandLine.h"
#include "app/HeadlessLoop.h"
#include "app/SceneDump.h"
#include "engine/Ui.h"
#include "engine/World.h"

namespace App {
namespace {

using Json = nlohmann::ordered_json;
// ReadHeader compares this text exactly, so changing it makes every existing record unreadable.
constexpr const char* kFormat = "garage-auction session";

// A float widens to the double JSON holds without loss, so ReadEvent gets the same position back
// when it narrows it again.
Json Point(glm::vec2 p) {
    return Json::array({p.x, p.y});
}

// A number the replay holds as it was written: a whole one in lo..hi. Anything else would be cut
// to another frame count or screen size, and the replay would play on as if nothing were wrong.
bool WholeNumber(const Json& v, int64_t lo, int64_t hi, int& out) {
    // An unsigned value above INT64_MAX would not survive the conversion to int64_t below, so it
    // is compared as unsigned first. A number written as 3.0 is a float to the parser and is
    // refused too.
    if (!v.is_number_integer() || (v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(hi))) return false;
    const int64_t n = v.get<int64_t>();
    if (n < lo || n > hi) return false;
    out = int(n);
    return true;
}

// Width and height of the screen as recorded.
bool ScreenSize(const Json& v, int& width, int& height) {
    constexpr int64_t kLargestScreen = 65536;
    // `width` may already be set when the height turns out bad, so both outputs count only when
    // this returns true.
    return v.is_array() && v.size() == 2 && WholeNumber(v[0], 1, kLargestScreen, width) &&
           WholeNumber(v[1], 1, kLargestScreen, height);
}

// FNV-1a: the digest tells an edited file from the one recorded, no adversary involved.
std::string DigestFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return "unreadable";
    uint64_t hash = 0xcbf29ce484222325ull;
    char buffer[1 << 14];
    // The last read usually comes up short and fails the stream, yet its bytes still count.
    // Testing the stream after hashing gcount() bytes keeps that tail in the digest.
    do {
        in.read(buffer, sizeof buffer);
        for (std::streamsize i = 0; i < in.gcount(); ++i) hash = (hash ^ uint8_t(buffer[i])) * 0x100000001b3ull;
    } while (in);
    // The loop ends on any failed read; only bad() tells a real read error from the end of the
    // file.
    if (in.bad()) return "unreadable";
    return fmt::format("{:016x}", hash);
}

}  // namespace

// The scene is keyed by the name as given, the rest by their path from the assets root with
// forward slashes, so records compare across platforms. A missing scene gets no entry, and a
// missing Resources folder adds none.
InputDigests DigestInputs(const std::filesystem::path& assetsRoot, const std::string& scene) {
    namespace fs = std::filesystem;
    InputDigests digests;
    std::error_code ec;
    if (fs::is_regular_file(assetsRoot / scene, ec)) digests[scene] = DigestFile(assetsRoot / scene);
    for (fs::recursive_directory_iterator it(assetsRoot / "Resources", ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec))
            digests[it->path().lexically_relative(assetsRoot).generic_string()] = DigestFile(it->path());
    return digests;
}

// Two passes are needed: the first finds files that are gone or differ, the second those only
// `now` has. An empty `recorded` would make each current file count as new, so a record without
// digests has to be told apart before the call.
std::string DescribeChangedInputs(const InputDigests& recorded, const InputDigests& now) {
    std::vector<std::string> changes;
    for (const auto& [file, digest] : recorded) {
        auto it = now.find(file);
        if (it == now.end()) changes.push_back(file + " is gone");
        else if (it->second != digest) changes.push_back(file + " differs");
    }
    for (const auto& [file, digest] : now)
        if (!recorded.contains(file)) changes.push_back(file + " is new");
    if (changes.empty()) return {};
    // The list starts with the path, so sorting mixes the findings of both passes into file order
    // and makes the message the same each time.
    std::sort(changes.begin(), changes.end());
    constexpr size_t kNamed = 3;
    std::string list;
    for (size_t i = 0; i < std::min(changes.size(), kNamed); ++i) list += (i ? ", " : "") + changes[i];
    // Five changes name three files and end in "and 2 more"; three changes name them all and add
    // nothing.
    if (changes.size() > kNamed) list += fmt::format(" and {} more", changes.size() - kNamed);
    return fmt::format("the record was made from other assets ({}); the replay may go its own way", list);
}

SessionRecorder::SessionRecorder(const std::filesystem::path& file, const SessionStart& start,
                                 Engine::World& world)
    : world_(world), out_(file, std::ios::binary | std::ios::trunc), file_(file.string()) {
    if (!out_) {
        error_ = fmt::format("cannot write the session record '{}'", file_);
        return;
    }
    // These start from the values the header holds, as the replay does, so even the first frame
    // needs no time line when the clock moves on by exactly frameDelta.
    lastDelta_ = start.frameDelta;
    lastClock_ = start.clock;
    screenWidth_ = start.screenWidth;
    screenHeight_ = start.screenHeight;
    Json header = {{"format", kFormat},
                   {"version", kSessionVersion},
                   {"seed", start.seed},
                   {"scene", start.scene},
                   {"utcStart", start.utcStart},
                   {"clock", start.clock},
                   {"screen", {start.screenWidth, start.screenHeight}},
                   {"frameDelta", start.frameDelta},
                   {"savedRecord", start.savedRecord ? Json(*start.savedRecord) : Json(nullptr)}};
    // Left out rather than written empty, so a reader can tell a record that does not say from one
    // with digests.
    if (!start.inputs.empty()) header["inputs"] = start.inputs;
    Write(header.dump());
    Flush();
    // Listening starts after the header is written, since the first line of the file has to be the
    // header.
    world_.GetInput().SetListener(this);
}

// Writes no closing line: without a call to Finish the record has no "end", and the replay then
// stops at the last event's frame.
SessionRecorder::~SessionRecorder() {
    Flush();
    world_.GetInput().SetListener(nullptr);
}

// After the first error nothing more is written. A failure of the stream itself is noticed in
// Flush, not here.
void SessionRecorder::Write(const std::string& line) {
    if (!Ok()) return;
    out_ << line << '\n';
    unflushed_ = true;
}

// Once a frame, not per line (a moving mouse writes many): the record of a session that crashed
// is the bug report, and it then lacks at most the frame that crashed.
void SessionRecorder::Flush() {
    if (!Ok() || !unflushed_) return;
    out_.flush();
    unflushed_ = false;
    if (!out_) error_ = fmt::format("writing the session record '{}' failed", file_);
}

// Has to run before the frame's events and before Frame, so that all of them see the same clock
// reading.
void SessionRecorder::BeforeFrame() {
    if (frameClock_) frameClock_->Latch();
}

// Runs before the world's frame. The screen and time lines carry the number of the frame about to
// run, and only then does the count go up, so input arriving from here on belongs to the next
// frame.
void SessionRecorder::Frame(double delta) {
    const Engine::Screen& screen = world_.GetScreen();
    if (screen.Width() != screenWidth_ || screen.Height() != screenHeight_) {
        screenWidth_ = screen.Width();
        screenHeight_ = screen.Height();
        Write(Json({{"frame", frame_}, {"screen", {screenWidth_, screenHeight_}}}).dump());
    }
    // Written only when the replay could not work it out: the last delta again, the clock on by it.
    const double clock = world_.GetTime().Clock().Now();
    // The sum is made in ticks because RunReplay adds in ticks; comparing seconds as doubles could
    // differ in the last digits and write needless lines, or miss a needed one.
    if (delta != lastDelta_ || Engine::ToTicks(clock) != Engine::ToTicks(lastClock_) + Engine::ToTicks(delta))
        Write(Json({{"frame", frame_}, {"delta", delta}, {"clock", clock}}).dump());
    lastDelta_ = delta;
    lastClock_ = clock;
    ++frame_;
    Flush();
}

void SessionRecorder::Click(std::string_view path) {
    Write(Json({{"frame", frame_}, {"click", std::string(path)}}).dump());
}

void SessionRecorder::Dump(std::string_view path) {
    Write(Json({{"frame", frame_}, {"dump", std::string(path)}}).dump());
}

// `frame_` is by now the number of frames run: after frames 0, 1 and 2 the line says 3. A second
// call does nothing, as the reader refuses any line after the closing one.
void SessionRecorder::Finish() {
    if (finished_) return;
    finished_ = true;
    Write(Json({{"end", frame_}}).dump());
    Flush();
}

// "frame" goes in first and the event's name second; ReadEvent relies on that order, which the
// ordered JSON type keeps.
void SessionRecorder::OnInput(const Engine::InputEvent& event) {
    using EKind = Engine::InputEvent::EKind;
    Json line = {{"frame", frame_}};
    switch (event.kind) {
        case EKind::Pointer:
            line[event.flag ? "press" : "release"] = Point(event.position);
            break;
        case EKind::Move:
            line["move"] = Point(event.position);
            break;
        case EKind::Cancel:
            line["cancel"] = true;
            break;
        case EKind::Focus:
            line["focus"] = event.flag;
            break;
        case EKind::Pause:
            line["pause"] = event.flag;
            break;
        case EKind::Quit:
            line["quit"] = true;
            break;
    }
    Write(line.dump());
}

namespace {

// Reads one event line into `event`; "" or what is wrong with it.
std::string ReadEvent(const Json& j, SessionEvent& event) {
    using EKind = SessionEvent::EKind;
    if (!j.contains("frame") || !WholeNumber(j["frame"], 0, INT32_MAX, event.frame))
        return "an event needs \"frame\", a whole number of at least 0";
    if (j.size() < 2) return "an event line names no event";
    auto point = [&](const Json& v) {
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
        const double x = v[0].get<double>(), y = v[1].get<double>();
        // Narrowing a double beyond the float range is undefined, so 1e39 has to be refused before
        // the conversion.
        if (!(std::fabs(x) <= FLT_MAX && std::fabs(y) <= FLT_MAX)) return false;  // infinite as a float
        event.position = {float(x), float(y)};
        return true;
    };
    auto flag = [&](const Json& v) {
        if (!v.is_boolean()) return false;
        event.flag = v.get<bool>();
        return true;
    };
    // The second key names the event. With the keys swapped, as in {"quit":true,"frame":4}, the
    // name read would be "frame" and the line would be refused as an unknown event.
    const std::string key = std::next(j.begin()).key();
    const Json& v = *std::next(j.begin());
    bool ok = false;
    if (key == "press" || key == "release") {
        event.kind = EKind::Pointer;
        event.flag = key == "press";
        ok = j.size() == 2 && point(v);
    } else if (key == "move") {
        event.kind = EKind::Move;
        ok = j.size() == 2 && point(v);
    } else if (key == "cancel" || key == "quit") {
        event.kind = key == "cancel" ? EKind::Cancel : EKind::Quit;
        // Compared as JSON, so only a literal true passes; the number 1 does not.
        ok = j.size() == 2 && v == true;
    } else if (key == "focus" || key == "pause") {
        event.kind = key == "focus" ? EKind::Focus : EKind::Pause;
        ok = j.size() == 2 && flag(v);
    } else if (key == "click" || key == "dump") {
        event.kind = key == "click" ? EKind::Click : EKind::Dump;
        ok = j.size() == 2 && v.is_string();
        if (ok) event.path = v.get<std::string>();
    } else if (key == "screen") {
        event.kind = EKind::Screen;
        ok = j.size() == 2 && ScreenSize(v, event.width, event.height);
    } else if (key == "delta") {
        event.kind = EKind::Time;
        // The one event with three keys. The delta alone would not do, since the clock can move by
        // another amount than the frame's delta, for instance when a long stall is clamped.
        ok = j.size() == 3 && v.is_number() && j.contains("clock") && j["clock"].is_number();
        if (ok) {
            event.delta = v.get<double>();
            event.clock = j["clock"].get<double>();
            // Zero is allowed here, unlike in the header, because the window loop yields a delta
            // of 0 when its clock has not moved.
            ok = event.delta >= 0.0 && event.delta <= 1.0;
        }
    } else {
        return fmt::format("unknown event \"{}\"", key);
    }
    return ok ? "" : fmt::format("malformed \"{}\" event", key);
}

std::string ReadHeader(const Json& j, SessionStart& start) {
    if (!j.is_object() || j.value("format", "") != kFormat)
        return "not a garage-auction session record";
    if (!j.contains("version") || !j["version"].is_number_integer())
        return "the header has no version";
    // Checked ahead of the other fields, so a record of another version is reported as that and
    // not as an incomplete header.
    if (const int64_t version = j["version"].get<int64_t>(); version != kSessionVersion)
        return fmt::format("record version {}; this program reads version {}", version,
                           kSessionVersion);
    // at() throws on a missing key and get() on a wrong type; the one handler below turns both
    // into a message.
    try {
        const Json& seed = j.at("seed");
        // The parser stores whole numbers from 0 up as unsigned, so this turns away -1 as well as
        // 1.5 and text.
        if (!seed.is_number_unsigned() || seed.get<uint64_t>() > UINT32_MAX)
            return "the header's seed is not a whole number from 0 to 4294967295";
        start.seed = seed.get<uint32_t>();
        start.scene = j.at("scene").get<std::string>();
        start.utcStart = j.at("utcStart").get<double>();
        start.clock = j.at("clock").get<double>();
        if (!ScreenSize(j.at("screen"), start.screenWidth, start.screenHeight))
            return "the header's screen size is not two whole numbers from 1 to 65536";
        start.frameDelta = j.at("frameDelta").get<double>();
        // The key is required even when there is no stored record: null means none, while a
        // missing key makes the header incomplete.
        if (const Json& saved = j.at("savedRecord"); !saved.is_null())
            start.savedRecord = saved.get<std::string>();
        // Optional, unlike the fields above, so a record without digests still loads.
        if (j.contains("inputs")) {
            const Json& inputs = j["inputs"];
            if (!inputs.is_object()) return "the header's inputs are not an object of file digests";
            for (auto it = inputs.begin(); it != inputs.end(); ++it) {
                if (!it.value().is_string()) return "the header's inputs are not an object of file digests";
                start.inputs[it.key()] = it.value().get<std::string>();
            }
        }
    } catch (const Json::exception& e) {
        return fmt::format("the header is incomplete: {}", e.what());
    }
    if (start.scene.empty()) return "the header names no scene";
    if (!IsUtcStart(start.utcStart))
        return fmt::format("the header's UTC start is outside 0..{} s (the end of year 9999)",
                           Pelorin::Helpers::DateTime::MaxUnixSeconds);
    if (!(start.frameDelta > 0.0 && start.frameDelta <= 1.0))
        return "the header's frame delta is outside 0..1";
    return {};
}

}  // namespace

// The first line that is not empty has to be the header. Parsing stops at the first fault, and the
// session returned then still holds what was read before it, so callers have to test Ok() first.
Session ParseSession(std::string_view text, const std::string& file) {
    Session session;
    std::istringstream lines{std::string(text)};
    std::string line;
    int number = 0;
    bool header = false;
    auto fail = [&](const std::string& what) {
        session.error = fmt::format("{}:{}: {}", file, number, what);
        return session;
    };
    while (std::getline(lines, line)) {
        // Empty lines are counted before they are skipped, so messages give the line number an
        // editor shows.
        ++number;
        if (line.empty()) continue;
        // `frames` is set by the closing line alone and so doubles as the mark that it has been
        // seen.
        if (session.frames) return fail("a line after the closing \"end\"");
        Json j = Json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.is_object())
            return fail("not a JSON object: the record is corrupt");
        if (!header) {
            if (std::string problem = ReadHeader(j, session.start); !problem.empty())
                return fail(problem);
            header = true;
            continue;
        }
        if (j.contains("end")) {
            int frames = 0;
            if (j.size() != 1 || !WholeNumber(j["end"], 0, INT32_MAX, frames))
                return fail("malformed \"end\" line");
            session.frames = frames;
            // An event may carry the same number as the end: with "end" at 3, frames 0 to 2 ran,
            // and an event at 3 came after the last of them.
            if (!session.events.empty() && session.events.back().frame > *session.frames)
                return fail("the session ends before its last event");
            continue;
        }
        SessionEvent event;
        if (std::string problem = ReadEvent(j, event); !problem.empty()) return fail(problem);
        // The replay walks the events with a single cursor and takes those whose frame equals the
        // current one. An event from an earlier frame would match no more and hold up all that
        // follow.
        if (!session.events.empty() && event.frame < session.events.back().frame)
            return fail(fmt::format("frame {} comes after frame {}", event.frame,
                                    session.events.back().frame));
        session.events.push_back(std::move(event));
    }
    if (!header) {
        // An empty file leaves the count at 0, and messages number lines from 1.
        number = 1;
        return fail("empty: not a garage-auction session record");
    }
    return session;
}

Session LoadSession(const std::filesystem::path& file) {
    Session session;
    // A folder opens as a file does and reads as an empty one.
    if (std::error_code ec; std::filesystem::is_directory(file, ec)) {
        session.error = fmt::format("cannot read the session record '{}': it is a folder", file.string());
        return session;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        session.error = fmt::format("cannot read the session record '{}'", file.string());
        return session;
    }
    std::string text;
    size_t lineStart = 0;
    int lines = 1;
    char buffer[1 << 16];
    // The last block is usually short, which makes read() fail although it delivered bytes;
    // gcount() keeps that block from being dropped.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        const size_t before = text.size();
        text.append(buffer, size_t(in.gcount()));
        for (size_t i = before; i < text.size(); ++i)
            if (text[i] == '\n') {
                lineStart = i + 1;
                ++lines;
            }
        // Measures what has come in since the last line break, after each block, so a stream
        // without breaks is given up soon after the limit instead of being read to its end.
        if (text.size() - lineStart > kMaxSessionLineBytes) {
            session.error = fmt::format("{}:{}: a line longer than {} MiB: not a session record", file.string(),
                                        lines, kMaxSessionLineBytes >> 20);
            return session;
        }
    }
    if (in.bad()) {
        session.error = fmt::format("cannot read the session record '{}'", file.string());
        return session;
    }
    return ParseSession(text, file.string());
}

namespace {

enum class EApplied { Go, Quit, Fail };

// Feeds one recorded event.
EApplied Apply(Engine::World& world, const SessionEvent& e, const LoopSettings& settings,
               std::ostream* out, LoopResult& result) {
    using EKind = SessionEvent::EKind;
    Engine::Input& input = world.GetInput();
    switch (e.kind) {
        case EKind::Pointer:
            input.FeedPointer(e.flag, e.position);
            break;
        case EKind::Move:
            input.FeedMove(e.position);
            break;
        case EKind::Cancel:
            input.CancelPointer();
            break;
        case EKind::Focus:
            world.NotifyFocus(e.flag);
            break;
        case EKind::Pause:
            world.NotifyPause(e.flag);
            break;
        case EKind::Quit:
            world.NotifyQuit();
            // Tells RunReplay that the world has had its quit notification, so it does not send a
            // second one.
            return EApplied::Quit;
        case EKind::Screen:
            world.GetScreen().SetSize(e.width, e.height);
            break;
        // RunReplay handles time events itself, because they change its own delta and clock.
        case EKind::Time:
            break;
        case EKind::Click: {
            Engine::SceneObject* object = world.Find(e.path);
            auto* button = object ? object->GetComponent<Engine::Button>() : nullptr;
            if (!button) {
                result.error = fmt::format(
                    "frame {}: the recorded click finds no button at '{}'; the replay has "
                    "gone its own way",
                    e.frame, e.path);
                return EApplied::Fail;
            }
            // Recorded before the press, so the line stands ahead of whatever the button's handler
            // causes to be recorded.
            if (settings.recorder) settings.recorder->Click(e.path);
            button->Click();
            break;
        }
        case EKind::Dump: {
            std::string json, problem;
            if (!DumpObject(world, e.path, json, problem)) {
                result.error = fmt::format("frame {}: the recorded dump: {}", e.frame, problem);
                return EApplied::Fail;
            }
            // Only a dump that worked is recorded and printed; a failed one has already ended the
            // replay above.
            if (settings.recorder) settings.recorder->Dump(e.path);
            if (out) *out << json << '\n' << std::flush;
            break;
        }
    }
    return EApplied::Go;
}

}  // namespace

LoopResult RunReplay(Engine::HeadlessWorld& headless, const Session& session, const LoopSettings& settings,
                     std::ostream* out) {
    LoopResult result;
    Engine::World& world = headless.World();
    const RecordedFrames recorded(headless, settings);
    // Without a closing line the replay runs up to the last event's frame and applies its events,
    // but does not run that frame.
    const int frames = session.frames ? *session.frames
                                      : (session.events.empty() ? 0 : session.events.back().frame);
    double delta = session.start.frameDelta;
    Engine::Ticks now = Engine::ToTicks(session.start.clock);
    size_t next = 0;
    EApplied applied = EApplied::Go;
    // Goes one past the last frame on purpose: the final pass feeds events that came after it and
    // leaves through the break below. That break comes before the increment, so even INT32_MAX
    // frames do not overflow the counter.
    for (int frame = 0; frame <= frames; ++frame) {
        bool timed = false;
        for (; next < session.events.size() && session.events[next].frame == frame &&
               applied == EApplied::Go;
             ++next) {
            const SessionEvent& e = session.events[next];
            if (e.kind == SessionEvent::EKind::Time) {
                // The delta stays in force for later frames, while the clock reading holds for
                // this frame only and later ones count on from it.
                delta = e.delta;
                now = Engine::ToTicks(e.clock);
                timed = true;
            } else {
                applied = Apply(world, e, settings, out, result);
            }
        }
        if (applied != EApplied::Go || frame == frames || InterruptRequested() ||
            world.QuitRequested())
            break;
        // A recorded clock already includes this frame's step. From clock 0 with delta 0.5, frames
        // 0 and 1 run at 0.5 and 1.0; a time event at frame 2 with delta 0.25 and clock 2.0 runs
        // it at 2.0, and frame 3 runs at 2.25.
        if (!timed) now += Engine::ToTicks(delta);
        headless.FrameAt(now, delta);
        ++result.frames;
        result.loopTime += delta;
    }
    // As the session's own loop did, unless the record's quit already has.
    if (applied != EApplied::Quit) world.NotifyQuit();
    return result;
}

}  // namespace App
