/*
 * Appends lines to a file that is opened anew for each call, and reports success so that callers
 * can keep what wasn't written.
 */
#include "engine/platform/JsonLinesFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "engine/core/Log.h"

namespace Engine {

bool JsonLinesFile::Append(const std::vector<std::string>& lines) {
    // Nothing to write counts as success and leaves the disk and the failure streak untouched.
    if (lines.empty()) return true;
    std::error_code ec;
    if (_path.has_parent_path()) std::filesystem::create_directories(_path.parent_path(), ec);
    std::string cause;
    if (ec) {
        cause = ec.message();
    } else {
        std::ofstream out(_path, std::ios::app | std::ios::binary);
        if (out) {
            for (const auto& line : lines)
                out << line << '\n';
            // Flushing before the check lets buffered write errors show in the stream state.
            out.flush();
        }
        if (!out) cause = errno ? std::strerror(errno) : "write failed";
    }
    if (cause.empty()) {
        _failing = false;
        return true;
    }
    if (!_failing) Log::Error("Analytics: can't write " + _path.string() + ": " + cause);
    _failing = true;
    return false;
}

}  // namespace Engine
