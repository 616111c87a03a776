#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Tamrin {

// A multicast callback list that only its Owner can raise or clear. Handlers run in the order
// they subscribed. Subscribing and unsubscribing replace the list as a whole, so a raise walks
// the list as it was when the raise began, whatever the handlers subscribe meanwhile.
template <class Owner, class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Id = uint64_t;

    Id Subscribe(Handler handler) {
        auto next = std::make_shared<List>(handlers_ ? *handlers_ : List{});
        next->push_back({++lastId_, std::move(handler)});
        handlers_ = std::move(next);
        return lastId_;
    }
    void Unsubscribe(Id id) {
        if (!handlers_) return;
        auto next = std::make_shared<List>();
        for (const auto& e : *handlers_)
            if (e.id != id) next->push_back(e);
        handlers_ = next->empty() ? nullptr : std::move(next);
    }
    bool HasHandlers() const { return handlers_ != nullptr; }
    size_t HandlerCount() const { return handlers_ ? handlers_->size() : 0; }

private:
    friend Owner;
    struct Entry {
        Id id;
        Handler handler;
    };
    using List = std::vector<Entry>;

    // An error from a handler stops the raise there and reaches the raiser's caller.
    void Raise(Args... args) const {
        if (!handlers_) return;
        std::shared_ptr<const List> snapshot = handlers_;
        for (const auto& e : *snapshot) e.handler(args...);
    }
    void Clear() { handlers_.reset(); }

    std::shared_ptr<const List> handlers_;
    Id lastId_ = 0;
};

}  // namespace Tamrin
