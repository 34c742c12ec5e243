#include "engine/storage/Prefs.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cctype>

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MemoryLogSink.h"
#include "tests/engine/storage/TempFolder.h"

using Engine::LogLevel;
using Engine::Prefs;
using StorageTests::ReadBytes;
using StorageTests::TempFolder;
using StorageTests::WriteBytes;

namespace {

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.Path().empty());
        Engine::Log::AddSink(log);
    }
    void TearDown() override { Engine::Log::RemoveSink(log); }

    std::filesystem::path File() const { return dir / "prefs.sqlite"; }
    // A second store on the same file: what reached the disk.
    std::unique_ptr<Prefs> Reopen() const { return std::make_unique<Prefs>(File()); }
    int Errors() const { return log->Count(LogLevel::Error); }

    TempFolder dir;
    std::shared_ptr<Engine::MemoryLogSink> log = std::make_shared<Engine::MemoryLogSink>();
};

bool SameFloat(float a, float b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;  // keeps the sign of zero
}

// Runs `body` in a child process that is then killed with SIGKILL; returns once it is dead.
template <class F>
void RunAndKill(F&& body) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        body();
        raise(SIGKILL);
        _exit(3);  // not reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
}

}  // namespace

// Every kind of value, including the awkward ones, reads back bit for bit from a reopened store.
TEST_F(PrefsTest, ValuesOfEachKindRoundTripThroughTheFile) {
    struct IntCase {
        std::string key;
        int32_t value;
    };
    struct FloatCase {
        std::string key;
        float value;
    };
    struct StringCase {
        std::string key;
        std::string value;
    };
    const std::vector<IntCase> ints = {{"zero", 0},
                                       {"negative", -1},
                                       {"min", std::numeric_limits<int32_t>::min()},
                                       {"max", std::numeric_limits<int32_t>::max()}};
    const std::vector<FloatCase> floats = {{"tenth", 0.1f},
                                           {"negative zero", -0.0f},
                                           {"infinity", std::numeric_limits<float>::infinity()},
                                           {"minus infinity", -std::numeric_limits<float>::infinity()},
                                           {"nan", std::numeric_limits<float>::quiet_NaN()},
                                           {"denormal", std::numeric_limits<float>::denorm_min()},
                                           {"largest", std::numeric_limits<float>::max()}};
    const std::vector<StringCase> strings = {{"empty", ""},
                                             {"unicode", "h\xC3\xA9llo \xE2\x9C\x93"},
                                             {"with nul", std::string("a\0b", 3)},
                                             {"quotes", "'; DROP TABLE prefs; --"},
                                             {"long", std::string(100000, 'x')},
                                             {"", "the empty key"},
                                             {"key'; DELETE FROM prefs; --", "keys are data"}};
    {
        Prefs prefs(File());
        for (auto& c : ints)
            prefs.SetInt(c.key, c.value);
        for (auto& c : floats)
            prefs.SetFloat(c.key, c.value);
        for (auto& c : strings)
            prefs.SetString(c.key, c.value);
        ASSERT_TRUE(prefs.Save());
    }
    auto disk = Reopen();
    EXPECT_TRUE(disk->IsPersistent());
    EXPECT_EQ(disk->Count(), ints.size() + floats.size() + strings.size());
    for (auto& c : ints) {
        EXPECT_EQ(disk->KindOf(c.key), Prefs::Kind::Int) << c.key;
        EXPECT_EQ(disk->GetInt(c.key, 12345), c.value) << c.key;
    }
    for (auto& c : floats) {
        EXPECT_EQ(disk->KindOf(c.key), Prefs::Kind::Float) << c.key;
        EXPECT_TRUE(SameFloat(disk->GetFloat(c.key, 12345.f), c.value)) << c.key;
    }
    for (auto& c : strings) {
        EXPECT_EQ(disk->KindOf(c.key), Prefs::Kind::String) << c.key;
        EXPECT_EQ(disk->GetString(c.key, "default"), c.value) << c.key;
    }
    EXPECT_EQ(Errors(), 0);
}

