#include "engine/PreferenceStore.h"

#include <csignal>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes unconverted, zero bytes included, so two results can be compared for
// an exact match. A file that cannot be opened yields an empty string, not an error.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Values the game or a player could plausibly hand over, including ones that would break
// a store that pasted them into SQL.
const std::pair<std::string, std::string> kTrickyEntries[] = {
    {"saveKey", R"({"_moneyCount":1000,"offer":{"itemID":0,"reset":false}})"},
    {"quotes", R"(it's "quoted" and 'single')"},
    {"x'); DROP TABLE prefs; --", "'; DELETE FROM prefs; --"},
    {"empty", ""},
    {"unicode \u00e9\u4e2d", "\u00fc\U0001F600"},
    {"embedded", std::string("nul\0inside", 10)},
    {"long", std::string(1 << 20, 'x')},
};

TEST(PreferenceStore, SetGetOverwriteAndDelete) {
    Testing::TempDir dir;
    Engine::PreferenceStore store(dir.Path() / "prefs.sqlite");
    ASSERT_TRUE(store.Ok()) << store.Error();

    EXPECT_FALSE(store.HasKey("saveKey"));
    // Without a fallback a missing key comes back as nullopt, which keeps it distinct from a key
    // that holds an empty string.
    EXPECT_EQ(store.GetString("saveKey"), std::nullopt);
    EXPECT_EQ(store.GetString("saveKey", "fallback"), "fallback");

    EXPECT_TRUE(store.SetString("saveKey", "first"));
    EXPECT_TRUE(store.HasKey("saveKey"));
    EXPECT_EQ(store.GetString("saveKey"), "first");
    EXPECT_TRUE(store.SetString("saveKey", "second"));
    EXPECT_EQ(store.GetString("saveKey", "fallback"), "second");
    EXPECT_FALSE(store.HasKey("savekey"));  // keys are case-sensitive

    EXPECT_TRUE(store.DeleteKey("saveKey"));
    EXPECT_FALSE(store.HasKey("saveKey"));
    EXPECT_TRUE(store.DeleteKey("saveKey"));  // deleting nothing is not a failure
}

TEST(PreferenceStore, KeepsTextVerbatimAcrossReopening) {
    Testing::TempDir dir;
    const fs::path file = dir.Path() / "prefs.sqlite";
    {
        Engine::PreferenceStore store(file);
        ASSERT_TRUE(store.Ok()) << store.Error();
        for (const auto& [key, value] : kTrickyEntries) EXPECT_TRUE(store.SetString(key, value)) << key;
    }
    // The first store is destroyed at the end of its scope, so these values have to come from the
    // file.
    Engine::PreferenceStore reopened(file);
    ASSERT_TRUE(reopened.Ok()) << reopened.Error();
    for (const auto& [key, value] : kTrickyEntries) {
        EXPECT_TRUE(reopened.HasKey(key)) << key;
        // The comparison covers the full length: the "embedded" value is ten bytes with a zero
        // byte in fourth place, and a store that stopped there would return just "nul".
        EXPECT_EQ(reopened.GetString(key), value) << key;
    }
}

std::string IntegrityCheck(const fs::path& file) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        sqlite3_exec(
            db, "PRAGMA integrity_check",
            [](void* out, int, char** values, char**) {
                *static_cast<std::string*>(out) = values[0] ? values[0] : "";
                return 0;
            },
            &result, nullptr);
    sqlite3_close(db);
    return result;
}

TEST(PreferenceStore, WriteSurvivesKilledProcess) {
    Testing::TempDir dir;
    const fs::path file = dir.Path() / "prefs.sqlite";
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // No clean shutdown of any kind: the store must already be on disk when SetString returns.
        Engine::PreferenceStore store(file);
        const bool written = store.SetString("first", "1") && store.SetString("saveKey", "{\"_moneyCount\":77}");
        if (written) raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child could not write";
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    {
        Engine::PreferenceStore store(file);
        ASSERT_TRUE(store.Ok()) << store.Error();
        EXPECT_EQ(store.GetString("first"), "1");
        EXPECT_EQ(store.GetString("saveKey"), "{\"_moneyCount\":77}");
    }

    // So is a file made again after it was removed under the store.
    const pid_t again = fork();
    ASSERT_NE(again, -1);
    if (again == 0) {
        Engine::PreferenceStore store(file);
        fs::remove_all(dir.Path());
        if (store.SetString("saveKey", "{\"_moneyCount\":1900}")) raise(SIGKILL);
        _exit(1);
    }
    ASSERT_EQ(waitpid(again, &status, 0), again);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child could not write";
    EXPECT_EQ(IntegrityCheck(file), "ok");
    Engine::PreferenceStore store(file);
    EXPECT_EQ(store.GetString("first"), "1");
    EXPECT_EQ(store.GetString("saveKey"), "{\"_moneyCount\":1900}");
}

