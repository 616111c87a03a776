#pragma once
// HTTP GET on libcurl's multi interface. Requests run inside curl; the frame loop polls, and
// completions run on the main thread from that poll. TLS verification stays on. libcurl itself
// is loaded at run time, in the background, from the second poll after the first request (see
// Http.cpp); until then requests wait, and without it they complete with a connection error.
#include <cstdint>
#include <functional>
#include <string>

namespace Engine {
namespace detail {
class CurlLibrary;
}

enum class EHttpResult : uint8_t {
    Success,          // 2xx
    ConnectionError,  // no answer: refused, unresolvable, timed out, TLS failure
    ProtocolError,    // the server answered with an error status
};

struct HttpResponse {
    EHttpResult result = EHttpResult::ConnectionError;
    long status = 0;  // 0 when no answer came
    std::string error;  // empty on success, e.g. "HTTP/1.1 404 Not Found" or curl's message
    std::string body;
    std::string url;
};

class HttpClient {
public:
    using Completion = std::function<void(const HttpResponse&)>;
    HttpClient();  // on the process's libcurl
    explicit HttpClient(detail::CurlLibrary& library);
    ~HttpClient();  // abandons running requests without calling their completions
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a GET; never blocks. `timeoutSeconds` bounds the whole request (0: no limit).
    void Get(const std::string& url, int timeoutSeconds, Completion done);
    // Advances transfers without waiting and runs the completions of finished ones.
    void Poll();
    int Running() const;  // requests still in flight

private:
    struct Impl;
    Impl* impl_;
};

}  // namespace Engine
