#pragma once
// Finished requests wait here for the frame loop's next Poll, which hands each its response on
// the main thread, whichever transport ran it (libcurl on the desktop, the browser's fetch).
#include <memory>
#include <utility>
#include <vector>

#include "engine/Guard.h"

namespace Engine::detail {

// `Transfer` has `done` (a completion, may be empty) and `response` (with its `url`).
template <class Transfer>
class HttpCompletions {
public:
    void Add(std::unique_ptr<Transfer> transfer) { finished_.push_back(std::move(transfer)); }

    // A completion may start new requests or even poll; what finishes then waits for the next
    // Poll. The two lists trade places and keep their capacity: no allocation per frame.
    void Deliver() {
        if (finished_.empty() || delivering_) return;
        delivering_ = true;
        batch_.swap(finished_);
        for (auto& t : batch_) {
            if (!t->done) continue;
            Guard::RunAbout("an HTTP completion", t->response.url.c_str(), [&] { t->done(t->response); });
        }
        batch_.clear();
        if (finished_.empty()) finished_.swap(batch_);
        delivering_ = false;
    }

private:
    std::vector<std::unique_ptr<Transfer>> finished_;
    std::vector<std::unique_ptr<Transfer>> batch_;
    bool delivering_ = false;
};

}  // namespace Engine::detail
