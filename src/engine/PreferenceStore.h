#pragma once
// The key-value preference store on SQLite: one table, every write one transaction, so a write
// that returned survives a crash of the process, and a file removed while the store is open is
// made again at the next write.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

// The store's file in a data folder: one name for the game, its tools and its tests, so a tool
// that reads or removes a save finds the file the game wrote.
inline std::filesystem::path PrefsFileIn(const std::filesystem::path& dataDir) { return dataDir / "prefs.sqlite"; }

class PreferenceStore {
public:
    // Opens (creating folder and file if missing) the store file. A file that is not a usable
    // store leaves the store closed: Ok() is false, Error() says why, every read finds nothing,
    // writes fail, and the file itself is left untouched for inspection.
    explicit PreferenceStore(const std::filesystem::path& file);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    bool Ok() const { return db_ != nullptr; }
    const std::string& Error() const { return error_; }
    const std::filesystem::path& File() const { return file_; }

    bool HasKey(std::string_view key) const;
    std::optional<std::string> GetString(std::string_view key) const;
    std::string GetString(std::string_view key, std::string_view fallback) const;
    bool SetString(std::string_view key, std::string_view value);  // false (and a log line) on failure
    bool DeleteKey(std::string_view key);

private:
    struct Db;
    // After a write: false (and a log line) when the file at the path is no longer the one
    // written; a removed file is made again first, holding everything stored.
    bool KeptOnDisk(std::string_view key);
    std::filesystem::path file_;
    std::string error_;
    Db* db_ = nullptr;
    // What this store read or wrote, by key (nullopt: absent). The game reads the same records at
    // every scene load and saves the same one more than once a round; each is a trip through
    // SQLite that costs more than the rest of the component's start. Another program writing the
    // file while the store is open is not seen, as with any store that is read once.
    mutable std::map<std::string, std::optional<std::string>, std::less<>> known_;
};

}  // namespace Engine
