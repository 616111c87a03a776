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
#include <memory>
#include <vector>

namespace Engine {

template <class... Args>
class Signal {
public:
    using Listener = std::function<void(Args...)>;
    // Listeners run in ascending order; equal orders in the order they were added.
    void AddListener(Listener listener, int order = 0) {
        auto next = std::make_shared<std::vector<Entry>>(listeners_ ? *listeners_ : std::vector<Entry>{});
        Entry e{std::move(listener), order};
        auto at = std::upper_bound(next->begin(), next->end(), e,
                                   [](const Entry& a, const Entry& b) { return a.order < b.order; });
        next->insert(at, std::move(e));
        listeners_ = std::move(next);
    }
    void RemoveAllListeners() { listeners_.reset(); }
    size_t ListenerCount() const { return listeners_ ? listeners_->size() : 0; }
    // Walks the list as it was when dispatching began, so a listener may add or clear listeners;
    // changes replace the list instead of editing it, and dispatching allocates nothing.
    void Dispatch(Args... args) {
        const std::shared_ptr<const std::vector<Entry>> current = listeners_;
        if (!current) return;
        for (const Entry& e : *current) e.listener(args...);
    }

private:
    struct Entry {
        Listener listener;
        int order;
    };
    std::shared_ptr<const std::vector<Entry>> listeners_;
};

namespace Signals {
template <class T>
T& Get() {
    static T instance;
    return instance;
}
}  // namespace Signals

}  // namespace Engine
