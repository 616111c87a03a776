#include "engine/PreferenceStore.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <system_error>

#include <sqlite3.h>

#include "engine/Log.h"
#include "engine/Platform.h"

namespace Engine {
namespace {

// Each statement is reset right after use, so the statement cache stays valid across calls.
class Statement {
public:
    explicit Statement(sqlite3_stmt* stmt) : stmt_(stmt) { sqlite3_reset(stmt_); }
    ~Statement() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // sqlite3 reads a null pointer as SQL NULL, so an empty view must still point somewhere.
    bool Bind(int index, std::string_view text) {
        const char* data = text.data() ? text.data() : "";
        return sqlite3_bind_text(stmt_, index, data, static_cast<int>(text.size()), SQLITE_STATIC) ==
               SQLITE_OK;
    }
    int Step() { return sqlite3_step(stmt_); }
    std::string Column(int index) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
        return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, index)))
                    : std::string();
    }

private:
    sqlite3_stmt* stmt_;
};

enum class ESchema { Empty, Prefs, Foreign };

}  // namespace

struct PreferenceStore::Db {
    sqlite3* handle = nullptr;
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* erase = nullptr;
    dev_t device = 0;  // the file at the store's path when it opened
    ino_t inode = 0;

    ~Db() {
        sqlite3_finalize(get);
        sqlite3_finalize(set);
        sqlite3_finalize(erase);
        sqlite3_close_v2(handle);
    }
    std::string Message() const { return handle ? sqlite3_errmsg(handle) : "out of memory"; }

