/*
 * Lists the shared libraries loaded in the process, picks out the GL driver ones by file name and
 * reopens each so that it stays loaded.
 */
#include "engine/render/GlDriverPin.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>
#include <vector>

namespace Engine {

namespace {

// Only the part after the last slash is matched, so "/opt/libLLVM/libfoo.so" is tested as
// "libfoo.so" and rejected.
bool IsDriverLibrary(const char* path) {
    if (!path || !*path) return false;
    const char* name = std::strrchr(path, '/');
    name = name ? name + 1 : path;
    return std::strstr(name, "_dri.so") || std::strstr(name, "libgallium") ||
           std::strstr(name, "libEGL_mesa") || std::strstr(name, "libGLX_mesa") ||
           std::strstr(name, "libLLVM") || std::strstr(name, "libglapi");
}

int Collect(dl_phdr_info* info, size_t, void* data) {
    if (IsDriverLibrary(info->dlpi_name))
        static_cast<std::vector<std::string>*>(data)->emplace_back(info->dlpi_name);
    // Zero keeps dl_iterate_phdr going; any other value would end the walk.
    return 0;
}

}  // namespace

void GlDriverPin::PinLoadedDrivers() {
    std::vector<std::string> libraries;
    dl_iterate_phdr(&Collect, &libraries);
    // RTLD_NOLOAD takes an extra reference to an already loaded library; RTLD_NODELETE keeps it.
    for (const std::string& path : libraries)
        (void)dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace Engine
