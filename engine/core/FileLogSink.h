#pragma once

#include <cstdio>
#include <filesystem>

#include "engine/core/LogSink.h"

namespace Engine {

// Appends records to a text file (the data folder's log). Each record is flushed, so a crash keeps
// everything written before it. A file that cannot be opened is reported once on stderr.
class FileLogSink final : public LogSink {
public:
    explicit FileLogSink(const std::filesystem::path& path);
    ~FileLogSink() override;
    FileLogSink(const FileLogSink&) = delete;
    FileLogSink& operator=(const FileLogSink&) = delete;

    void Write(const LogRecord& record) override;
    bool IsOpen() const { return _file != nullptr; }

private:
    std::FILE* _file = nullptr;
};

}  // namespace Engine
