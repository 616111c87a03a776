#include "engine/Platform.h"

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <system_error>

#include "engine/Log.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#endif

namespace Engine::Platform {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDeviceIdFile = "device-id";

struct State {
    // Unset until SetDataDir() or the first DataDir() call, which fixes the default for later
    // calls.
    std::optional<fs::path> dataDir;
    // Empty means not loaded yet.
    std::string deviceId;
    std::function<double()> utcSource;
};

// A function-local static is built on first use, so this also works during the start-up of other
// static objects.
State& GetState() {
    static State state;
    return state;
}

// The canonical 8-4-4-4-12 form in lower-case hex; anything else in the file counts as garbled.
bool IsWellFormedId(const std::string& id) {
    // 32 digits plus 4 dashes; the fixed dash positions below rely on this length.
    if (id.size() != 36) return false;
    for (size_t i = 0; i < id.size(); ++i) {
        const char c = id[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// A random (version 4) UUID: 122 random bits from the system's entropy source.
std::string MakeDeviceId() {
    std::random_device entropy;
    std::array<uint8_t, 16> bytes{};
    for (size_t i = 0; i < bytes.size(); i += 4) {
        const uint32_t word = entropy();
        // Each 32-bit draw fills four bytes, lowest first, so four draws fill the array.
        for (size_t b = 0; b < 4; ++b) bytes[i + b] = static_cast<uint8_t>(word >> (8 * b));
    }
    // The high half becomes the version digit 4: 0xa7 turns into 0x47.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0f) | 0x40);
    // The top two bits become binary 10, the UUID variant: 0xff turns into 0xbf.
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3f) | 0x80);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    id.reserve(36);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) id += '-';
        id += kHex[bytes[i] >> 4];
        id += kHex[bytes[i] & 0x0f];
    }
    return id;
}

// Missing is the normal first run and stays silent; Garbled makes DeviceId() log an error first.
enum class EStored { Missing, Garbled, Ok };

EStored ReadStoredId(const fs::path& file, std::string& id) {
    std::error_code ec;
    // A file that is simply absent sets no error here, so ec signals a failed lookup.
    const bool exists = fs::exists(file, ec);
    if (ec) return EStored::Garbled;
    if (!exists) return EStored::Missing;
    std::ifstream in(file, std::ios::binary);
    if (!in) return EStored::Garbled;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return EStored::Garbled;
    id = text.str();
    while (!id.empty() && (id.back() == '\n' || id.back() == '\r' || id.back() == ' ')) id.pop_back();
    return IsWellFormedId(id) ? EStored::Ok : EStored::Garbled;
}

// Written beside the target and renamed over it, so a crash mid-write never leaves half an id.
bool StoreId(const fs::path& file, const std::string& id, std::string& error) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    const fs::path temp = fs::path(file).concat(".tmp");
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << id << '\n';
        out.flush();
        if (!out) {
            error = "cannot write " + temp.string();
            return false;
        }
    }
    fs::rename(temp, file, ec);
    if (ec) {
        fs::remove(temp, ec);
        error = "cannot replace " + file.string();
        return false;
    }
    PersistDataDir();
    return true;
}

}  // namespace

fs::path DefaultDataDir() {
#if defined(__EMSCRIPTEN__)
    // The page mounts its IndexedDB-backed folder here before the game starts.
    return fs::path("/data");
#endif
    // XDG asks to ignore relative values.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "garage-auction";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "garage-auction";
    return fs::path("garage-auction");
}

void PersistDataDir() {
#if defined(__EMSCRIPTEN__)
    // The page's own function: it batches requests that come while a copy is running.
    EM_ASM({
        if (Module.gaPersist) Module.gaPersist();
    });
#endif
}

// Forgets the cached id, so the next DeviceId() reads the (new) folder's file again.
void SetDataDir(const fs::path& dir) {
    State& s = GetState();
    s.dataDir = dir;
    s.deviceId.clear();
}

const fs::path& DataDir() {
    State& s = GetState();
    if (!s.dataDir) s.dataDir = DefaultDataDir();
    return *s.dataDir;
}

std::string DeviceId() {
    State& s = GetState();
    const fs::path& dir = DataDir();
    if (!s.deviceId.empty()) return s.deviceId;

    const fs::path file = dir / kDeviceIdFile;
    std::string id;
    const EStored stored = ReadStoredId(file, id);
    if (stored != EStored::Ok) {
        if (stored == EStored::Garbled)
            Log::Error("Device id file {} is unreadable or garbled; replacing it with a new id",
                       file.string());
        id = MakeDeviceId();
        // Without a stored id the device looks new on the next run, but this run still works.
        if (std::string error; !StoreId(file, id, error))
            Log::Error("Cannot store the device id in {}: {}", file.string(), error);
    }
    // Cached even when storing failed, so the id stays the same until SetDataDir() clears it.
    s.deviceId = id;
    return id;
}

int64_t UtcNowSeconds() {
    const State& s = GetState();
    // Rounds toward zero, as duration_cast does below: 12.9 gives 12.
    if (s.utcSource) return static_cast<int64_t>(std::trunc(s.utcSource()));
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

double UtcNow() {
    const State& s = GetState();
    if (s.utcSource) return s.utcSource();
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

void SetUtcSource(std::function<double()> source) {
    GetState().utcSource = std::move(source);
}

}  // namespace Engine::Platform
