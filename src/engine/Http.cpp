#include "engine/Http.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <curl/curl.h>

#include "engine/Guard.h"

namespace Engine {
namespace {

// A reply larger than this is cut off: an analytics endpoint never needs more, and a hostile
// peer must not be able to fill the phone's memory.
constexpr size_t kMaxBodyBytes = 8u << 20;
constexpr long kMaxRedirects = 5;

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
    CURL* easy = nullptr;
    HttpClient::Completion done;
    HttpResponse response;
    std::string statusLine;  // of the last reply, after any redirect
    bool bodyTooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (t.response.body.size() + bytes > kMaxBodyBytes) {
        t.bodyTooLarge = true;
        return 0;  // makes curl stop the transfer with a write error
    }
    t.response.body.append(data, bytes);
    return bytes;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    std::string_view line(data, bytes);
    if (line.starts_with("HTTP/")) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
            line.remove_suffix(1);
        t.statusLine.assign(line);
    }
    return bytes;
}

void Configure(CURL* easy, Transfer& t, int timeoutSeconds) {
    curl_easy_setopt(easy, CURLOPT_URL, t.response.url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
    // Signals would reach the game's threads; the resolver's timeout works without them.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    if (timeoutSeconds > 0) {
        curl_easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(timeoutSeconds));
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(timeoutSeconds));
    }
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
}

void Settle(Transfer& t, CURLcode code, long status) {
    HttpResponse& r = t.response;
    r.status = status;
    if (code != CURLE_OK) {
        r.result = EHttpResult::ConnectionError;
        if (t.bodyTooLarge)
            r.error = "reply larger than " + std::to_string(kMaxBodyBytes) + " bytes";
        else
            r.error = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code);
    } else if (status >= 200 && status < 300) {
        r.result = EHttpResult::Success;
        r.error.clear();
    } else {
        r.result = EHttpResult::ProtocolError;
        r.error = t.statusLine.empty() ? "HTTP " + std::to_string(status) : t.statusLine;
    }
}

void Finish(Transfer& t, CURLcode code) {
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    Settle(t, code, status);
}

}  // namespace

HttpResponse ResponseFromReply(const std::string& url, const HttpReply& reply) {
    Transfer t;
    t.response.url = url;
    auto code = static_cast<CURLcode>(reply.curlCode);
    for (const std::string& line : reply.headerLines)
        OnHeader(const_cast<char*>(line.data()), 1, line.size(), &t);
    for (const std::string& chunk : reply.bodyChunks)
        if (code == CURLE_OK && OnBody(const_cast<char*>(chunk.data()), 1, chunk.size(), &t) != chunk.size())
            code = CURLE_WRITE_ERROR;
    Settle(t, code, reply.status);
    return std::move(t.response);
}

struct HttpClient::Impl {
    CURLM* multi = nullptr;
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> running;
    // Completions waiting for the next Poll: finished ones, and requests that could not start.
    std::vector<std::unique_ptr<Transfer>> finished;
    std::vector<std::unique_ptr<Transfer>> batch;
    bool delivering = false;

    void Release(Transfer& t) {
        if (!t.easy) return;
        curl_multi_remove_handle(multi, t.easy);
        curl_easy_cleanup(t.easy);
        t.easy = nullptr;
    }
};

HttpClient::HttpClient() : impl_(new Impl) {
    InitCurlOnce();
    impl_->multi = curl_multi_init();
}

HttpClient::~HttpClient() {
    for (auto& [easy, t] : impl_->running) impl_->Release(*t);
    curl_multi_cleanup(impl_->multi);
    delete impl_;
}

void HttpClient::Get(const std::string& url, int timeoutSeconds, Completion done) {
    auto t = std::make_unique<Transfer>();
    t->done = std::move(done);
    t->response.url = url;
    CURL* easy = impl_->multi ? curl_easy_init() : nullptr;
    if (!easy) {
        t->response.error = "cannot start a request (out of memory)";
        impl_->finished.push_back(std::move(t));
        return;
    }
    t->easy = easy;
    Configure(easy, *t, timeoutSeconds);
    if (const CURLMcode mc = curl_multi_add_handle(impl_->multi, easy); mc != CURLM_OK) {
        curl_easy_cleanup(easy);
        t->easy = nullptr;
        t->response.error = curl_multi_strerror(mc);
        impl_->finished.push_back(std::move(t));
        return;
    }
    impl_->running.emplace(easy, std::move(t));
}

void HttpClient::Poll() {
    Impl& d = *impl_;
    if (!d.running.empty()) {
        int stillRunning = 0;
        curl_multi_perform(d.multi, &stillRunning);
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(d.multi, &queued)) {
            if (msg->msg != CURLMSG_DONE) continue;
            auto it = d.running.find(msg->easy_handle);
            if (it == d.running.end()) continue;
            std::unique_ptr<Transfer> t = std::move(it->second);
            d.running.erase(it);
            Finish(*t, msg->data.result);
            d.Release(*t);
            d.finished.push_back(std::move(t));
        }
    }
    if (d.finished.empty() || d.delivering) return;

    // A completion may start new requests or even poll; what finishes then waits for the next Poll.
    d.delivering = true;
    d.batch.swap(d.finished);
    for (auto& t : d.batch) {
        if (!t->done) continue;
        Guard::RunAbout("an HTTP completion", t->response.url.c_str(), [&] { t->done(t->response); });
    }
    d.batch.clear();
    if (d.finished.empty()) d.finished.swap(d.batch);  // keeps the capacity: no allocation per frame
    d.delivering = false;
}

int HttpClient::Running() const {
    return static_cast<int>(impl_->running.size());
}

}  // namespace Engine