    bool Exec(const char* sql) { return sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    // Reading the schema is also what reveals a file that is not a database at all; nothing is
    // written before this has passed.
    bool InspectSchema(ESchema& schema) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(handle, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &raw,
                               nullptr) != SQLITE_OK)
            return false;
        std::set<std::string> tables;
        int rc;
        {
            Statement q(raw);
            while ((rc = q.Step()) == SQLITE_ROW) tables.insert(q.Column(0));
        }
        sqlite3_finalize(raw);
        if (rc != SQLITE_DONE) return false;
        if (tables.empty()) {
            schema = ESchema::Empty;
            return true;
        }
        if (!tables.contains("prefs")) {
            schema = ESchema::Foreign;
            return true;
        }
        if (sqlite3_prepare_v2(handle, "SELECT name, pk FROM pragma_table_info('prefs')", -1, &raw,
                               nullptr) != SQLITE_OK)
            return false;
        std::set<std::string> columns;
        bool keyIsPrimary = false;
        {
            Statement q(raw);
            while ((rc = q.Step()) == SQLITE_ROW) {
                columns.insert(q.Column(0));
                if (q.Column(0) == "key" && q.Column(1) == "1") keyIsPrimary = true;
            }
        }
        sqlite3_finalize(raw);
        if (rc != SQLITE_DONE) return false;
        schema = columns == std::set<std::string>{"key", "value"} && keyIsPrimary ? ESchema::Prefs
                                                                                 : ESchema::Foreign;
        return true;
    }

    bool Prepare() {
        return sqlite3_prepare_v2(handle, "SELECT value FROM prefs WHERE key = ?1", -1, &get, nullptr) ==
                   SQLITE_OK &&
               sqlite3_prepare_v2(handle,
                                  "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                                  "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                                  -1, &set, nullptr) == SQLITE_OK &&
               sqlite3_prepare_v2(handle, "DELETE FROM prefs WHERE key = ?1", -1, &erase, nullptr) ==
                   SQLITE_OK;
    }

    // Returns why the file cannot serve as the store, or an empty text once the store is ready.
    std::string Open(const std::filesystem::path& file) {
        if (std::string why = Connect(file); !why.empty()) return why;
        ESchema schema = ESchema::Foreign;
        if (!InspectSchema(schema)) return Message();
        if (schema == ESchema::Foreign) return "its tables are not those of a preference store";
        return Configure(file, schema == ESchema::Empty);
    }

    // A new file at `file` holding everything `from` holds; why not, or an empty text.
    std::string OpenCopy(const std::filesystem::path& file, Db& from) {
        if (std::string why = Connect(file); !why.empty()) return why;
        sqlite3_backup* backup = sqlite3_backup_init(handle, "main", from.handle, "main");
        if (!backup) return Message();
        const int rc = sqlite3_backup_step(backup, -1);
        sqlite3_backup_finish(backup);
        if (rc != SQLITE_DONE) return sqlite3_errstr(rc);
        return Configure(file, false);
    }

    std::string Connect(const std::filesystem::path& file) {
        std::error_code ec;
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
        if (ec) return "cannot create its folder: " + ec.message();

        if (sqlite3_open_v2(file.string().c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK)
            return Message();
        sqlite3_extended_result_codes(handle, 1);
        // Another process holding the file (a second copy of the game) may delay a frame, not hang it.
        sqlite3_busy_timeout(handle, 200);
        return {};
    }

    std::string Configure(const std::filesystem::path& file, bool empty) {
#if defined(__EMSCRIPTEN__)
        // In the browser the folder lives in memory and each commit is copied to IndexedDB whole,
        // in one transaction (Platform::PersistDataDir): a rollback journal, gone at each commit,
        // leaves one file to copy and nothing half-written.
        if (!Exec("PRAGMA journal_mode = DELETE")) return Message();
#else
        // WAL with FULL sync: a commit has reached the disk when it returns, so neither a killed
        // process nor a lost battery takes back a write the game was told succeeded.
        if (!Exec("PRAGMA journal_mode = WAL") || !Exec("PRAGMA synchronous = FULL"))
            return Message();
#endif
        // Every save appends to the log; by default SQLite copies it back only at a thousand
        // pages and never shrinks the file, so a few saves per round grow a 4 MiB log for a
        // store of a few hundred bytes. Copied back every 16 pages and cut back to 64 KiB, the
        // log stays small for the whole life of the game.
        if (!Exec("PRAGMA wal_autocheckpoint = 16") || !Exec("PRAGMA journal_size_limit = 65536"))
            return Message();
        if (empty && !Exec("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)"))
            return Message();
        if (!Prepare()) return Message();
        struct stat st {};
        if (stat(file.c_str(), &st) != 0) return std::string("cannot find the file it opened: ") + std::strerror(errno);
        device = st.st_dev;
        inode = st.st_ino;
        return {};
    }

    enum class EPlace { Same, Gone, Replaced };
    EPlace StillAt(const std::filesystem::path& file) const {
        struct stat st {};
        if (stat(file.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR ? EPlace::Gone : EPlace::Same;
        return st.st_dev == device && st.st_ino == inode ? EPlace::Same : EPlace::Replaced;
    }
};

PreferenceStore::PreferenceStore(const std::filesystem::path& file) : file_(file) {
    auto db = std::make_unique<Db>();
    const std::string why = db->Open(file_);
    if (!why.empty()) {
        error_ = "Preference store " + file_.string() + " is not usable: " + why;
        Log::Error(error_);
        return;
    }
    db_ = db.release();
}

PreferenceStore::~PreferenceStore() {
    delete db_;
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return GetString(key).has_value();
}

std::optional<std::string> PreferenceStore::GetString(std::string_view key) const {
    if (!db_) return std::nullopt;
    if (const auto known = known_.find(key); known != known_.end()) return known->second;
    Statement q(db_->get);
    if (!q.Bind(1, key)) {
        Log::Error("Preference store {}: cannot read \"{}\": {}", file_.string(), key, db_->Message());
        return std::nullopt;
    }
    const int rc = q.Step();
    if (rc == SQLITE_ROW) return known_.emplace(std::string(key), q.Column(0)).first->second;
    if (rc != SQLITE_DONE) {
        Log::Error("Preference store {}: cannot read \"{}\": {}", file_.string(), key, db_->Message());
        return std::nullopt;  // not known: the next read asks again
    }
    known_.emplace(std::string(key), std::nullopt);
    return std::nullopt;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view fallback) const {
    auto value = GetString(key);
    return value ? std::move(*value) : std::string(fallback);
}

// A single statement in autocommit mode is one transaction of its own. The statement is done
// with before the file is checked, which may replace the connection.
bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
    if (!db_) {
        Log::Error("Preference store {}: cannot write \"{}\": the store did not open", file_.string(), key);
        return false;
    }
    // The same value again is in the file already; whether the file is still there is checked
    // all the same.
    const auto known = known_.find(key);
    if (known == known_.end() || known->second != value) {
        Statement q(db_->set);
        if (!q.Bind(1, key) || !q.Bind(2, value) || q.Step() != SQLITE_DONE) {
            Log::Error("Preference store {}: cannot write \"{}\": {}", file_.string(), key, db_->Message());
            known_.erase(std::string(key));
            return false;
        }
        known_.insert_or_assign(std::string(key), std::string(value));
    }
    if (!KeptOnDisk(key)) return false;
    Platform::PersistDataDir();
    return true;
}

// A folder removed under a running game (a cleaner, a player tidying up) leaves the store
// writing into a file no one will open again, and every save from then on would be lost without
// a word. Checked after the write, so the copy holds it too.
bool PreferenceStore::KeptOnDisk(std::string_view key) {
    switch (db_->StillAt(file_)) {
        case Db::EPlace::Same:
            return true;
        case Db::EPlace::Replaced:
            // Whatever took its place was put there on purpose, and is not the store's to overwrite.
            Log::Error("Preference store {}: another file took its place while open; \"{}\" is not kept",
                       file_.string(), key);
            return false;
        case Db::EPlace::Gone:
            break;
    }
    auto copy = std::make_unique<Db>();
    if (std::string why = copy->OpenCopy(file_, *db_); !why.empty()) {
        // What the copy made holds no store; left in place, the next write would take it for a
        // file that took the store's place instead of trying again.
        copy.reset();
        for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
            std::filesystem::path made = file_;
            made += suffix;
            std::error_code ec;
            if (std::filesystem::is_regular_file(made, ec)) std::filesystem::remove(made, ec);
        }
        Log::Error("Preference store {}: the file was removed while open and cannot be made again ({}); \"{}\" is "
                   "not kept",
                   file_.string(), why, key);
        return false;
    }
    delete db_;
    db_ = copy.release();
    Log::Info("Preference store {}: the file was removed while open; made it again with every stored value",
              file_.string());
    return true;
}

bool PreferenceStore::DeleteKey(std::string_view key) {
    if (!db_) {
        Log::Error("Preference store {}: cannot delete \"{}\": the store did not open", file_.string(), key);
        return false;
    }
    {
        Statement q(db_->erase);
        if (!q.Bind(1, key) || q.Step() != SQLITE_DONE) {
            Log::Error("Preference store {}: cannot delete \"{}\": {}", file_.string(), key, db_->Message());
            known_.erase(std::string(key));
            return false;
        }
        known_.insert_or_assign(std::string(key), std::nullopt);
    }
    if (!KeptOnDisk(key)) return false;
    Platform::PersistDataDir();
    return true;
}

}  // namespace Engine