// The game saves a few times a round for as long as it is played: the store's log must be
// copied back and cut short, not grow with every save.
TEST(PreferenceStore, LogStaysSmallOverManySaves) {
    Testing::TempDir dir;
    const fs::path file = dir.Path() / "prefs.sqlite";
    Engine::PreferenceStore store(file);
    ASSERT_TRUE(store.Ok()) << store.Error();
    const std::string record = R"({"_moneyCount":1000,"offer":{"itemID":0,"reset":false},"showIntro":false})";
    // Even rounds write "other" and odd ones "saveKey", so the last round, 399, leaves its number
    // at the end of "saveKey".
    for (int i = 0; i < 400; ++i) ASSERT_TRUE(store.SetString(i % 2 ? "saveKey" : "other", record + std::to_string(i)));
    fs::path wal = file;
    wal += "-wal";
    // Measured while the store is open, because SQLite normally deletes the -wal file when the
    // last connection closes, and file_size would then throw. The bound is 131072 bytes; with
    // 4096-byte pages, 400 commits appended without a reset would take over 1.6 million.
    EXPECT_LE(fs::file_size(wal), 128u << 10);
    EXPECT_LE(fs::file_size(file), 64u << 10);
    EXPECT_EQ(store.GetString("saveKey"), record + "399");
}

TEST(PreferenceStore, CreatesMissingFolderAndFile) {
    Testing::TempDir dir;
    const fs::path file = dir.Path() / "not" / "yet" / "prefs.sqlite";
    {
        Engine::PreferenceStore store(file);
        ASSERT_TRUE(store.Ok()) << store.Error();
        EXPECT_TRUE(store.SetString("k", "v"));
    }
    EXPECT_TRUE(fs::is_regular_file(file));
    EXPECT_EQ(Engine::PreferenceStore(file).GetString("k"), "v");
}

// A data folder removed under a running game (a cleaner, a player tidying up) leaves the store
// writing into a file no one will open again: every save from then on would be lost without a
// word. The store notices at its next write and makes the file again, with all it holds.
TEST(PreferenceStore, AFileRemovedWhileOpenIsMadeAgainAtTheNextWrite) {
    Testing::TempDir dir;
    const fs::path file = dir.Path() / "data" / "prefs.sqlite";
    Engine::PreferenceStore store(file);
    ASSERT_TRUE(store.SetString("deviceFlag", "1"));
    ASSERT_TRUE(store.SetString("saveKey", R"({"_moneyCount":1000})"));

    fs::remove_all(dir.Path() / "data");
    Engine::Log::LogCapture log;
    EXPECT_TRUE(store.SetString("saveKey", R"({"_moneyCount":1450})"));  // the round's save
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("Preference store " + file.string() +
                             ": the file was removed while open; made it again with every stored value"));
    ASSERT_TRUE(fs::is_regular_file(file));
    EXPECT_EQ(IntegrityCheck(file), "ok");
    {
        Engine::PreferenceStore reopened(file);
        ASSERT_TRUE(reopened.Ok()) << reopened.Error();
        EXPECT_EQ(reopened.GetString("deviceFlag"), "1");
        EXPECT_EQ(reopened.GetString("saveKey"), R"({"_moneyCount":1450})");
    }

    // The next round saves the same record again: the store holds it already, but the file is
    // gone, so it is made again all the same.
    fs::remove_all(dir.Path() / "data");
    EXPECT_TRUE(store.SetString("saveKey", R"({"_moneyCount":1450})"));
    EXPECT_EQ(log.Count("was removed while open"), 2);
    EXPECT_EQ(Engine::PreferenceStore(file).GetString("saveKey"), R"({"_moneyCount":1450})");

    fs::remove(file);  // the file alone, and a deletion as the write
    EXPECT_TRUE(store.DeleteKey("deviceFlag"));
    EXPECT_TRUE(store.SetString("after", "2"));
    EXPECT_EQ(log.Count("was removed while open"), 3);
    Engine::PreferenceStore reopened(file);
    EXPECT_EQ(reopened.GetString("deviceFlag"), std::nullopt);
    EXPECT_EQ(reopened.GetString("saveKey"), R"({"_moneyCount":1450})");
    EXPECT_EQ(reopened.GetString("after"), "2");
}