TEST_F(PrefsTest, WritesStayInMemoryUntilSaved) {
    Prefs prefs(File());
    prefs.SetInt("level", 1);
    prefs.SetString("name", "first");
    ASSERT_TRUE(prefs.Save());
    EXPECT_FALSE(prefs.HasUnsavedChanges());

    prefs.SetInt("level", 2);
    prefs.SetFloat("volume", 0.5f);
    EXPECT_TRUE(prefs.HasUnsavedChanges());
    // The writer sees its own writes at once…
    EXPECT_EQ(prefs.GetInt("level"), 2);
    EXPECT_EQ(prefs.GetFloat("volume"), 0.5f);
    // …the disk does not.
    {
        auto disk = Reopen();
        EXPECT_EQ(disk->GetInt("level"), 1);
        EXPECT_FALSE(disk->HasKey("volume"));
        EXPECT_EQ(disk->GetString("name"), "first");
    }
    ASSERT_TRUE(prefs.Save());
    auto disk = Reopen();
    EXPECT_EQ(disk->GetInt("level"), 2);
    EXPECT_EQ(disk->GetFloat("volume"), 0.5f);
}

TEST_F(PrefsTest, DroppingAStoreDiscardsItsUnsavedWrites) {
    {
        Prefs prefs(File());
        prefs.SetInt("kept", 1);
        ASSERT_TRUE(prefs.Save());
        prefs.SetInt("dropped", 2);
    }
    auto disk = Reopen();
    EXPECT_TRUE(disk->HasKey("kept"));
    EXPECT_FALSE(disk->HasKey("dropped"));
}

// Two stores on one file: a save writes only the keys its store changed, so it never puts back
// values it loaded earlier over what the other store saved since.
TEST_F(PrefsTest, SaveWritesOnlyChangedKeys) {
    {
        Prefs seed(File());
        seed.SetInt("a", 1);
        seed.SetInt("b", 1);
        ASSERT_TRUE(seed.Save());
    }
    Prefs first(File());
    Prefs second(File());
    second.SetInt("b", 2);
    second.SetInt("c", 2);
    ASSERT_TRUE(second.Save());
    first.SetInt("a", 3);
    first.SetInt("b", 1);  // the value it loaded: unchanged in its view, so not written
    ASSERT_TRUE(first.Save());

    auto disk = Reopen();
    EXPECT_EQ(disk->GetInt("a"), 3);
    EXPECT_EQ(disk->GetInt("b"), 2);
    EXPECT_EQ(disk->GetInt("c"), 2);
}

TEST_F(PrefsTest, DeleteKeyAndDeleteAllReachTheDiskOnSave) {
    Prefs prefs(File());
    for (const char* key : {"a", "b", "c"})
        prefs.SetInt(key, 1);
    ASSERT_TRUE(prefs.Save());

    prefs.DeleteKey("a");
    prefs.DeleteKey("never there");
    EXPECT_FALSE(prefs.HasKey("a"));
    EXPECT_EQ(prefs.GetInt("a", -7), -7);
    EXPECT_TRUE(Reopen()->HasKey("a"));
    ASSERT_TRUE(prefs.Save());
    {
        auto disk = Reopen();
        EXPECT_FALSE(disk->HasKey("a"));
        EXPECT_TRUE(disk->HasKey("b"));
        EXPECT_TRUE(disk->HasKey("c"));
    }

    // Delete-all wipes the file's keys, also those this store never loaded; later writes survive.
    {
        Prefs other(File());
        other.SetInt("written elsewhere", 1);
        ASSERT_TRUE(other.Save());
    }
    prefs.DeleteAll();
    prefs.SetInt("after", 5);
    prefs.DeleteKey("b");
    EXPECT_EQ(prefs.Count(), 1u);
    EXPECT_EQ(Reopen()->Count(), 3u);
    ASSERT_TRUE(prefs.Save());
    {
        auto disk = Reopen();
        EXPECT_EQ(disk->Count(), 1u);
        EXPECT_EQ(disk->GetInt("after"), 5);
    }

    prefs.DeleteAll();
    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ(Reopen()->Count(), 0u);
}

