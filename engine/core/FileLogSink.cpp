/*
 * Appends each record as one line and tracks the file's length, so the write that finds it full
 * first shifts the chain of older files. The constructor and Rotate both reach the file through
 * Open, which sets _file and _size together. A null _file means closed, and Write then drops the
 * record.
 */
#include "engine/core/FileLogSink.h"

#include <chrono>
#include <ctime>
#include <string>
#include <system_error>

#include "engine/core/LogRecord.h"
#include "engine/core/RichText.h"

namespace Engine {

// A limit of 0 becomes 1, so an empty file never counts as full. A negative keptFiles becomes 0,
// which makes Rotate delete the full log.
FileLogSink::FileLogSink(const std::filesystem::path& path, std::uintmax_t maxBytes, int keptFiles)
    : _path(path), _maxBytes(maxBytes > 0 ? maxBytes : 1), _keptFiles(keptFiles > 0 ? keptFiles : 0) {
    std::error_code ec;
    if (_path.has_parent_path()) std::filesystem::create_directories(_path.parent_path(), ec);
    Open();
    if (_file && _size >= _maxBytes) Rotate();
}

FileLogSink::~FileLogSink() {
    if (_file) std::fclose(_file);
}

std::filesystem::path FileLogSink::RotatedPath(const std::filesystem::path& path, int n) {
    std::filesystem::path p = path;
    p += "." + std::to_string(n);
    return p;
}

void FileLogSink::Open() {
    _file = std::fopen(_path.c_str(), "a");
    if (!_file) {
        if (!_reported) std::fprintf(stderr, "Can't open the log file %s\n", _path.c_str());
        _reported = true;
        _size = 0;
        return;
    }
    // Append mode keeps earlier content, so counting starts from the real length. If a rename
    // failed in Rotate, the old length is found again and the next record retries.
    std::error_code ec;
    _size = std::filesystem::file_size(_path, ec);
    if (ec) _size = 0;
}

void FileLogSink::Rotate() {
    if (_file) std::fclose(_file);
    _file = nullptr;
    std::error_code ec;
    if (_keptFiles == 0) {
        std::filesystem::remove(_path, ec);
    } else {
        std::filesystem::remove(RotatedPath(_path, _keptFiles), ec);
        // Runs from the oldest down so that no rename lands on a file still needed: with 3 kept
        // files, .2 becomes .3, then .1 becomes .2. A missing number only sets ec.
        for (int n = _keptFiles - 1; n >= 1; --n)
            std::filesystem::rename(RotatedPath(_path, n), RotatedPath(_path, n + 1), ec);
        std::filesystem::rename(_path, RotatedPath(_path, 1), ec);
    }
    Open();
}

void FileLogSink::Write(const LogRecord& record) {
    if (!_file) return;
    // Checked before writing, so a record is never split between two files.
    if (_size >= _maxBytes) {
        Rotate();
        if (!_file) return;
    }
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const int millis =
        int(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    const std::string text = RichText::ToPlain(record.text);
    std::fprintf(_file, "%s.%03d %-7s frame %d: %s", stamp, millis, ToString(record.level), record.frame,
                 text.c_str());
    if (!record.contextName.empty()) std::fprintf(_file, "  (%s)", record.contextName.c_str());
    std::fputc('\n', _file);
    std::fflush(_file);
    // Appending keeps the position at the end of the file.
    if (long end = std::ftell(_file); end >= 0) _size = std::uintmax_t(end);
}

}  // namespace Engine
