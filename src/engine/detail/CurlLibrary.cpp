/*
 * Opens libcurl with dlopen and collects its functions in a table of typed pointers. Load() runs
 * Open() once, and threads arriving meanwhile wait for it to finish. Open() fills a local table,
 * starts curl and publishes the table in api_ as its last step, so a null api_ after Load() means
 * that a step failed and error_ says which.
 */
#include "engine/detail/CurlLibrary.h"

#include <dlfcn.h>

#include <utility>

#include "engine/detail/CurlApi.h"

namespace Engine::detail {
namespace {

template <class F>
void Bind(void* library, const char* name, F& slot, std::string& missing) {
    slot = reinterpret_cast<F>(dlsym(library, name));
    if (!slot && missing.empty()) missing = name;
}

}  // namespace

CurlLibrary::CurlLibrary(std::string file) : file_(std::move(file)) {}

// Defaulted here, where CurlApi is a complete type, because the unique_ptr needs that to delete
// it.
CurlLibrary::~CurlLibrary() = default;

CurlLibrary& CurlLibrary::Process() {
    static CurlLibrary library("libcurl.so.4");
    return library;
}

const CurlApi* CurlLibrary::Load() {
    std::call_once(once_, [this] {
        Open();
        tried_ = true;
    });
    return api_.get();
}

void CurlLibrary::Open() {
    // RTLD_NOW resolves the functions curl needs right away, so a gap fails here and not in the
    // middle of a request; RTLD_LOCAL keeps its symbols out of later libraries' lookups.
    void* library = dlopen(file_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        error_ = "cannot load " + file_ + ": " + (why ? why : "unknown reason");
        return;
    }
    CurlApi loaded{};
    std::string missing;
    Bind(library, "curl_global_init", loaded.globalInit, missing);
    Bind(library, "curl_easy_init", loaded.easyInit, missing);
    Bind(library, "curl_easy_setopt", loaded.easySetopt, missing);
    Bind(library, "curl_easy_getinfo", loaded.easyGetinfo, missing);
    Bind(library, "curl_easy_cleanup", loaded.easyCleanup, missing);
    Bind(library, "curl_easy_strerror", loaded.easyStrerror, missing);
    Bind(library, "curl_multi_init", loaded.multiInit, missing);
    Bind(library, "curl_multi_cleanup", loaded.multiCleanup, missing);
    Bind(library, "curl_multi_add_handle", loaded.multiAddHandle, missing);
    Bind(library, "curl_multi_remove_handle", loaded.multiRemoveHandle, missing);
    Bind(library, "curl_multi_perform", loaded.multiPerform, missing);
    Bind(library, "curl_multi_info_read", loaded.multiInfoRead, missing);
    Bind(library, "curl_multi_strerror", loaded.multiStrerror, missing);
    if (!missing.empty()) {
        error_ = file_ + " has no " + missing;
        return;
    }
    if (const CURLcode code = loaded.globalInit(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
        error_ = "cannot start " + file_ + ": " + loaded.easyStrerror(code);
        return;
    }
    api_ = std::make_unique<CurlApi>(loaded);
}

}  // namespace Engine::detail