TEST_F(PrefsTest, ReadingAnotherKindGivesTheDefault) {
    Prefs prefs(File());
    prefs.SetInt("int", 5);
    prefs.SetFloat("float", 2.5f);
    prefs.SetString("string", "7");
    ASSERT_TRUE(prefs.Save());
    auto disk = Reopen();
    for (Prefs* p : {&prefs, disk.get()}) {
        EXPECT_EQ(p->GetFloat("int", -1.f), -1.f);
        EXPECT_EQ(p->GetString("int", "d"), "d");
        EXPECT_EQ(p->GetInt("float", -1), -1);
        EXPECT_EQ(p->GetString("float", "d"), "d");
        EXPECT_EQ(p->GetInt("string", -1), -1);
        EXPECT_EQ(p->GetFloat("string", -1.f), -1.f);
        EXPECT_EQ(p->GetInt("missing", -1), -1);
        EXPECT_TRUE(p->HasKey("int"));
    }
    // A setter of another kind replaces the value and its kind, on disk too.
    prefs.SetString("int", "now a string");
    ASSERT_TRUE(prefs.Save());
    auto after = Reopen();
    EXPECT_EQ(after->KindOf("int"), Prefs::Kind::String);
    EXPECT_EQ(after->GetInt("int", -1), -1);
    EXPECT_EQ(after->GetString("int"), "now a string");
}

// The writer is killed after one save and more writes: the file holds exactly the saved values.
TEST_F(PrefsTest, KilledBetweenSavesKeepsExactlyTheLastSave) {
    RunAndKill([&] {
        Prefs prefs(File());
        prefs.SetInt("level", 3);
        prefs.SetFloat("volume", 0.25f);
        prefs.SetString("squad", "1,2,3");
        prefs.SetInt("doomed", 1);
        if (!prefs.Save()) _exit(2);
        prefs.SetInt("level", 4);
        prefs.SetString("squad", "4,5,6");
        prefs.DeleteKey("doomed");
        prefs.SetInt("unsaved", 1);
        prefs.DeleteAll();
        prefs.SetInt("level", 99);
    });
    auto disk = Reopen();
    EXPECT_EQ(disk->Count(), 4u);
    EXPECT_EQ(disk->GetInt("level"), 3);
    EXPECT_EQ(disk->GetFloat("volume"), 0.25f);
    EXPECT_EQ(disk->GetString("squad"), "1,2,3");
    EXPECT_EQ(disk->GetInt("doomed"), 1);
    EXPECT_FALSE(disk->HasKey("unsaved"));
    EXPECT_EQ(Errors(), 0);
}

// A writer killed at arbitrary moments while it saves: every reopen finds one whole save, never a
// mix of two, and never a file it takes for damaged.
TEST_F(PrefsTest, KilledDuringSavesNeverLeavesAHalfWrittenSave) {
    constexpr int KEYS = 200;
    std::mt19937 rng(7);
    int lastGeneration = 0;
    for (int round = 0; round < 6; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            Prefs prefs(File());
            bool told = false;
            for (int generation = prefs.GetInt("generation") + 1;; ++generation) {
                for (int i = 0; i < KEYS; ++i)
                    prefs.SetInt("key" + std::to_string(i), generation);
                prefs.SetString("text", std::string(2000, char('a' + generation % 26)));
                prefs.SetInt("generation", generation);
                if (!prefs.Save()) _exit(2);
                char done = 1;
                if (!told && write(fds[1], &done, 1) != 1) _exit(4);
                told = true;
            }
        }
        close(fds[1]);
        char done = 0;
        ASSERT_EQ(read(fds[0], &done, 1), 1);  // one save finished
        close(fds[0]);
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);

        auto disk = Reopen();
        int generation = disk->GetInt("generation");
        ASSERT_GT(generation, lastGeneration) << "round " << round;
        for (int i = 0; i < KEYS; ++i)
            ASSERT_EQ(disk->GetInt("key" + std::to_string(i)), generation) << i;
        EXPECT_EQ(disk->GetString("text"), std::string(2000, char('a' + generation % 26)));
        lastGeneration = generation;
    }
    EXPECT_EQ(Errors(), 0);
}

