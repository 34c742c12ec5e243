#include "engine/core/FileLogSink.h"

#include <ctime>
#include <system_error>

#include "engine/core/LogRecord.h"

namespace Engine {

FileLogSink::FileLogSink(const std::filesystem::path& path) {
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    _file = std::fopen(path.c_str(), "a");
    if (!_file) std::fprintf(stderr, "Can't open the log file %s\n", path.c_str());
}

FileLogSink::~FileLogSink() {
    if (_file) std::fclose(_file);
}

void FileLogSink::Write(const LogRecord& record) {
    if (!_file) return;
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
    std::fprintf(_file, "%s %-7s frame %d: %s", stamp, ToString(record.level), record.frame,
                 record.text.c_str());
    if (!record.contextName.empty()) std::fprintf(_file, "  (%s)", record.contextName.c_str());
    std::fputc('\n', _file);
    std::fflush(_file);
}

}  // namespace Engine
