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
// - Everything runs on the main thread, so the list needs no atomics or locks: a raise walks the
//   entries in place and an edit changes them in place, except while a raise walks them, when it
//   changes a copy and leaves the walked entries to the raise. Raising counts as running a
//   callback (Guard.h) and allocates nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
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
    ~CallbackList() { Detach(); }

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
    // The entries and the raises walking them. Entries that a raise walks never change under it:
    // an edit meanwhile leaves them to the raises, and the last one to finish frees them.
    struct List {
        std::vector<Entry> entries;
        int walkers = 0;
        bool current = true;  // still the list's own; false: only its raises hold it
    };
    class Walk {
    public:
        explicit Walk(List& list) : list_(list) { ++list_.walkers; }
        ~Walk() {
            if (--list_.walkers == 0 && !list_.current) delete &list_;
        }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;

    private:
        List& list_;
    };
    std::vector<Entry>& Entries();  // to edit: copied first while a raise walks them
    void Detach();  // forgets the entries; raises walking them keep them until they finish

    List* list_ = nullptr;
    Id lastId_ = 0;
};

template <class... Args>
typename CallbackList<Args...>::Id CallbackList<Args...>::Subscribe(Callback callback, int order) {
    std::vector<Entry>& entries = Entries();
    const auto at = std::upper_bound(entries.begin(), entries.end(), order,
                                     [](int o, const Entry& e) { return o < e.order; });
    const Id id = ++lastId_;
    entries.insert(at, Entry{id, order, std::move(callback)});
    return id;
}

template <class... Args>
void CallbackList<Args...>::Unsubscribe(Id id) {
    const auto matches = [id](const Entry& e) { return e.id == id; };
    if (!list_ || std::none_of(list_->entries.begin(), list_->entries.end(), matches)) return;
    std::erase_if(Entries(), matches);
}

template <class... Args>
void CallbackList<Args...>::Clear() {
    Detach();
}

template <class... Args>
size_t CallbackList<Args...>::Count() const {
    return list_ ? list_->entries.size() : 0;
}

template <class... Args>
void CallbackList<Args...>::Raise(Args... args) const {
    if (!list_) return;
    Guard::Site site{nullptr, "an event handler"};
    Guard::Scope scope(site);
    Walk walk(*list_);
    for (const Entry& e : list_->entries) e.callback(args...);
}

template <class... Args>
template <class Each>
void CallbackList<Args...>::ForEach(Each&& each) const {
    if (!list_) return;
    Walk walk(*list_);
    for (const Entry& e : list_->entries) each(e.callback);
}

template <class... Args>
std::vector<typename CallbackList<Args...>::Entry>& CallbackList<Args...>::Entries() {
    if (!list_) {
        list_ = new List;
    } else if (list_->walkers > 0) {
        List* copy = new List{list_->entries};
        Detach();
        list_ = copy;
    }
    return list_->entries;
}

template <class... Args>
void CallbackList<Args...>::Detach() {
    if (!list_) return;
    if (list_->walkers > 0)
        list_->current = false;
    else
        delete list_;
    list_ = nullptr;
}

}  // namespace Engine
