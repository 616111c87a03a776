#pragma once
// A typed signal bus: one signal object per signal type for the whole process.
//
//     struct MoneyCountChangedSignal : Engine::Signal<int> {};
//     auto& s = Engine::Signals::Get<MoneyCountChangedSignal>();
//     s.RemoveAllListeners();
//     s.AddListener([](int money) { ... }, 0);
//     s.Dispatch(250);
#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace Engine {

template <class... Args>
class Signal {
public:
    using Listener = std::function<void(Args...)>;
    // Listeners run in ascending order; equal orders in the order they were added.
    void AddListener(Listener listener, int order = 0) {
        Entry e{std::move(listener), order, nextSequence_++};
        auto at = std::upper_bound(listeners_.begin(), listeners_.end(), e,
                                   [](const Entry& a, const Entry& b) { return a.order < b.order; });
        listeners_.insert(at, std::move(e));
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t ListenerCount() const { return listeners_.size(); }
    // Walks a copy, so a listener may add or clear listeners while the signal is dispatched.
    void Dispatch(Args... args) {
        if (listeners_.empty()) return;
        auto snapshot = listeners_;
        for (auto& e : snapshot) e.listener(args...);
    }

private:
    struct Entry {
        Listener listener;
        int order;
        uint64_t sequence;
    };
    std::vector<Entry> listeners_;
    uint64_t nextSequence_ = 0;
};

namespace Signals {
template <class T>
T& Get() {
    static T instance;
    return instance;
}
}  // namespace Signals

}  // namespace Engine
