#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Engine {

// Appends whole lines to a file (made, with its folder, on the first append) and flushes them.
// A failure logs one error naming the file and the cause; further failures stay quiet until an
// append succeeds again.
class JsonLinesFile {
public:
    explicit JsonLinesFile(std::filesystem::path path) : _path(std::move(path)) {}
    bool Append(const std::vector<std::string>& lines);
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
    bool _failing = false;
};

}  // namespace Engine
