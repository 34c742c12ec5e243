#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "engine/core/LogSink.h"

namespace Engine {

// Appends records to a text file (the data folder's log), one line each: local time with
// milliseconds, level, frame, the text with its rich-text tags rendered away, and the context's
// name. Each record is flushed, so a crash keeps everything written before it. A file that cannot
// be opened is reported once on stderr.
//
// The log is rotated so it never grows without limit: once the file holds `maxBytes` (checked
// when it is opened and before each record), "name.log" becomes "name.log.1", "name.log.1"
// becomes "name.log.2" and so on; the oldest beyond `keptFiles` is deleted. At most
// (keptFiles + 1) × maxBytes (plus one record) are kept on disk.
class FileLogSink final : public LogSink {
public:
    static constexpr std::uintmax_t DEFAULT_MAX_BYTES = 1u << 20;
    static constexpr int DEFAULT_KEPT_FILES = 3;

    explicit FileLogSink(const std::filesystem::path& path, std::uintmax_t maxBytes = DEFAULT_MAX_BYTES,
                         int keptFiles = DEFAULT_KEPT_FILES);
    ~FileLogSink() override;
    FileLogSink(const FileLogSink&) = delete;
    FileLogSink& operator=(const FileLogSink&) = delete;

    void Write(const LogRecord& record) override;
    bool IsOpen() const { return _file != nullptr; }
    // "name.log.N", the N-th older file of `path` (N ≥ 1).
    static std::filesystem::path RotatedPath(const std::filesystem::path& path, int n);

private:
    void Open();
    void Rotate();

    std::filesystem::path _path;
    std::uintmax_t _maxBytes;
    int _keptFiles;
    std::FILE* _file = nullptr;
    std::uintmax_t _size = 0;
    bool _reported = false;
};

}  // namespace Engine
