#pragma once
// HTTP GET on libcurl's multi interface. Requests run inside curl; the frame loop polls, and
// completions run on the main thread from that poll. TLS verification stays on. libcurl itself
// is opened at run time, at the second poll after the first request (see Http.cpp); until then
// requests wait, and without the library they complete with a connection error.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

// What a server sent, as a transfer receives it: the header lines as they came (status lines of
// redirects included), the body in the chunks it arrived in, the final status and curl's outcome
// (0: the transfer completed; else its code and message).
struct HttpReply {
    std::vector<std::string> headerLines;
    std::vector<std::string> bodyChunks;
    long status = 0;
    int curlCode = 0;
    std::string curlError;
};
// The response a transfer makes of that reply, through the same steps as a real one; no network.
// For tests and fuzzing of what completions are handed.
HttpResponse ResponseFromReply(const std::string& url, const HttpReply& reply);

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
