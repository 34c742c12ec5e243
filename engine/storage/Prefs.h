#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>

namespace Engine {

// The persistent key/value store: string keys, 32-bit int, 32-bit float and string values, kept in
// one table of an SQLite file.
//
// Contract:
// - The file is read once, when the store opens. Reads and writes then work on memory; `Save()`
//   commits every key changed since the last save (and only those) in one transaction. A save is
//   all or nothing: a process killed at any point keeps exactly what the last completed save
//   wrote. The file is in WAL mode with synchronous=FULL, so a completed save also survives a
//   power loss.
// - Dropping a store (or killing the process) discards its unsaved writes; only `Save()` commits.
//   The application's store (`Main()`) is saved when the application shuts down.
// - Each key holds one kind of value. A getter of another kind than the stored one returns its
//   default (an int key read with GetFloat gives the default, not a converted value). A setter
//   replaces the value and its kind.
// - A file that is damaged or not ours (not SQLite, or SQLite without our table and schema
//   version) is renamed to "<file>.corrupt-<UTC yyyymmdd-hhmmss>" (its journal files with it), one
//   error is logged and a fresh store begins in its place. When it is our store with damaged pages,
//   every row that still reads (in key order up to the damage, and back from the end) is copied into
//   the fresh store and saved, and a second error says how many were salvaged and which key range
//   was lost. An empty file (0 bytes) starts a fresh store with one error saying the data are lost. A file
//   that can't be opened for other reasons (no permission, locked by another process) is left alone: one
//   error is logged and the store works in memory only for this run. Nothing here throws or crashes on bad
//   files.
// - Two stores may be open on the same file (a second instance sees what reached the disk when it
//   opens). Keys and values are always passed to SQLite as bound parameters.
// Main thread only.
class Prefs {
public:
    enum class Kind { None, Int, Float, String };

    static constexpr const char* DEFAULT_FILE_NAME = "prefs.sqlite";

    // Opens (or creates) the store in `file`; the folder is created when missing. An empty path
    // gives a store that lives in memory only.
    explicit Prefs(std::filesystem::path file);
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // The application's store: "prefs.sqlite" in the running application's data folder, opened on
    // first use and saved and closed when that application shuts down (after its objects are
    // destroyed, so writes from quit and destroy handlers are kept). Without an application or
    // with an empty data folder it is a memory-only store (one warning says so).
    static Prefs& Main();
    // Saves and closes the application's store now (the next Main() opens it again).
    static void CloseMain();

    bool HasKey(std::string_view key) const;
    Kind KindOf(std::string_view key) const;
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Commits the changes since the last save. On failure (disk full, file locked) logs one error,
    // keeps the changes pending for the next save and returns false. Nothing to save is a no-op.
    bool Save();
    bool HasUnsavedChanges() const { return _clearAll || !_dirty.empty(); }

    const std::filesystem::path& Path() const { return _path; }
    // False when the store lives in memory only (no path, or the file could not be opened).
    bool IsPersistent() const { return _db != nullptr; }
    size_t Count() const { return _values.size(); }

private:
    struct Db;
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Value = std::variant<int32_t, float, std::string>;

    enum class OpenResult { Ok, Rejected, Failed };
    void Open();
    OpenResult TryOpen(std::string& reason);
    void SetAside(const std::string& reason);
    void Salvage(const std::filesystem::path& aside);
    void Close();
    const Value* Find(std::string_view key) const;
    void Put(std::string_view key, Value value);

    std::filesystem::path _path;
    std::unique_ptr<Db> _db;
    std::unordered_map<std::string, Value, Hash, std::equal_to<>> _values;
    std::unordered_set<std::string, Hash, std::equal_to<>> _dirty;  // set or deleted since the last save
    bool _clearAll = false;                                         // DeleteAll since the last save
    bool _damaged = false;  // the last rejected open was our store with damaged pages
};

}  // namespace Engine
