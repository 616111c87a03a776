#pragma once
// libcurl, opened at run time. Linked as usual it and the thirty-odd libraries it needs (TLS,
// HTTP/2, LDAP, Kerberos...) would load, taking ~8 ms and ~8 MiB, before the first frame of
// every run, for requests the game makes only later. It is opened once, on the first Load(), and
// stays open: curl keeps process-wide state.
#include <memory>
#include <mutex>
#include <string>

namespace Engine::detail {

struct CurlApi;  // the functions the client calls, see CurlApi.h

class CurlLibrary {
public:
    explicit CurlLibrary(std::string file);  // a file name for the loader's search, or a path
    ~CurlLibrary();
    CurlLibrary(const CurlLibrary&) = delete;
    CurlLibrary& operator=(const CurlLibrary&) = delete;
    static CurlLibrary& Process();  // libcurl.so.4, shared by every client of the process

    // Opens the library on the first call, on the caller's thread; nullptr when that failed
    // (see Error()), then and on every later call.
    const CurlApi* Load();
    bool Tried() const { return tried_; }  // Load() has run
    const std::string& Error() const { return error_; }

private:
    void Open();
    std::string file_;
    std::once_flag once_;
    bool tried_ = false;
    std::unique_ptr<CurlApi> api_;  // set once opened and started
    std::string error_;
};

}  // namespace Engine::detail
