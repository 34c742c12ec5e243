/*
 * Keeps typed preference values in memory and persists them in one SQLite file. Opening checks the
 * file and loads its rows into `_values`; getters and setters then work on that map, while changed
 * keys gather in `_dirty` until Save writes them in a single transaction. A damaged or foreign
 * file is renamed aside and a fresh store opened, with readable rows copied over when the old
 * header was ours. Without a path or a usable database the values live in memory. Main holds the
 * application's store and reopens it when the application or its data folder changes.
 */
#include "engine/storage/Prefs.h"

#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace Engine {

namespace {

// Marks the file as ours in the SQLite header ("TRNW"), so a foreign database is told apart from
// an empty one. Bump SCHEMA_VERSION when the table changes.
constexpr int32_t APPLICATION_ID = 0x54524E57;
constexpr int SCHEMA_VERSION = 1;
constexpr int BUSY_TIMEOUT_MS = 2000;

// These numbers are stored in the kind column and so belong to the file format: renumbering them
// would make existing rows decode wrongly or be skipped.
enum StoredKind { STORED_INT = 1, STORED_FLOAT = 2, STORED_STRING = 3 };

// Damage or a file that is not a database: the only errors that justify moving a file aside.
// SQLITE_ERROR is one of them here: the store's own statements are fixed, so on this file it
// means a header SQLite can't use ("unsupported file format"). Left alone, such a file would
// keep every later run from saving anything.
bool IsDamage(int rc) {
    // Extended result codes carry the primary code in their low byte: SQLITE_CORRUPT_INDEX is 779
    // (0x30B), which masks to 11, SQLITE_CORRUPT.
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT ||
           primary == SQLITE_ERROR;
}

// Owns one prepared statement. It moves but does not copy, so a statement is finalized once;
// finalizing null does nothing, which covers default-made and moved-from objects.
class Statement {
public:
    Statement() = default;
    Statement(sqlite3* db, const char* sql) { _rc = sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr); }
    ~Statement() { sqlite3_finalize(_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement(Statement&& o) noexcept : _stmt(o._stmt), _rc(o._rc) { o._stmt = nullptr; }
    // Swapping hands the old statement to the right-hand side, whose destructor finalizes it.
    // Assigning a temporary `Statement()` therefore releases the old one by the end of that line.
    Statement& operator=(Statement&& o) noexcept {
        std::swap(_stmt, o._stmt);
        std::swap(_rc, o._rc);
        return *this;
    }

    // Both tests are needed: SQLite reports OK with a null statement for SQL that is empty.
    bool Ok() const { return _stmt != nullptr && _rc == SQLITE_OK; }
    int PrepareCode() const { return _rc; }
    sqlite3_stmt* Get() const { return _stmt; }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return sqlite3_step(_stmt); }
    // sqlite3_reset leaves the bindings in place, so they are cleared separately; otherwise a
    // statement would go on holding the pointers that Save binds without copying.
    void Reset() {
        sqlite3_reset(_stmt);
        sqlite3_clear_bindings(_stmt);
    }

private:
    sqlite3_stmt* _stmt = nullptr;
    int _rc = SQLITE_MISUSE;
};

// The connection's message describes its latest call, which may not be the one that gave `rc`; the
// general text for the code then takes its place.
std::string ErrorText(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (text.empty() || text == "not an error") text = sqlite3_errstr(rc);
    return text;
}

// Runs a statement without parameters and returns its first column as an integer.
int QueryInt(sqlite3* db, const char* sql, int& rc) {
    Statement s(db, sql);
    if (!s.Ok()) {
        rc = s.PrepareCode();
        return 0;
    }
    rc = s.Step();
    if (rc == SQLITE_ROW) {
        rc = SQLITE_OK;
        return sqlite3_column_int(s.Get(), 0);
    }
    // An empty result gives 0 with SQLITE_OK, so callers tell a failure from a real zero by `rc`
    // and not by the return value.
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    return 0;
}

int Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// Gives eight date digits, a dash and six time digits in UTC: 15 characters, and names made from
// them sort by time.
std::string UtcStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// One row of the table: false when its value does not match its kind (or the key is missing).
bool DecodeRow(sqlite3_stmt* s, std::string& key, std::variant<int32_t, float, std::string>& out) {
    const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    if (!keyText) return false;
    // The byte count is asked for after the text, so it measures the UTF-8 form, and using it
    // keeps zero bytes inside a key.
    key.assign(keyText, size_t(sqlite3_column_bytes(s, 0)));
    int kind = sqlite3_column_int(s, 1);
    // The value column is declared without a type, so SQLite keeps the storage class that was
    // bound, and it can be checked against the kind.
    int type = sqlite3_column_type(s, 2);
    if (kind == STORED_INT && type == SQLITE_INTEGER) {
        sqlite3_int64 v = sqlite3_column_int64(s, 2);
        // SQLite integers have 64 bits: 2147483648 is one past the int32 range and makes the row a
        // mismatch instead of wrapping to a negative number.
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
        out = int32_t(v);
        return true;
    }
    if (kind == STORED_FLOAT && (type == SQLITE_FLOAT || type == SQLITE_INTEGER || type == SQLITE_NULL)) {
        // SQLite keeps NaN as NULL.
        out = type == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                  : float(sqlite3_column_double(s, 2));
        return true;
    }
    if (kind == STORED_STRING && (type == SQLITE_TEXT || type == SQLITE_BLOB)) {
        const void* data = type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(s, 2))
                                               : sqlite3_column_blob(s, 2);
        int bytes = sqlite3_column_bytes(s, 2);
        // SQLite returns a null pointer for a blob of length zero; it becomes an empty string
        // here.
        out = std::string(data ? static_cast<const char*>(data) : "", size_t(bytes));
        return true;
    }
    return false;
}

