#pragma once
// A typed signal bus: one signal object per signal type for the whole process.
//
//     struct MoneyCountChangedSignal : Engine::Signal<int> {};
//     auto& s = Engine::Signals::Get<MoneyCountChangedSignal>();
//     s.RemoveAllListeners();
//     s.AddListener([](int money) { ... }, 0);
//     s.Dispatch(250);
#include <cstddef>
#include <functional>

#include "engine/CallbackList.h"

namespace Engine {

// Dispatching walks the listeners as they were when it began, so a listener may add or clear
// listeners meanwhile (see CallbackList).
template <class... Args>
class Signal {
public:
    using Listener = std::function<void(Args...)>;
    // Listeners run in ascending order; equal orders in the order they were added.
    void AddListener(Listener listener, int order = 0) { listeners_.Subscribe(std::move(listener), order); }
    void RemoveAllListeners() { listeners_.Clear(); }
    size_t ListenerCount() const { return listeners_.Count(); }
    void Dispatch(Args... args) { listeners_.Raise(args...); }

private:
    CallbackList<Args...> listeners_;
};

namespace Signals {
template <class T>
T& Get() {
    static T instance;
    return instance;
}
}  // namespace Signals

}  // namespace Engine
