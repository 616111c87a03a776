/*
 * Checks the per-user side of the platform layer: the device id kept in the data folder, the
 * default place of that folder and the replaceable UTC clock. All of these rest on process-wide
 * state, so guards save the data folder and environment variables first and put them back when a
 * test ends. Choosing a data folder again stands in for a new run, after which the id has to come
 * from the file.
 */
#include "engine/Platform.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
namespace Platform = Engine::Platform;

// Puts the process-wide data folder back after the test.
class DataDirGuard {
public:
    // Reads the current folder on construction, so it has to be declared before a test calls
    // SetDataDir.
    DataDirGuard() : saved_(Platform::DataDir()) {}
    ~DataDirGuard() { Platform::SetDataDir(saved_); }

private:
    fs::path saved_;
};

// Restores one environment variable at scope end. An unset variable and an empty one are kept
// apart, because the optional stays without a value only when the variable did not exist.
class EnvGuard {
public:
    explicit EnvGuard(const char* name) : name_(name) {
        // The text is copied, since a later setenv may invalidate the pointer that getenv
        // returned.
        if (const char* value = std::getenv(name)) saved_ = value;
    }
    ~EnvGuard() { Set(saved_ ? saved_->c_str() : nullptr); }
    void Set(const char* value) const {
        if (value) setenv(name_, value, 1);
        else unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard, as string literals do.
    const char* name_;
    std::optional<std::string> saved_;
};

// Binary mode keeps each byte as stored, so the final newline can be compared too. A file that
// cannot be opened reads as empty text.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Accepts only letters, digits and hyphens; length and letter case are not looked at. The cast is
// needed because isalnum is undefined for negative char values.
bool IsIdText(const std::string& id) {
    if (id.empty()) return false;
    for (const char c : id)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
    return true;
}

TEST(Platform, DeviceIdIsStablePerDataFolder) {
    DataDirGuard guard;
    Testing::TempDir first;
    Testing::TempDir second;

    // The test does not create this subfolder itself, yet the id file is expected inside it.
    Platform::SetDataDir(first.Path() / "data");
    const std::string id = Platform::DeviceId();
    EXPECT_TRUE(IsIdText(id)) << id;
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(Platform::DeviceId(), id);
    EXPECT_EQ(ReadFile(first.Path() / "data" / "device-id"), id + "\n");

    Platform::SetDataDir(second.Path());
    const std::string other = Platform::DeviceId();
    EXPECT_NE(other, id);

    Platform::SetDataDir(first.Path() / "data");  // as a new run of the game would
    EXPECT_EQ(Platform::DeviceId(), id);
}

TEST(Platform, DeviceIdOfAnEarlierRunIsAdopted) {
    DataDirGuard guard;
    Testing::TempDir dir;
    const std::string stored = "0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9";
    // The file ends in a newline, which must not become part of the returned id.
    dir.Write("device-id", stored + "\n");
    Platform::SetDataDir(dir.Path());
    EXPECT_EQ(Platform::DeviceId(), stored);
}

TEST(Platform, GarbledDeviceIdFileIsReplaced) {
    DataDirGuard guard;
    // Each text breaks the format differently: one begins with a complete id but goes on, another
    // has the right length but the wrong separators. The last needs its explicit length, or it
    // would end at its leading null byte.
    const std::string garbled[] = {
        "",
        "not an id",
        "0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9",  // upper case is not what we write
        "0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9-and-more",
        "0f1e2d3c/4b5a/4978/8695/a4b3c2d1e0f9",
        std::string("\0\xff\x10garbage", 10),
    };
    for (const auto& content : garbled) {
        Testing::TempDir dir;
        dir.Write("device-id", content);
        Platform::SetDataDir(dir.Path());
        Engine::Log::LogCapture log;
        const std::string id = Platform::DeviceId();
        EXPECT_TRUE(IsIdText(id)) << id;
        EXPECT_NE(id, content);
        EXPECT_EQ(ReadFile(dir.Path() / "device-id"), id + "\n");
        ASSERT_EQ(log.Errors().size(), 1u);
        EXPECT_TRUE(log.Contains("device-id"));

        // Setting the folder again makes the id come from the replaced file, which must now be
        // accepted without a second error.
        Platform::SetDataDir(dir.Path());
        EXPECT_EQ(Platform::DeviceId(), id);
        EXPECT_EQ(log.Errors().size(), 1u);
    }
}

TEST(Platform, DefaultDataDirFollowsXdg) {
    EnvGuard xdg("XDG_DATA_HOME");
    EnvGuard home("HOME");
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // Only an absolute XDG_DATA_HOME counts; unset, empty or relative values fall back to
    // .local/share under HOME.
    const Case cases[] = {
        {"/xdg/data", "/home/p", "/xdg/data/garage-auction"},
        {nullptr, "/home/p", "/home/p/.local/share/garage-auction"},
        {"", "/home/p", "/home/p/.local/share/garage-auction"},
        {"relative/data", "/home/p", "/home/p/.local/share/garage-auction"},
    };
    for (const auto& c : cases) {
        xdg.Set(c.xdg);
        home.Set(c.home);
        EXPECT_EQ(Platform::DefaultDataDir(), fs::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
    }
}

TEST(Platform, UtcClockCanBeReplaced) {
    Platform::SetUtcSource([] { return 1700000123.75; });
    // Whole seconds are cut, not rounded: .75 would otherwise give 1700000124.
    EXPECT_EQ(Platform::UtcNowSeconds(), 1700000123);
    EXPECT_DOUBLE_EQ(Platform::UtcNow(), 1700000123.75);

    Platform::SetUtcSource(nullptr);
    EXPECT_GT(Platform::UtcNowSeconds(), 1700000123);  // the system clock is back, and past 2023
    EXPECT_GT(Platform::UtcNow(), 1700000123.0);
}

}  // namespace
