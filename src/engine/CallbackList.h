#pragma once
// The multicast callback list behind every event of the game: the framework's events, the signal
// bus, the analytics events, the collision relays, the UI widgets' listeners and the world's
// quitting event. Each of those keeps its own names on top of it.
//
// - Callbacks run in ascending order of the number given when subscribing (0 unless told), equal
//   numbers in the order they subscribed. The same callback subscribed twice runs twice.
// - A raise walks the list as it was when the raise began: a callback subscribed meanwhile waits
//   for the next raise, one unsubscribed meanwhile still runs in this one. A callback may
//   unsubscribe itself; the raise keeps what it walks alive.
// - Subscribing and unsubscribing replace the list as a whole, atomically, so any thread may do
//   it. Raising is for the main thread, counts as running a callback (Guard.h), and allocates
//   nothing.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/Guard.h"

namespace Engine {

template <class... Args>
class CallbackList {
public:
    using Callback = std::function<void(Args...)>;
    using Id = uint64_t;

    CallbackList() = default;
    CallbackList(const CallbackList&) = delete;
    CallbackList& operator=(const CallbackList&) = delete;

    Id Subscribe(Callback callback, int order = 0);
    void Unsubscribe(Id id);  // an id that is not subscribed is ignored
    void Clear();
    size_t Count() const;
    bool Empty() const { return Count() == 0; }

    // Calls every callback. An error stops the raise at that callback and reaches the raiser.
    void Raise(Args... args) const;
    // Hands every callback of one raise to `each(callback)`, for raisers that guard each call or
    // stop early themselves.
    template <class Each>
    void ForEach(Each&& each) const;

private:
    struct Entry {
        Id id;
        int order;
        Callback callback;
    };
    using List = std::vector<Entry>;
    // `edit` changes a copy of the current list and says whether it changed anything.
    template <class Edit>
    void Replace(Edit&& edit);

    std::atomic<std::shared_ptr<const List>> list_;
    std::atomic<Id> lastId_{0};
};

template <class... Args>
typename CallbackList<Args...>::Id CallbackList<Args...>::Subscribe(Callback callback, int order) {
    const Entry entry{++lastId_, order, std::move(callback)};
    Replace([&entry](List& list) {
        const auto at = std::upper_bound(list.begin(), list.end(), entry.order,
                                         [](int order, const Entry& e) { return order < e.order; });
        list.insert(at, entry);
        return true;
    });
    return entry.id;
}

template <class... Args>
void CallbackList<Args...>::Unsubscribe(Id id) {
    Replace([id](List& list) { return std::erase_if(list, [id](const Entry& e) { return e.id == id; }) > 0; });
}

template <class... Args>
void CallbackList<Args...>::Clear() {
    list_.store(nullptr);
}

template <class... Args>
size_t CallbackList<Args...>::Count() const {
    const std::shared_ptr<const List> list = list_.load();
    return list ? list->size() : 0;
}

template <class... Args>
void CallbackList<Args...>::Raise(Args... args) const {
    const std::shared_ptr<const List> list = list_.load();
    if (!list) return;
    Guard::Site site{nullptr, "an event handler"};
    Guard::Scope scope(site);
    for (const Entry& e : *list) e.callback(args...);
}

template <class... Args>
template <class Each>
void CallbackList<Args...>::ForEach(Each&& each) const {
    const std::shared_ptr<const List> list = list_.load();
    if (!list) return;
    for (const Entry& e : *list) each(e.callback);
}

// Two threads editing at once must not both start from the same list: the exchange succeeds only
// for the one whose starting point is still current, and the other edits again.
template <class... Args>
template <class Edit>
void CallbackList<Args...>::Replace(Edit&& edit) {
    std::shared_ptr<const List> current = list_.load();
    std::shared_ptr<const List> next;
    do {
        auto list = current ? std::make_shared<List>(*current) : std::make_shared<List>();
        if (!edit(*list)) return;
        next = list->empty() ? nullptr : std::shared_ptr<const List>(std::move(list));
    } while (!list_.compare_exchange_weak(current, next));
}

}  // namespace Engine
