#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace Pelorin::Helpers {

// A multicast callback list; handlers run in subscription order. Add returns the id that
// Remove takes, since std::function values cannot be compared.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    int Add(Handler handler) {
        handlers_.emplace_back(nextId_, std::move(handler));
        return nextId_++;
    }
    void Remove(int id) {
        std::erase_if(handlers_, [id](const auto& entry) { return entry.first == id; });
    }
    void Clear() { handlers_.clear(); }
    size_t Count() const { return handlers_.size(); }

    // Runs the handlers subscribed when the raise began, from a copy: a handler that adds or
    // removes handlers (itself included) neither frees the function that is running nor makes
    // the raise skip or repeat a handler; the change counts from the next raise.
    void Raise(Args... args) const {
        const auto subscribed = handlers_;
        for (const auto& entry : subscribed) entry.second(args...);
    }

private:
    std::vector<std::pair<int, Handler>> handlers_;
    int nextId_ = 1;
};

}  // namespace Pelorin::Helpers