namespace {

void Sql(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

void MakeOurStore(const std::filesystem::path& file, int keys) {
    Prefs prefs(file);
    for (int i = 0; i < keys; ++i)
        prefs.SetString("key" + std::to_string(i), std::string(200, 'v'));
    ASSERT_TRUE(prefs.Save());
}

}  // namespace

// A file that is not ours is renamed aside whole, one error names both paths, and a fresh store
// works in its place. Our own store with damaged pages also has its readable rows salvaged into
// the fresh store, with a second error saying so.
TEST_F(PrefsTest, DamagedOrForeignFileIsSetAsideAndAFreshStoreBegins) {
    struct Case {
        const char* name;
        void (*make)(const std::filesystem::path& file);
        const char* reason;
        bool salvages = false;
    };
    const std::vector<Case> cases = {
        {"random bytes",
         [](const std::filesystem::path& f) {
             std::mt19937 rng(1);
             std::string bytes(8192, '\0');
             for (char& c : bytes)
                 c = char(rng());
             WriteBytes(f, bytes);
         },
         "not a database"},
        {"a text file", [](const std::filesystem::path& f) { WriteBytes(f, "level=3\nmoney=100\n"); },
         "not a database"},
        {"another application's database",
         [](const std::filesystem::path& f) {
             Sql(f, "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1);");
         },
         "another application"},
        {"a table named prefs of another shape",
         [](const std::filesystem::path& f) {
             Sql(f, "CREATE TABLE prefs (id INTEGER PRIMARY KEY, blob BLOB);");
         },
         "another application"},
        {"our store of a newer schema",
         [](const std::filesystem::path& f) {
             MakeOurStore(f, 1);
             Sql(f, "PRAGMA user_version = 2;");
         },
         "schema version 2"},
        {"our store with a header SQLite can't use",
         [](const std::filesystem::path& f) {
             MakeOurStore(f, 3);
             std::string bytes = ReadBytes(f);
             bytes[47] = 9;  // schema format number 9 (1 to 4 exist)
             WriteBytes(f, bytes);
         },
         "unsupported file format", true},
        {"our store with damaged pages",
         [](const std::filesystem::path& f) {
             MakeOurStore(f, 200);
             std::string bytes = ReadBytes(f);
             ASSERT_GT(bytes.size(), 3 * 4096u);
             for (size_t i = 4096; i < 3 * 4096; ++i)
                 bytes[i] = char(0xA5);
             WriteBytes(f, bytes);
         },
         "damaged: ", true},
    };
    // "prefs.sqlite.corrupt-YYYYMMDD-HHMMSS"
    auto asideName = [](const std::string& name) {
        const std::string prefix = "prefs.sqlite.corrupt-";
        if (name.size() != prefix.size() + 15 || name.compare(0, prefix.size(), prefix) != 0) return false;
        for (size_t i = prefix.size(); i < name.size(); ++i)
            if (i == prefix.size() + 8 ? name[i] != '-' : !std::isdigit(static_cast<unsigned char>(name[i])))
                return false;
        return true;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir.Path());
        std::filesystem::create_directories(dir.Path());
        c.make(File());
        const std::string original = ReadBytes(File());
        log->Clear();

        auto prefs = Reopen();
        EXPECT_TRUE(prefs->IsPersistent());
        const size_t salvaged = prefs->Count();
        if (c.salvages) {
            // Here no row reads (the table's root page, or the schema, is gone);
            // ADamagedStoreHasItsReadableRowsSalvaged damages a leaf.
            EXPECT_EQ(salvaged, 0u);
            ASSERT_EQ(Errors(), 2);
            EXPECT_EQ(log->Records().back().text,
                      "Prefs: no row of the damaged store could be read; every stored value is lost");
        } else {
            EXPECT_EQ(salvaged, 0u);
            ASSERT_EQ(Errors(), 1);
        }
        const std::string& error = log->Records().front().text;
        EXPECT_NE(error.find(File().string()), std::string::npos) << error;
        EXPECT_NE(error.find("moved it to"), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;

        std::vector<std::filesystem::path> aside;
        for (auto& entry : std::filesystem::directory_iterator(dir.Path())) {
            std::string name = entry.path().filename().string();
            if (asideName(name)) aside.push_back(entry.path());
        }
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadBytes(aside[0]), original);
        EXPECT_NE(error.find(aside[0].string()), std::string::npos) << error;

        prefs->SetInt("fresh", 1);
        ASSERT_TRUE(prefs->Save());
        prefs.reset();
        auto disk = Reopen();
        EXPECT_EQ(disk->GetInt("fresh"), 1);
        EXPECT_EQ(disk->Count(), salvaged + 1);
        EXPECT_EQ(Errors(), c.salvages ? 2 : 1);
    }
}

