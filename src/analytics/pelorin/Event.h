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

    // Indexed so that a handler may remove itself while the event runs.
    void Raise(Args... args) const {
        for (size_t i = 0; i < handlers_.size(); ++i) handlers_[i].second(args...);
    }

private:
    std::vector<std::pair<int, Handler>> handlers_;
    int nextId_ = 1;
};

}  // namespace Pelorin::Helpers
