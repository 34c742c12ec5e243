#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Engine {

// PNG pictures to and from RGBA8 pixels whose rows go from the bottom up (the way OpenGL and
// Texture keep them). Loading "*.png" assets gives a Texture (registered with the asset database).
class PngFile {
public:
    // Creates missing folders on the way to `file`; false with `error` set when any write, the
    // flush or the close fails (a full disk, no permission). The picture is written to
    // "<file>.part" and renamed into place, so a failure never leaves a truncated file.
    static bool Write(const std::filesystem::path& file, int width, int height, const uint8_t* rgba,
                      std::string& error);
    static bool Read(const std::filesystem::path& file, int& width, int& height, std::vector<uint8_t>& rgba,
                     std::string& error);
};

}  // namespace Engine
