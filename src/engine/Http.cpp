#include "engine/Http.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/detail/CurlApi.h"
#include "engine/detail/CurlLibrary.h"
#include "engine/detail/HttpCompletions.h"

namespace Engine {
namespace {

// A reply larger than this is cut off: an analytics endpoint never needs more, and a hostile
// peer must not be able to fill the phone's memory.
constexpr size_t kMaxBodyBytes = 8u << 20;
constexpr long kMaxRedirects = 5;

struct Transfer {
    CURL* easy = nullptr;
    HttpClient::Completion done;
    HttpResponse response;
    int timeoutSeconds = 0;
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

void Configure(const detail::CurlApi& curl, CURL* easy, Transfer& t) {
    auto set = curl.easySetopt;
    set(easy, CURLOPT_URL, t.response.url.c_str());
    set(easy, CURLOPT_HTTPGET, 1L);
    set(easy, CURLOPT_ERRORBUFFER, t.errorBuffer);
    set(easy, CURLOPT_WRITEFUNCTION, &OnBody);
    set(easy, CURLOPT_WRITEDATA, &t);
    set(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
    set(easy, CURLOPT_HEADERDATA, &t);
    // Signals would reach the game's threads; the resolver's timeout works without them.
    set(easy, CURLOPT_NOSIGNAL, 1L);
    if (t.timeoutSeconds > 0) {
        set(easy, CURLOPT_TIMEOUT, static_cast<long>(t.timeoutSeconds));
        set(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(t.timeoutSeconds));
    }
    set(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    set(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(easy, CURLOPT_FOLLOWLOCATION, 1L);
    set(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    set(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    set(easy, CURLOPT_SSL_VERIFYHOST, 2L);
}

void Settle(Transfer& t, CURLcode code, long status, std::string_view curlMessage) {
    HttpResponse& r = t.response;
    r.status = status;
    if (code != CURLE_OK) {
        r.result = EHttpResult::ConnectionError;
        if (t.bodyTooLarge)
            r.error = "reply larger than " + std::to_string(kMaxBodyBytes) + " bytes";
        else
            r.error = t.errorBuffer[0]      ? std::string(t.errorBuffer)
                      : curlMessage.empty() ? "transfer failed (curl code " + std::to_string(code) + ")"
                                            : std::string(curlMessage);
    } else if (status >= 200 && status < 300) {
        r.result = EHttpResult::Success;
        r.error.clear();
    } else {
        r.result = EHttpResult::ProtocolError;
        r.error = t.statusLine.empty() ? "HTTP " + std::to_string(status) : t.statusLine;
    }
}

void Finish(const detail::CurlApi& curl, Transfer& t, CURLcode code) {
    long status = 0;
    curl.easyGetinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    const char* message = code == CURLE_OK ? nullptr : curl.easyStrerror(code);
    Settle(t, code, status, message ? message : "");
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
    Settle(t, code, reply.status, reply.curlError);
    return std::move(t.response);
}

struct HttpClient::Impl {
    detail::CurlLibrary& library;
    const detail::CurlApi* curl = nullptr;  // once the library is loaded
    CURLM* multi = nullptr;
    // Asked for before the library was there; they start at the poll that has it.
    std::vector<std::unique_ptr<Transfer>> waiting;
    int pollsWaited = 0;
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> running;
    // Completions waiting for the next Poll: finished ones, and requests that could not start.
    detail::HttpCompletions<Transfer> finished;

    explicit Impl(detail::CurlLibrary& lib) : library(lib) {}
    bool HaveLibrary();
    void Start(std::unique_ptr<Transfer> t);
    void Release(Transfer& t) {
        if (!t.easy) return;
        curl->multiRemoveHandle(multi, t.easy);
        curl->easyCleanup(t.easy);
        t.easy = nullptr;
    }
};

// The frame that makes the first request is often the game's very first, and opening the
// library takes about half a frame. So the request waits one poll: a run that ends after its
// first frame never opens the library at all, and the game's first frame is not held up by it.
// The next poll opens it (its failure completes the waiting requests with the reason); once it
// is open, a request starts at once.
bool HttpClient::Impl::HaveLibrary() {
    if (curl) return true;
    if (!library.Tried() && pollsWaited++ == 0) return false;
    curl = library.Load();
    if (curl) multi = curl->multiInit();
    return true;
}

void HttpClient::Impl::Start(std::unique_ptr<Transfer> t) {
    CURL* easy = curl && multi ? curl->easyInit() : nullptr;
    if (!easy) {
        if (!curl)
            t->response.error = library.Error();
        else
            t->response.error = "cannot start a request (out of memory)";
        finished.Add(std::move(t));
        return;
    }
    t->easy = easy;
    Configure(*curl, easy, *t);
    if (const CURLMcode mc = curl->multiAddHandle(multi, easy); mc != CURLM_OK) {
        curl->easyCleanup(easy);
        t->easy = nullptr;
        t->response.error = curl->multiStrerror(mc);
        finished.Add(std::move(t));
        return;
    }
    running.emplace(easy, std::move(t));
}

HttpClient::HttpClient() : HttpClient(detail::CurlLibrary::Process()) {}

HttpClient::HttpClient(detail::CurlLibrary& library) : impl_(new Impl(library)) {}

HttpClient::~HttpClient() {
    for (auto& [easy, t] : impl_->running) impl_->Release(*t);
    if (impl_->multi) impl_->curl->multiCleanup(impl_->multi);
    delete impl_;
}

void HttpClient::Get(const std::string& url, int timeoutSeconds, Completion done) {
    auto t = std::make_unique<Transfer>();
    t->done = std::move(done);
    t->response.url = url;
    t->timeoutSeconds = timeoutSeconds;
    if (impl_->curl)
        impl_->Start(std::move(t));
    else
        impl_->waiting.push_back(std::move(t));
}

void HttpClient::Poll() {
    Impl& d = *impl_;
    if (!d.waiting.empty() && d.HaveLibrary()) {
        for (auto& t : d.waiting) d.Start(std::move(t));
        d.waiting.clear();
    }
    if (!d.running.empty()) {
        int stillRunning = 0;
        d.curl->multiPerform(d.multi, &stillRunning);
        int queued = 0;
        while (CURLMsg* msg = d.curl->multiInfoRead(d.multi, &queued)) {
            if (msg->msg != CURLMSG_DONE) continue;
            auto it = d.running.find(msg->easy_handle);
            if (it == d.running.end()) continue;
            std::unique_ptr<Transfer> t = std::move(it->second);
            d.running.erase(it);
            Finish(*d.curl, *t, msg->data.result);
            d.Release(*t);
            d.finished.Add(std::move(t));
        }
    }
    d.finished.Deliver();
}

int HttpClient::Running() const {
    return static_cast<int>(impl_->waiting.size() + impl_->running.size());
}

}  // namespace Engine
