#pragma once
// libcurl, opened at run time. Linked as usual it and the thirty-odd libraries it needs (TLS,
// HTTP/2, LDAP, Kerberos...) would load, and take ~8 ms and ~8 MiB, before the first frame of
// every run, for requests the game makes only later. It loads once, on a thread of its own, and
// stays loaded: curl keeps process-wide state.
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace Engine::detail {

struct CurlApi;  // the functions the client calls, see CurlApi.h

class CurlLibrary {
public:
    explicit CurlLibrary(std::string file);  // a file name for the loader's search, or a path
    ~CurlLibrary();                          // waits for a load in progress
    CurlLibrary(const CurlLibrary&) = delete;
    CurlLibrary& operator=(const CurlLibrary&) = delete;
    static CurlLibrary& Process();  // libcurl.so.4, shared by every client of the process

    void StartLoading();  // in the background; only the first call does anything
    bool Started() const;
    // Waits for the load, starting it if need be; nullptr when it failed (see Error()).
    const CurlApi* Wait();
    const std::string& Error() const { return error_; }  // after a failed Wait()

private:
    void Load();
    std::string file_;
    std::once_flag started_, joined_;
    std::thread loader_;
    bool startedFlag_ = false;      // written before the thread starts, on the caller's thread
    std::unique_ptr<CurlApi> api_;  // set once loaded and started
    std::string error_;
};

}  // namespace Engine::detail