// Appends to the whole file name, as SQLite does for its journal files: "a.db" with "-wal" gives
// "a.db-wal".
std::filesystem::path WithSuffix(const std::filesystem::path& p, const std::string& suffix) {
    std::filesystem::path r = p;
    r += suffix;
    return r;
}

}  // namespace

struct Prefs::Db {
    sqlite3* handle = nullptr;
    Statement upsert;
    Statement remove;
    Statement clear;

    // The statements are finalized by hand because members are destroyed after this body runs, and
    // sqlite3_close_v2 puts off the real close while a statement is still open. SetAside needs the
    // file closed before it renames it.
    ~Db() {
        upsert = Statement();
        remove = Statement();
        clear = Statement();
        // Closing the last connection checkpoints the WAL into the file and removes it.
        sqlite3_close_v2(handle);
    }
};

// An empty path leaves `_db` null, which makes this a store in memory.
Prefs::Prefs(std::filesystem::path file) : _path(std::move(file)) {
    if (!_path.empty()) Open();
}

// Does not save: changes made since the last Save are dropped, so an owner that wants them must
// call Save first, as CloseMain does.
Prefs::~Prefs() {
    Close();
}

void Prefs::Close() {
    _db.reset();
}

void Prefs::Open() {
    std::error_code ec;
    // An error here is not reported on its own; the open that follows fails and gives the reason.
    if (_path.has_parent_path()) std::filesystem::create_directories(_path.parent_path(), ec);
    // SQLite takes an empty file for a new database; here it means whatever was stored is gone.
    bool wasEmpty = std::filesystem::is_regular_file(_path, ec) &&
                    std::filesystem::file_size(_path, ec) == 0 && !ec &&
                    !std::filesystem::exists(WithSuffix(_path, "-wal"), ec);
    // When a -wal file lies beside it, an empty main file may still have its content in that log,
    // so this case is not reported as a loss.
    if (wasEmpty)
        Log::Error("Prefs: '" + _path.string() +
                   "' is empty (0 bytes): whatever it stored is lost; a fresh store begins");
    std::string reason;
    // Rejected means the content can't be used, so the file gives way to a new one. Failed covers
    // conditions such as a lock or missing permission, where the stored values may be intact, so
    // the file stays.
    switch (TryOpen(reason)) {
        case OpenResult::Ok:
            return;
        case OpenResult::Rejected:
            SetAside(reason);
            return;
        case OpenResult::Failed:
            Log::Error("Prefs: couldn't open '" + _path.string() + "' (" + reason +
                       "); the file is left as it is and nothing is saved in this run");
            return;
    }
}

