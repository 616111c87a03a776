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
// - Everything runs on the main thread, as every event of the game does. Subscribing and
//   unsubscribing replace the list as a whole, and a raise in progress keeps the list it walks
//   until it ends; raising counts as running a callback (Guard.h) and allocates nothing.
#include <algorithm>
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

    // A raise walks list_ through a plain pointer; an edit during it retires the list being
    // walked here, freed when the outermost raise ends.
    struct Walk {
        const CallbackList& owner;
        explicit Walk(const CallbackList& o) : owner(o) { ++owner.raising_; }
        ~Walk() {
            if (--owner.raising_ == 0) owner.retired_.clear();
        }
    };
    std::shared_ptr<const List> list_;
    mutable int raising_ = 0;
    mutable std::vector<std::shared_ptr<const List>> retired_;
    Id lastId_ = 0;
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
    if (raising_ && list_) retired_.push_back(std::move(list_));
    list_.reset();
}

template <class... Args>
size_t CallbackList<Args...>::Count() const {
    return list_ ? list_->size() : 0;
}

template <class... Args>
void CallbackList<Args...>::Raise(Args... args) const {
    const List* list = list_.get();
    if (!list) return;
    Walk walk(*this);
    Guard::Site site{nullptr, "an event handler"};
    Guard::Scope scope(site);
    for (const Entry& e : *list) e.callback(args...);
}

template <class... Args>
template <class Each>
void CallbackList<Args...>::ForEach(Each&& each) const {
    const List* list = list_.get();
    if (!list) return;
    Walk walk(*this);
    for (const Entry& e : *list) each(e.callback);
}

// A copy, edited: a raise that is walking the current list keeps it alive and unchanged.
template <class... Args>
template <class Edit>
void CallbackList<Args...>::Replace(Edit&& edit) {
    auto list = list_ ? std::make_shared<List>(*list_) : std::make_shared<List>();
    if (!edit(*list)) return;
    if (raising_ && list_) retired_.push_back(std::move(list_));
    list_ = list->empty() ? nullptr : std::shared_ptr<const List>(std::move(list));
}

}  // namespace Engine
