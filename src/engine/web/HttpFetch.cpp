// The HTTP client in the browser: the page's own fetch machinery (emscripten_fetch over
// XMLHttpRequest) in place of libcurl. The browser verifies TLS and follows redirects; the
// completions still run on the main thread, from the frame loop's Poll, as on the desktop.
#include <emscripten/fetch.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/Http.h"
#include "engine/detail/HttpCompletions.h"

namespace Engine {
namespace {

// As on the desktop: an analytics endpoint never needs more, and a hostile peer must not fill
// the phone's memory.
constexpr size_t kMaxBodyBytes = 8u << 20;

}  // namespace

struct HttpClient::Impl {
    struct Transfer {
        Completion done;
        HttpResponse response;
        emscripten_fetch_t* fetch = nullptr;
        Impl* owner = nullptr;
    };
    std::vector<std::unique_ptr<Transfer>> running;
    detail::HttpCompletions<Transfer> finished;

    static void Settle(Transfer& t, const emscripten_fetch_t& fetch) {
        HttpResponse& r = t.response;
        r.status = fetch.status;
        if (fetch.status == 0) {
            r.result = EHttpResult::ConnectionError;
            r.error = "the browser could not reach " + r.url + " (network error, refused or blocked)";
        } else if (fetch.numBytes > kMaxBodyBytes) {
            r.result = EHttpResult::ConnectionError;
            r.error = "reply larger than " + std::to_string(kMaxBodyBytes) + " bytes";
        } else if (fetch.status >= 200 && fetch.status < 300) {
            r.result = EHttpResult::Success;
            r.body.assign(fetch.data, size_t(fetch.numBytes));
        } else {
            r.result = EHttpResult::ProtocolError;
            r.error = "HTTP " + std::to_string(fetch.status);
            if (fetch.statusText[0]) r.error += std::string(" ") + fetch.statusText;
        }
    }

    static void OnDone(emscripten_fetch_t* fetch) {
        auto* t = static_cast<Transfer*>(fetch->userData);
        Impl& self = *t->owner;
        self.Settle(*t, *fetch);
        for (auto it = self.running.begin(); it != self.running.end(); ++it) {
            if (it->get() != t) continue;
            t->fetch = nullptr;
            self.finished.Add(std::move(*it));
            self.running.erase(it);
            break;
        }
        emscripten_fetch_close(fetch);
    }
};

HttpClient::HttpClient() : impl_(new Impl) {
    impl_->running.reserve(4);
}

HttpClient::~HttpClient() {
    // Closing a fetch in flight aborts it without calling back.
    for (auto& t : impl_->running)
        if (t->fetch) emscripten_fetch_close(t->fetch);
    delete impl_;
}

void HttpClient::Get(const std::string& url, int timeoutSeconds, Completion done) {
    auto t = std::make_unique<Impl::Transfer>();
    t->done = std::move(done);
    t->response.url = url;
    t->owner = impl_;
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = timeoutSeconds > 0 ? unsigned(timeoutSeconds) * 1000u : 0u;
    attr.onsuccess = &Impl::OnDone;
    attr.onerror = &Impl::OnDone;
    attr.userData = t.get();
    Impl::Transfer* raw = t.get();
    impl_->running.push_back(std::move(t));
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, url.c_str());
    // A fetch that fails at once has called back already and left the running list.
    if (!impl_->running.empty() && impl_->running.back().get() == raw) raw->fetch = fetch;
}

void HttpClient::Poll() { impl_->finished.Deliver(); }

int HttpClient::Running() const { return static_cast<int>(impl_->running.size()); }

}  // namespace Engine
