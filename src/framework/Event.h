#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/CallbackList.h"

namespace Tamrin {

// A multicast callback list that only its Owner can raise or clear. Handlers run in the order
// they subscribed; a raise walks the list as it was when the raise began, whatever the handlers
// subscribe or unsubscribe meanwhile (see Engine::CallbackList).
template <class Owner, class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Id = uint64_t;

    Id Subscribe(Handler handler) { return handlers_.Subscribe(std::move(handler)); }
    void Unsubscribe(Id id) { handlers_.Unsubscribe(id); }
    bool HasHandlers() const { return !handlers_.Empty(); }
    size_t HandlerCount() const { return handlers_.Count(); }

private:
    friend Owner;
    // An error from a handler stops the raise there and reaches the raiser's caller.
    void Raise(Args... args) const { handlers_.Raise(args...); }
    void Clear() { handlers_.Clear(); }

    Engine::CallbackList<Args...> handlers_;
};

}  // namespace Tamrin