// Where the file cannot be made again, or another file took its place (which is not the store's
// to overwrite), the write is not kept, and the store says so.
TEST(PreferenceStore, AWriteThatCannotBeKeptSaysSo) {
    Testing::TempDir dir;
    const fs::path file = dir.Path() / "data" / "prefs.sqlite";
    Engine::PreferenceStore store(file);
    ASSERT_TRUE(store.SetString("saveKey", "old"));

    fs::remove_all(dir.Path() / "data");
    dir.Write("data", "a file where the folder was");
    Engine::Log::LogCapture log;
    EXPECT_FALSE(store.SetString("saveKey", "new"));
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find(file.string() + ": the file was removed while open and cannot be made again"), std::string::npos)
        << log.Errors()[0];
    EXPECT_NE(log.Errors()[0].find("\"saveKey\" is not kept"), std::string::npos) << log.Errors()[0];

    // Made, but not filled: what it left is no store, and the next write tries again.
    fs::remove(dir.Path() / "data");
    fs::create_directories(dir.Path() / "data" / "prefs.sqlite-journal");  // where the copy's journal goes
    log.Clear();
    EXPECT_FALSE(store.SetString("saveKey", "new"));
    EXPECT_EQ(log.Errors().size(), 1u);
    EXPECT_TRUE(log.Contains("cannot be made again"));
    EXPECT_FALSE(fs::exists(file));
    fs::remove(dir.Path() / "data" / "prefs.sqlite-journal");
    EXPECT_TRUE(store.SetString("saveKey", "new"));
    EXPECT_EQ(Engine::PreferenceStore(file).GetString("saveKey"), "new");

    fs::remove_all(dir.Path() / "data");
    {
        Engine::PreferenceStore other(file);
        ASSERT_TRUE(other.SetString("theirs", "1"));
    }
    log.Clear();
    EXPECT_FALSE(store.SetString("saveKey", "newer"));
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find(file.string() + ": another file took its place while open"), std::string::npos)
        << log.Errors()[0];
    Engine::PreferenceStore other(file);
    EXPECT_EQ(other.GetString("theirs"), "1");
    EXPECT_EQ(other.GetString("saveKey"), std::nullopt);
}

// A real SQLite file that belongs to something else.
std::string ForeignDatabase(const Testing::TempDir& dir, const char* schema) {
    const fs::path file = dir.Path() / "foreign.sqlite";
    sqlite3* db = nullptr;
    sqlite3_open(file.string().c_str(), &db);
    sqlite3_exec(db, schema, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return ReadBytes(file);
}

TEST(PreferenceStore, UnusableFileIsReportedAndLeftAlone) {
    Testing::TempDir dir;
    std::mt19937 random(7);
    std::string noise(4096, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    // The count of 16 keeps the zero byte that ends SQLite's header string; without it the
    // constructor would stop at that byte and the noise would start one place early.
    std::string fakeHeader = std::string("SQLite format 3\0", 16) + noise;

    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"random bytes", noise, "file is not a database"},
        {"damaged database", fakeHeader, "file is not a database"},
        {"other tables", ForeignDatabase(dir, "CREATE TABLE scores(id INTEGER, points INTEGER);"),
         "not those of a preference store"},
        {"other columns", ForeignDatabase(dir, "CREATE TABLE prefs(name TEXT, data BLOB);"),
         "not those of a preference store"},
    };
    for (const auto& c : cases) {
        const fs::path file = dir.Write(std::string(c.name) + ".sqlite", c.bytes);
        Engine::Log::LogCapture log;
        {
            Engine::PreferenceStore store(file);
            EXPECT_FALSE(store.Ok()) << c.name;
            EXPECT_NE(store.Error().find(file.string()), std::string::npos) << store.Error();
            EXPECT_NE(store.Error().find(c.reason), std::string::npos) << store.Error();
            ASSERT_EQ(log.Errors().size(), 1u) << c.name;
            EXPECT_EQ(log.Errors()[0], store.Error());

            // A store that failed to open still answers: lookups find nothing, the fallback comes
            // back, and changes return false. DeleteKey differs here from a working store, where a
            // missing key gives true.
            EXPECT_FALSE(store.HasKey("saveKey"));
            EXPECT_EQ(store.GetString("saveKey", "fresh"), "fresh");
            EXPECT_FALSE(store.SetString("saveKey", "{}"));
            EXPECT_FALSE(store.DeleteKey("saveKey"));
        }
        // Compared after the store is destroyed, so a write made while closing would show too.
        EXPECT_EQ(ReadBytes(file), c.bytes) << c.name << ": the player's file was changed";
    }
}

}  // namespace