// Every row of a damaged store that still reads reaches the fresh store on disk with its value,
// and the report names the key range that was lost; nothing outside that range is missing.
TEST_F(PrefsTest, ADamagedStoreHasItsReadableRowsSalvaged) {
    {
        Prefs prefs(File());
        for (int i = 0; i < 300; ++i) {
            char key[16];
            std::snprintf(key, sizeof key, "key%03d", i);
            prefs.SetString(key, std::string(150, char('a' + i % 26)));
        }
        prefs.SetInt("Money", 1234);
        prefs.SetFloat("Volume", 0.5f);
        ASSERT_TRUE(prefs.Save());
    }
    std::string bytes = ReadBytes(File());
    ASSERT_GT(bytes.size(), 8 * 4096u);
    for (size_t i = 5 * 4096 + 100; i < 6 * 4096; ++i)  // one leaf page in the middle
        bytes[i] = char(0x5A);
    WriteBytes(File(), bytes);

    { Prefs damaged(File()); }
    ASSERT_EQ(Errors(), 2);
    const std::string report = log->Records().back().text;
    // "…; lost: the rows after "key123" and before "key140", which could not be read" (either
    // bound is left out when the damage reaches that end)
    auto quoted = [&](const char* after) {
        size_t at = report.find(after);
        if (at == std::string::npos) return std::string();
        at += std::strlen(after);
        return report.substr(at, report.find('"', at) - at);
    };
    std::string from = quoted("after \""), to = quoted("before \"");
    ASSERT_TRUE(!from.empty() || !to.empty()) << report;
    EXPECT_NE(report.find(", which could not be read"), std::string::npos) << report;

    auto disk = Reopen();
    EXPECT_EQ(Errors(), 2);  // the fresh store is sound
    EXPECT_EQ(disk->GetInt("Money"), 1234);
    EXPECT_FLOAT_EQ(disk->GetFloat("Volume"), 0.5f);
    int lost = 0;
    for (int i = 0; i < 300; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "key%03d", i);
        if (disk->HasKey(key)) {
            EXPECT_EQ(disk->GetString(key), std::string(150, char('a' + i % 26))) << key;
        } else {
            ++lost;
            EXPECT_GT(std::string(key), from) << key << " was lost outside the reported range";
            if (!to.empty()) {
                EXPECT_LT(std::string(key), to) << key << " was lost outside the reported range";
            }
        }
    }
    EXPECT_GT(lost, 0);
    EXPECT_NE(report.find("salvaged " + std::to_string(disk->Count()) + " value(s)"), std::string::npos)
        << report;
}

TEST_F(PrefsTest, ASecondBadFileInTheSameSecondDoesNotReplaceTheFirst) {
    WriteBytes(File(), "first bad file, long enough to not be taken for anything else at all.");
    { Prefs prefs(File()); }
    WriteBytes(File(), "second bad file, long enough to not be taken for anything else at all");
    { Prefs prefs(File()); }
    std::vector<std::string> contents;
    for (auto& entry : std::filesystem::directory_iterator(dir.Path()))
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos)
            contents.push_back(ReadBytes(entry.path()));
    ASSERT_EQ(contents.size(), 2u);
    EXPECT_NE(contents[0], contents[1]);
    EXPECT_EQ(Errors(), 2);
}

// A store truncated to nothing starts fresh, and says that what it held is lost.
TEST_F(PrefsTest, EmptyFileIsAFreshStoreWithOneError) {
    WriteBytes(File(), "");
    Prefs prefs(File());
    EXPECT_TRUE(prefs.IsPersistent());
    ASSERT_EQ(Errors(), 1);
    EXPECT_EQ(log->Records()[0].text,
              "Prefs: '" + File().string() +
                  "' is empty (0 bytes): whatever it stored is lost; a fresh store begins");
    prefs.SetInt("a", 1);
    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ(Reopen()->GetInt("a"), 1);
    EXPECT_EQ(Errors(), 1);
}

