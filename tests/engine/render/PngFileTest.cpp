#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "engine/render/PngFile.h"

namespace {

namespace fs = std::filesystem;

// A disk that fills up mid-write: the file size limit makes every write past it fail (EFBIG), the
// way a full disk fails them (ENOSPC).
class SmallDisk {
public:
    explicit SmallDisk(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &_old);
        _oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = _old;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~SmallDisk() {
        setrlimit(RLIMIT_FSIZE, &_old);
        std::signal(SIGXFSZ, _oldHandler);
    }

private:
    rlimit _old{};
    void (*_oldHandler)(int) = nullptr;
};

TEST(PngFile, AWriteThatRunsOutOfSpaceFailsAndLeavesTheOldFile) {
    fs::path dir = fs::temp_directory_path() / ("tarnwick-png-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path file = dir / "shot.png";
    { std::ofstream(file) << "the previous picture"; }
    // Noise does not compress, so the picture is far larger than the limit.
    const int w = 256, h = 256;
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    std::mt19937 random(7);
    for (auto& b : rgba)
        b = uint8_t(random());
    std::string error;
    bool written;
    {
        SmallDisk disk(4096);
        written = Engine::PngFile::Write(file, w, h, rgba.data(), error);
    }
    EXPECT_FALSE(written);
    EXPECT_NE(error.find("can't write " + file.string()), std::string::npos) << error;
    EXPECT_NE(error.find("File too large"), std::string::npos) << error;
    std::ifstream in(file);
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "the previous picture");
    EXPECT_FALSE(fs::exists(dir / "shot.png.part"));

    // With room, the same picture is written whole and reads back.
    error.clear();
    ASSERT_TRUE(Engine::PngFile::Write(file, w, h, rgba.data(), error)) << error;
    int rw = 0, rh = 0;
    std::vector<uint8_t> back;
    ASSERT_TRUE(Engine::PngFile::Read(file, rw, rh, back, error)) << error;
    EXPECT_EQ(back, rgba);
    fs::remove_all(dir);
}

}  // namespace
