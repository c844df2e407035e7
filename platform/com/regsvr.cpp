// regsvr [-u] [--registry FILE] LIBRARY.so
// Registers (or with -u unregisters) an in-process server by calling its
// DllRegisterServer (DllUnregisterServer) against the given registry file,
// by default the one beside this program.

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/com/ComApi.h"
#include "platform/com/Registry.h"
#include "platform/com/ServerExports.h"

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: regsvr [-u] [--registry FILE] LIBRARY.so\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    bool unregister = false;
    std::string library;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-u") {
            unregister = true;
        } else if (arg == "--registry" && i + 1 < argc) {
            kcom::SetRegistryPath(argv[++i]);
        } else if (!arg.empty() && arg[0] != '-' && library.empty()) {
            library = arg;
        } else {
            return Usage();
        }
    }
    if (library.empty())
        return Usage();
    // A bare name would make dlopen search the library path instead of the file meant.
    if (library.find('/') == std::string::npos)
        library = "./" + library;

    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        std::fprintf(stderr, "regsvr: %s\n", why ? why : library.c_str());
        return 1;
    }
    const char* entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    auto fn = reinterpret_cast<PFN_DllRegisterServer>(dlsym(handle, entry));
    if (!fn) {
        std::fprintf(stderr, "regsvr: %s has no %s\n", library.c_str(), entry);
        dlclose(handle);
        return 1;
    }
    const HRESULT hr = fn();
    dlclose(handle);
    if (FAILED(hr)) {
        std::fprintf(stderr, "regsvr: %s failed in %s: %s\n", library.c_str(), entry,
            kcom::HResultText(hr).c_str());
        return 1;
    }
    return 0;
}