// A file that can't be opened is not damaged: it is left where it is, and the store works in memory.
TEST_F(PrefsTest, UnopenableFileIsLeftAloneAndTheStoreWorksInMemory) {
    std::filesystem::create_directories(File());  // a folder where the file should be
    Prefs prefs(File());
    EXPECT_FALSE(prefs.IsPersistent());
    EXPECT_EQ(Errors(), 1);
    EXPECT_TRUE(std::filesystem::is_directory(File()));
    prefs.SetInt("a", 1);
    EXPECT_TRUE(prefs.Save());
    EXPECT_EQ(prefs.GetInt("a"), 1);
    EXPECT_EQ(Errors(), 1);
}

TEST_F(PrefsTest, MissingFolderIsCreated) {
    std::filesystem::path file = dir / "nested" / "deeper" / "prefs.sqlite";
    Prefs prefs(file);
    prefs.SetInt("a", 1);
    ASSERT_TRUE(prefs.Save());
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(Errors(), 0);
}

// While another process holds the write lock a save fails; the changes are kept and written by the
// next save instead of being lost.
TEST_F(PrefsTest, FailedSaveKeepsTheChangesForTheNextSave) {
    Prefs prefs(File());
    prefs.SetInt("a", 1);
    ASSERT_TRUE(prefs.Save());

    sqlite3* locker = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &locker), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(locker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    prefs.SetInt("a", 2);
    prefs.DeleteAll();
    prefs.SetInt("b", 3);
    EXPECT_FALSE(prefs.Save());
    EXPECT_EQ(Errors(), 1);
    EXPECT_TRUE(prefs.HasUnsavedChanges());
    EXPECT_EQ(prefs.GetInt("b"), 3);
    sqlite3_exec(locker, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(locker);

    EXPECT_TRUE(prefs.Save());
    auto disk = Reopen();
    EXPECT_FALSE(disk->HasKey("a"));
    EXPECT_EQ(disk->GetInt("b"), 3);
}

namespace StorageTests {

// Writes to the application's store from its destroy handler, as a manager does on the way out.
class WritesOnDestroy : public Engine::Component {
    ENGINE_OBJECT(WritesOnDestroy, Engine::Component)
protected:
    void OnDestroy() override { Prefs::Main().SetString("written on destroy", GetGameObject().GetName()); }
};
ENGINE_REGISTER(WritesOnDestroy, t) {}

}  // namespace StorageTests

// The application's store lives in its data folder and is saved when the application shuts down,
// after the destroy handlers have written.
TEST_F(PrefsTest, MainStoreIsSavedWhenTheApplicationShutsDown) {
    {
        Engine::ApplicationSettings settings;
        settings.dataDir = dir / "data";
        Engine::Application app(settings);
        Prefs& main = Prefs::Main();
        EXPECT_EQ(&main, &Prefs::Main());
        EXPECT_EQ(main.Path(), dir / "data" / Prefs::DEFAULT_FILE_NAME);
        main.SetInt("level", 7);
        Engine::GameObject::Create("Manager")->AddComponent<StorageTests::WritesOnDestroy>();
        app.Step(1 / 60.f);
        EXPECT_FALSE(Prefs(main.Path()).HasKey("level"));  // not saved yet
    }
    Prefs disk(dir / "data" / Prefs::DEFAULT_FILE_NAME);
    EXPECT_EQ(disk.GetInt("level"), 7);
    EXPECT_EQ(disk.GetString("written on destroy"), "Manager");

    // The next application opens its own folder's store.
    Engine::ApplicationSettings settings;
    settings.dataDir = dir / "other";
    Engine::Application app(settings);
    EXPECT_EQ(Prefs::Main().Path(), dir / "other" / Prefs::DEFAULT_FILE_NAME);
    EXPECT_FALSE(Prefs::Main().HasKey("level"));
    EXPECT_EQ(Errors(), 0);
}

TEST_F(PrefsTest, MainStoreWithoutADataFolderLivesInMemory) {
    Engine::Application app;
    Prefs& main = Prefs::Main();
    EXPECT_FALSE(main.IsPersistent());
    EXPECT_EQ(log->Count(LogLevel::Warning, "in memory only"), 1);
    main.SetInt("a", 1);
    EXPECT_TRUE(main.Save());
    EXPECT_EQ(main.GetInt("a"), 1);
    Prefs::CloseMain();
}
