/*
 * Writes RGBA pixels to PNG files, reads them back and registers the loader that turns .png assets
 * into textures. Pixel buffers hold the bottom row first while PNG stores the top row first, so
 * Write and Read both flip the rows and a picture keeps its orientation through a round trip.
 * Write encodes in memory, then hands the bytes to WriteWhole; failures come back as false with a
 * message in error.
 */
#include "engine/render/PngFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

#include "engine/assets/AssetDatabase.h"
#include "engine/render/Texture.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace Engine {

namespace {
// Writes `data` next to `file` and renames it into place only once every byte, the flush and the
// close succeeded: a full disk leaves no truncated picture behind, and whatever was there stays.
bool WriteWhole(const std::filesystem::path& file, const unsigned char* data, size_t size,
                std::string& error) {
    std::filesystem::path temp = file;
    // Staying in the same directory keeps the rename within one filesystem.
    temp += ".part";
    std::FILE* out = std::fopen(temp.c_str(), "wb");
    if (!out) {
        error = "can't write " + file.string() + " (" + std::strerror(errno) + ")";
        return false;
    }
    errno = 0;
    int failure = 0;
    // A failed call may leave errno at 0, so EIO stands in, as a failure of 0 would read as
    // success. The first error is the one reported, and fclose runs regardless so the handle is
    // released.
    if (std::fwrite(data, 1, size, out) != size) failure = errno ? errno : EIO;
    if (std::fflush(out) != 0 && !failure) failure = errno ? errno : EIO;
    if (std::fclose(out) != 0 && !failure) failure = errno ? errno : EIO;
    if (failure) {
        error = "can't write " + file.string() + " (" + std::strerror(failure) + ")";
        std::error_code ec;
        std::filesystem::remove(temp, ec);
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        error = "can't write " + file.string() + " (" + ec.message() + ")";
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}
}  // namespace

bool PngFile::Write(const std::filesystem::path& file, int width, int height, const uint8_t* rgba,
                    std::string& error) {
    if (width <= 0 || height <= 0 || !rgba) {
        error = "no picture to write";
        return false;
    }
    std::error_code ec;
    // An error here is not checked: if the directory is missing, fopen in WriteWhole fails and
    // reports it.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // PNG rows go from the top down.
    const int stride = width * 4;
    std::vector<uint8_t> flipped(size_t(stride) * size_t(height));
    for (int y = 0; y < height; ++y)
        std::memcpy(&flipped[size_t(y) * size_t(stride)], rgba + size_t(height - 1 - y) * size_t(stride),
                    size_t(stride));
    int bytes = 0;
    unsigned char* png = stbi_write_png_to_mem(flipped.data(), stride, width, height, 4, &bytes);
    if (!png) {
        error = "can't encode a " + std::to_string(width) + "x" + std::to_string(height) + " picture";
        return false;
    }
    bool ok = WriteWhole(file, png, size_t(bytes), error);
    // The encoder allocated this buffer, so stb's own macro frees it, whether or not the write
    // succeeded.
    STBIW_FREE(png);
    return ok;
}

bool PngFile::Read(const std::filesystem::path& file, int& width, int& height, std::vector<uint8_t>& rgba,
                   std::string& error) {
    int channels = 0;
    // The flag is stb state that outlasts the call, so it is set before each load.
    stbi_set_flip_vertically_on_load(1);
    stbi_uc* data = stbi_load(file.c_str(), &width, &height, &channels, 4);
    if (!data) {
        error = file.string() + ": not a readable PNG (" + stbi_failure_reason() + ")";
        return false;
    }
    // The last argument of stbi_load asks for four channels, so a pixel takes 4 bytes whatever
    // count the file itself reports in channels.
    rgba.assign(data, data + size_t(width) * size_t(height) * 4);
    stbi_image_free(data);
    return true;
}

namespace {
// The constant exists for its initialiser, which registers the loader during static
// initialisation.
[[maybe_unused]] const bool g_pngLoader = [] {
    AssetDatabase::RegisterLoader(".png", [](const std::filesystem::path& file, std::string& error) {
        int w = 0, h = 0;
        std::vector<uint8_t> pixels;
        // Read has already filled error, and the null pointer tells the caller that loading
        // failed.
        if (!PngFile::Read(file, w, h, pixels, error)) return std::unique_ptr<Object>();
        auto texture = std::make_unique<Texture>(w, h);
        std::memcpy(texture->Pixels(), pixels.data(), pixels.size());
        texture->MarkChanged();
        texture->SetName(file.stem().string());
        return std::unique_ptr<Object>(std::move(texture));
    });
    return true;
}();
}  // namespace

}  // namespace Engine