// Opens, checks and loads the file in that order. `_db` is set at the very end; an earlier return
// destroys the local connection, so the file is closed by the time SetAside moves it.
Prefs::OpenResult Prefs::TryOpen(std::string& reason) {
    _values.clear();
    _dirty.clear();
    _clearAll = false;
    auto db = std::make_unique<Db>();
    // NOMUTEX leaves the connection without a lock of its own, so it must not be used by two
    // threads at once. A failed open can still give a handle, which ErrorText reads and ~Db
    // closes.
    int rc = sqlite3_open_v2(_path.c_str(), &db->handle,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    _damaged = false;
    bool appIdRead = false, ourHeader = false;
    auto fail = [&](int code, const std::string& what) {
        reason = what + ": " + ErrorText(db->handle, code);
        if (!IsDamage(code)) return OpenResult::Failed;
        // Our header read fine, so the rows that still read are ours to salvage.
        _damaged = appIdRead && ourHeader;
        return OpenResult::Rejected;
    };
    if (rc != SQLITE_OK) return fail(rc, "open");
    sqlite3* h = db->handle;
    sqlite3_extended_result_codes(h, 1);
    // Another connection's lock is waited for up to this long. The SQLITE_BUSY that follows is not
    // damage, so the file is left in place.
    sqlite3_busy_timeout(h, BUSY_TIMEOUT_MS);

    // The header first: a file that is not SQLite fails here.
    int appId = QueryInt(h, "PRAGMA application_id", rc);
    if (rc != SQLITE_OK) return fail(rc, "reading the header");
    int version = QueryInt(h, "PRAGMA user_version", rc);
    if (rc != SQLITE_OK) return fail(rc, "reading the header");
    appIdRead = true;
    // A newly created file reads 0 for both numbers, so it does not count as ours yet.
    ourHeader = appId == APPLICATION_ID && version == SCHEMA_VERSION;
    int objects = QueryInt(h, "SELECT count(*) FROM sqlite_master", rc);
    if (rc != SQLITE_OK) return fail(rc, "reading the schema");

    // The file is small, so checking every page on open is cheap and finds damage before a save
    // writes next to it.
    {
        Statement check(h, "PRAGMA quick_check");
        if (!check.Ok()) return fail(check.PrepareCode(), "checking the file");
        // A sound file gives a single row, "ok"; otherwise the rows describe problems, and the
        // first is enough to reject the file.
        rc = check.Step();
        if (rc != SQLITE_ROW) return fail(rc, "checking the file");
        const unsigned char* text = sqlite3_column_text(check.Get(), 0);
        std::string first = text ? reinterpret_cast<const char*>(text) : "";
        if (first != "ok") {
            // The check's report is several lines; one line of it is enough for the log.
            const std::string header = "*** in database main ***";
            if (first.rfind(header, 0) == 0) first.erase(0, header.size());
            for (char& ch : first)
                if (ch == '\n') ch = ' ';
            // A text of nothing but spaces has no such position; erase then gets npos as its count
            // and empties the string.
            first.erase(0, first.find_first_not_of(' '));
            if (first.size() > 160) first = first.substr(0, 160) + "...";
            reason = "damaged: " + first;
            _damaged = ourHeader;
            return OpenResult::Rejected;
        }
    }

    // All three conditions matter: another program's database may have both numbers at 0 but
    // already hold tables, and it must not get ours added.
    bool fresh = objects == 0 && appId == 0 && version == 0;
    if (!fresh) {
        if (appId != APPLICATION_ID) {
            reason = "an SQLite file of another application";
            return OpenResult::Rejected;
        }
        // `_damaged` is still false here, so a store of another schema version is moved aside
        // whole and its rows are not carried over.
        if (version != SCHEMA_VERSION) {
            reason = "schema version " + std::to_string(version) + ", this build reads version " +
                     std::to_string(SCHEMA_VERSION);
            return OpenResult::Rejected;
        }
    }

    // WAL: a commit appends to the log and is atomic; synchronous=FULL syncs the log at every
    // commit, so a completed Save survives a power loss too, not only a killed process.
    rc = Exec(h, "PRAGMA journal_mode=WAL");
    if (rc != SQLITE_OK) return fail(rc, "setting the journal mode");
    // The file remembers WAL mode, but this setting belongs to the connection and has to be made
    // at every open.
    rc = Exec(h, "PRAGMA synchronous=FULL");
    if (rc != SQLITE_OK) return fail(rc, "setting the sync mode");

    if (fresh) {
        // The table and both header numbers are committed together, so a crash in between leaves a
        // file that still counts as fresh at the next open.
        std::string create =
            "BEGIN IMMEDIATE;"
            "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) "
            "WITHOUT ROWID;"
            "PRAGMA application_id=" +
            std::to_string(APPLICATION_ID) + ";PRAGMA user_version=" + std::to_string(SCHEMA_VERSION) +
            ";COMMIT;";
        rc = Exec(h, create.c_str());
        if (rc != SQLITE_OK) {
            // The message is taken before ROLLBACK, which would replace the connection's last
            // error. The rollback is needed because sqlite3_exec stops at the failing statement
            // with the transaction still open.
            std::string what = "creating the table: " + ErrorText(h, rc);
            Exec(h, "ROLLBACK");
            reason = what;
            return IsDamage(rc) ? OpenResult::Rejected : OpenResult::Failed;
        }
    }

    Statement select(h, "SELECT key, kind, value FROM prefs");
    if (!select.Ok()) {
        if (IsDamage(select.PrepareCode())) return fail(select.PrepareCode(), "reading the table");
        // Our id and version but not our table: someone else's schema.
        reason = "no usable prefs table (" + ErrorText(h, select.PrepareCode()) + ")";
        return OpenResult::Rejected;
    }
    int skipped = 0;
    while ((rc = select.Step()) == SQLITE_ROW) {
        std::string key;
        Value value;
        if (DecodeRow(select.Get(), key, value))
            _values.insert_or_assign(std::move(key), std::move(value));
        else
            ++skipped;
    }
    // A read that breaks off leaves part of the rows loaded; they are dropped here, and Salvage
    // gathers what can be read if the file is set aside.
    if (rc != SQLITE_DONE) {
        _values.clear();
        return fail(rc, "reading the table");
    }
    if (skipped > 0)
        Log::Warning("Prefs: '" + _path.string() + "': ignored " + std::to_string(skipped) +
                     " row(s) whose value does not match its kind");

    // One statement covers new and existing keys. Parameter 1 is the key here and in `remove`, so
    // Save can bind it before it matters which of them runs.
    db->upsert = Statement(h,
                           "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
                           "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
    db->remove = Statement(h, "DELETE FROM prefs WHERE key = ?1");
    db->clear = Statement(h, "DELETE FROM prefs");
    for (Statement* s : {&db->upsert, &db->remove, &db->clear})
        if (!s->Ok()) return fail(s->PrepareCode(), "preparing the statements");
    _db = std::move(db);
    return OpenResult::Ok;
}

// Order matters here: close the connection, move the main file, move its journals, and only then
// open a fresh store under the old name.
void Prefs::SetAside(const std::string& reason) {
    Close();
    namespace fs = std::filesystem;
    std::string base = _path.string() + ".corrupt-" + UtcStamp();
    fs::path aside = base;
    std::error_code ec;
    // The stamp counts whole seconds, so a second file set aside within the same second gets "-2"
    // and a third "-3".
    for (int n = 2; fs::exists(aside, ec) && n < 1000; ++n)
        aside = base + "-" + std::to_string(n);

    // If the move fails, no other file has been touched and `_db` is null, so the store goes on in
    // memory.
    fs::rename(_path, aside, ec);
    if (ec) {
        Log::Error("Prefs: '" + _path.string() + "' is damaged or not a preferences store (" + reason +
                   ") and couldn't be moved aside (" + ec.message() + "); nothing is saved in this run");
        return;
    }
    // The journal files belong to the file that was set aside: left in place, SQLite would replay
    // them into the fresh store.
    for (const char* suffix : {"-wal", "-journal"}) {
        fs::path side = WithSuffix(_path, suffix);
        if (fs::exists(side, ec)) {
            // The log takes the new name of its main file, so SQLite finds it when Salvage opens
            // the set-aside store and can read commits that were still in the log.
            fs::rename(side, WithSuffix(aside, suffix), ec);
            if (ec) fs::remove(side, ec);
        }
    }
    // The -shm file is an index into the log that SQLite builds again when needed, so it is not
    // worth keeping.
    fs::remove(WithSuffix(_path, "-shm"), ec);

    Log::Error("Prefs: '" + _path.string() + "' is damaged or not a preferences store (" + reason +
               "); moved it to '" + aside.string() + "' and started a fresh store");
    // Copied now because TryOpen sets `_damaged` back to false.
    bool salvage = _damaged;
    std::string again;
    if (TryOpen(again) != OpenResult::Ok) {
        Close();
        Log::Error("Prefs: couldn't create a fresh store in '" + _path.string() + "' (" + again +
                   "); nothing is saved in this run");
        return;
    }
    if (salvage) Salvage(aside);
}

namespace {
// Reads rows of the set-aside file in key order (or reverse order) until the first one that fails.
// Returns true when the scan reached the end; `last` is the key of the last row read.
template <class F>
bool ScanRows(sqlite3* h, bool descending, F&& onRow) {
    // The table has no rowid and is stored in key order, so either direction walks it directly
    // without a sort, and rows ahead of the damage arrive before the error does.
    Statement scan(h, descending ? "SELECT key, kind, value FROM prefs ORDER BY key DESC"
                                 : "SELECT key, kind, value FROM prefs ORDER BY key");
    if (!scan.Ok()) return false;
    int rc;
    while ((rc = scan.Step()) == SQLITE_ROW)
        onRow(scan.Get());
    return rc == SQLITE_DONE;
}
}  // namespace

// Runs after the fresh store is open, because the rows found go into it through Put and Save.
void Prefs::Salvage(const std::filesystem::path& aside) {
    sqlite3* h = nullptr;
    std::unordered_map<std::string, Value, Hash, std::equal_to<>> rows;
    std::string lastForward, lastBackward;
    bool whole = false, any = false;
    int mismatched = 0;
    auto take = [&](std::string& last) {
        return [&](sqlite3_stmt* st) {
            std::string key;
            Value value;
            if (!DecodeRow(st, key, value)) {
                ++mismatched;
                return;
            }
            // Has to be copied before the key is moved into `rows` below.
            last = key;
            any = true;
            // emplace keeps the entry already there, so a key met by both scans is held once.
            rows.emplace(std::move(key), std::move(value));
        };
    };
    if (sqlite3_open_v2(aside.c_str(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) ==
        SQLITE_OK) {
        // Refuses changes to the set-aside file's data, although the connection is opened for
        // reading and writing.
        Exec(h, "PRAGMA query_only=1");
        // Forwards up to the damage, then backwards up to it from the other end.
        whole = ScanRows(h, false, take(lastForward));
        // With keys a to z and damage at m, the first scan ends at l and this one at n; the log
        // then names the rows after "l" and before "n" as lost.
        if (!whole) ScanRows(h, true, take(lastBackward));
    }
    sqlite3_close_v2(h);

    for (auto& [key, value] : rows)
        Put(key, std::move(value));
    // With no rows there is nothing to write. After a failed save the values stay in memory, still
    // marked for the next one.
    bool saved = rows.empty() || Save();
    std::string text = "Prefs: salvaged " + std::to_string(rows.size()) +
                       " value(s) from the damaged store into '" + _path.string() + "'" +
                       (saved ? "" : " (not saved yet)");
    if (whole) {
        text += "; every row was readable";
    } else if (!any) {
        text = "Prefs: no row of the damaged store could be read; every stored value is lost";
    } else {
        text += "; lost: the rows";
        if (!lastForward.empty()) text += " after \"" + lastForward + "\"";
        if (!lastForward.empty() && !lastBackward.empty()) text += " and";
        if (!lastBackward.empty()) text += " before \"" + lastBackward + "\"";
        text += ", which could not be read";
    }
    if (mismatched > 0)
        text += "; " + std::to_string(mismatched) + " row(s) whose value does not match its kind";
    Log::Error(text);
}

// The pointer leads into the map, so use it before the next change to the store.
const Prefs::Value* Prefs::Find(std::string_view key) const {
    auto it = _values.find(key);
    return it == _values.end() ? nullptr : &it->second;
}

bool Prefs::HasKey(std::string_view key) const {
    return Find(key) != nullptr;
}

Prefs::Kind Prefs::KindOf(std::string_view key) const {
    const Value* v = Find(key);
    if (!v) return Kind::None;
    if (std::holds_alternative<int32_t>(*v)) return Kind::Int;
    if (std::holds_alternative<float>(*v)) return Kind::Float;
    return Kind::String;
}

int32_t Prefs::GetInt(std::string_view key, int32_t defaultValue) const {
    const Value* v = Find(key);
    const int32_t* i = v ? std::get_if<int32_t>(v) : nullptr;
    return i ? *i : defaultValue;
}

float Prefs::GetFloat(std::string_view key, float defaultValue) const {
    const Value* v = Find(key);
    const float* f = v ? std::get_if<float>(v) : nullptr;
    return f ? *f : defaultValue;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) const {
    const Value* v = Find(key);
    const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : std::string(defaultValue);
}

void Prefs::Put(std::string_view key, Value value) {
    auto it = _values.find(key);
    if (it != _values.end()) {
        // Unchanged values are not written again (floats compare by bits, so NaN and -0 count).
        bool same = it->second.index() == value.index();
        // A change of kind is a change too: the int 1 replaced by the float 1.0 is written again.
        if (same) {
            if (auto* f = std::get_if<float>(&value)) {
                float old = std::get<float>(it->second);
                same = std::memcmp(&old, f, sizeof old) == 0;
            } else {
                same = it->second == value;
            }
        }
        if (same) return;
        it->second = std::move(value);
    } else {
        _values.emplace(std::string(key), std::move(value));
    }
    // Holds the key and not the value, so a key set five times between saves is written once, with
    // its last value.
    if (_dirty.find(key) == _dirty.end()) _dirty.emplace(key);
}

void Prefs::SetInt(std::string_view key, int32_t value) {
    Put(key, Value(value));
}
void Prefs::SetFloat(std::string_view key, float value) {
    Put(key, Value(value));
}
void Prefs::SetString(std::string_view key, std::string_view value) {
    Put(key, Value(std::string(value)));
}

void Prefs::DeleteKey(std::string_view key) {
    auto it = _values.find(key);
    if (it == _values.end()) return;
    _values.erase(it);
    // The key is now missing from `_values` but marked, which Save reads as a row to delete.
    if (_dirty.find(key) == _dirty.end()) _dirty.emplace(key);
}

void Prefs::DeleteAll() {
    _values.clear();
    // Earlier marks are pointless once the table is to be emptied. Keys set from here on are
    // marked anew and written after the clearing.
    _dirty.clear();
    _clearAll = true;
}

bool Prefs::Save() {
    if (!HasUnsavedChanges()) return true;
    if (!_db) {
        // Memory only: the values stay as they are; there is nowhere to write them.
        _dirty.clear();
        _clearAll = false;
        return true;
    }
    sqlite3* h = _db->handle;
    // IMMEDIATE takes the write lock at once, so another writer is met here and not halfway
    // through the changes.
    int rc = Exec(h, "BEGIN IMMEDIATE");
    auto failed = [&](int code) {
        std::string text = ErrorText(h, code);
        // Autocommit is 0 while a transaction is open. A failed BEGIN opens none, and SQLite ends
        // some failed transactions itself; a ROLLBACK would then be an error.
        if (sqlite3_get_autocommit(h) == 0) Exec(h, "ROLLBACK");
        _db->upsert.Reset();
        _db->remove.Reset();
        _db->clear.Reset();
        Log::Error("Prefs: couldn't save to '" + _path.string() + "' (" + text +
                   "); the changes are kept and written by the next save");
        return false;
    };
    if (rc != SQLITE_OK) return failed(rc);

    // Comes before the loop: the other way round, it would delete the values set after DeleteAll.
    if (_clearAll) {
        rc = _db->clear.Step();
        _db->clear.Reset();
        if (rc != SQLITE_DONE) return failed(rc);
    }
    for (const std::string& key : _dirty) {
        const Value* v = Find(key);
        Statement& s = v ? _db->upsert : _db->remove;
        sqlite3_stmt* st = s.Get();
        // SQLITE_STATIC means SQLite does not copy the bytes, so the key and the string value must
        // stay unchanged until Step is done; Reset then lets go of them.
        sqlite3_bind_text(st, 1, key.data(), int(key.size()), SQLITE_STATIC);
        if (v) {
            if (auto* i = std::get_if<int32_t>(v)) {
                sqlite3_bind_int(st, 2, STORED_INT);
                sqlite3_bind_int(st, 3, *i);
            } else if (auto* f = std::get_if<float>(v)) {
                sqlite3_bind_int(st, 2, STORED_FLOAT);
                // The kind stays STORED_FLOAT beside the null, which lets DecodeRow turn the row
                // back into NaN.
                if (std::isnan(*f))
                    sqlite3_bind_null(st, 3);
                else
                    sqlite3_bind_double(st, 3, double(*f));
            } else {
                const std::string& str = std::get<std::string>(*v);
                sqlite3_bind_int(st, 2, STORED_STRING);
                sqlite3_bind_text(st, 3, str.data(), int(str.size()), SQLITE_STATIC);
            }
        }
        rc = s.Step();
        s.Reset();
        if (rc != SQLITE_DONE) return failed(rc);
    }
    rc = Exec(h, "COMMIT");
    // A failed COMMIT can leave the transaction open; `failed` rolls it back, and the marks below
    // stay set for another try.
    if (rc != SQLITE_OK) return failed(rc);
    _dirty.clear();
    _clearAll = false;
    return true;
}

// The application's store.

namespace {
// Remembers which application and folder the store was opened for. `app` serves for comparison and
// is not followed, so it may outlive the object it points to.
struct MainStore {
    std::unique_ptr<Prefs> prefs;
    Application* app = nullptr;
    std::filesystem::path dataPath;
};
MainStore& TheMain() {
    static MainStore m;
    return m;
}
}  // namespace

Prefs& Prefs::Main() {
    MainStore& m = TheMain();
    Application* app = Application::Current();
    std::filesystem::path dataPath = app ? app->DataPath() : std::filesystem::path();
    // Replacing the store destroys the old one, so a reference from an earlier call goes stale;
    // ask Main again instead of keeping it.
    if (m.prefs && (m.app != app || m.dataPath != dataPath)) CloseMain();
    if (!m.prefs) {
        std::filesystem::path file;
        if (!dataPath.empty())
            file = dataPath / DEFAULT_FILE_NAME;
        else
            Log::Warning("Prefs: no data folder is set; the application's store lives in memory only");
        m.prefs = std::make_unique<Prefs>(file);
        m.app = app;
        m.dataPath = dataPath;
        if (app)
            app->AddShutdownListener([app] {
                // By the time this application shuts down, another may own the store, which must
                // then stay open.
                if (TheMain().app == app) CloseMain();
            });
    }
    return *m.prefs;
}

void Prefs::CloseMain() {
    MainStore& m = TheMain();
    // Has to come before the reset, because the destructor does not save. Without a store the
    // whole call does nothing but clear fields.
    if (m.prefs) m.prefs->Save();
    m.prefs.reset();
    m.app = nullptr;
    m.dataPath.clear();
}

}  // namespace Engine
