#pragma once
#include <cstddef>
#include <functional>

#include "engine/CallbackList.h"

namespace Pelorin::Helpers {

// A multicast callback list; handlers run in subscription order. Add returns the id that Remove
// takes, since std::function values cannot be compared. A handler that adds or removes handlers
// (itself included) during a raise changes the next raise, not this one.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    int Add(Handler handler) { return static_cast<int>(handlers_.Subscribe(std::move(handler))); }
    void Remove(int id) { handlers_.Unsubscribe(static_cast<uint64_t>(id)); }
    void Clear() { handlers_.Clear(); }
    size_t Count() const { return handlers_.Count(); }
    void Raise(Args... args) const { handlers_.Raise(args...); }

private:
    Engine::CallbackList<Args...> handlers_;
};

}  // namespace Pelorin::Helpers
