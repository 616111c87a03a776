#pragma once
#include <cassert>
#include <concepts>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/EnumNames.h"
#include "engine/Guard.h"
#include "engine/Log.h"
#include "engine/MainQueue.h"
#include "engine/World.h"

namespace Tamrin {

namespace detail {
template <class K>
concept HasToString = requires(const K& k) {
    { ToString(k) } -> std::convertible_to<std::string>;
};

// Keys are written into the log by name: a ToString found next to the key type wins, enums are
// named by their Engine::EnumNames table (a nameless value, or an enum without a table, as its
// number), everything else goes through fmt.
template <class K>
std::string KeyName(const K& key) {
    if constexpr (HasToString<K>) return ToString(key);
    else if constexpr (std::is_enum_v<K>) return Engine::EnumToString(key);
    else return fmt::format("{}", key);
}
}  // namespace detail

// A small finite-state machine: states under keys, a list of allowed targets per key, and a
// current state. TKey needs equality and a default value; the machine owns its states. A key
// without an allowed list places no restriction on leaving it; an empty list forbids leaving.
template <class TKey, class TState>
class FSMProcessor {
public:
    FSMProcessor() = default;
    FSMProcessor(const FSMProcessor&) = delete;
    FSMProcessor& operator=(const FSMProcessor&) = delete;

    void AddState(TKey key, std::unique_ptr<TState> state, std::vector<TKey> allowedTransitions);
    // The machine takes the sequence itself (moved in), so there is no second copy to drift.
    void AddTransition(TKey key, std::vector<TKey> allowedTransitions);
    TState& GetState(const TKey& key) const;  // throws if there is no state under key
    std::vector<TState*> GetAllStates() const;  // in the order they were added
    void SetState(const TKey& key);  // without a check, and only while no state is current
    void ChangeState(const TKey& key);  // with the transition check; a refusal is an error line
    // The same change once `delay` seconds of real time have passed, on the main thread; a
    // delay that rounds to 0 ms changes at once. Errors are logged, not thrown.
    void ChangeState(const TKey& key, float delay);

    TState* State() const { return state_; }  // nullptr until the first SetState or change
    const TKey& CurrentStateKey() const { return currentStateKey_; }

private:
    template <class V>
    using Table = std::vector<std::pair<TKey, V>>;
    template <class V>
    static auto FindIn(const Table<V>& table, const TKey& key) {
        auto it = table.begin();
        while (it != table.end() && !(it->first == key)) ++it;
        return it;
    }

    TState* state_ = nullptr;
    TKey currentStateKey_{};
    Table<std::unique_ptr<TState>> states_;
    Table<std::vector<TKey>> allowedTransition_;
    // A delayed change outliving the machine (its scene was discarded) finds this expired.
    std::shared_ptr<FSMProcessor*> self_ = std::make_shared<FSMProcessor*>(this);
};

template <class TKey, class TState>
void FSMProcessor<TKey, TState>::AddState(TKey key, std::unique_ptr<TState> state,
                                          std::vector<TKey> allowedTransitions) {
    if (FindIn(states_, key) != states_.end())
        throw std::invalid_argument("FSMProcessor::AddState: a state is already registered under " +
                                    detail::KeyName(key));
    // A key that already has an allowed list (from AddTransition) keeps that list: the state is
    // added, and the AddTransition below refuses the second list.
    states_.emplace_back(key, std::move(state));
    AddTransition(std::move(key), std::move(allowedTransitions));
}

template <class TKey, class TState>
void FSMProcessor<TKey, TState>::AddTransition(TKey key, std::vector<TKey> allowedTransitions) {
    if (FindIn(allowedTransition_, key) != allowedTransition_.end())
        throw std::invalid_argument("FSMProcessor::AddTransition: an allowed list is already registered under " +
                                    detail::KeyName(key));
    allowedTransition_.emplace_back(std::move(key), std::move(allowedTransitions));
}

template <class TKey, class TState>
TState& FSMProcessor<TKey, TState>::GetState(const TKey& key) const {
    auto it = FindIn(states_, key);
    if (it == states_.end())
        throw std::out_of_range("FSMProcessor: no state under " + detail::KeyName(key));
    return *it->second;
}

template <class TKey, class TState>
std::vector<TState*> FSMProcessor<TKey, TState>::GetAllStates() const {
    std::vector<TState*> all;
    all.reserve(states_.size());
    for (const auto& [key, state] : states_) all.push_back(state.get());
    return all;
}

template <class TKey, class TState>
void FSMProcessor<TKey, TState>::SetState(const TKey& key) {
    if (state_) return;
    currentStateKey_ = key;
    state_ = &GetState(key);
}

template <class TKey, class TState>
void FSMProcessor<TKey, TState>::ChangeState(const TKey& key) {
    auto allowed = FindIn(allowedTransition_, currentStateKey_);
    if (allowed != allowedTransition_.end()) {
        const auto& targets = allowed->second;
        bool found = false;
        for (const auto& t : targets) found = found || t == key;
        if (!found) {
            Engine::Log::Error("Not allowed transition from {0} to {1}!", detail::KeyName(currentStateKey_),
                               detail::KeyName(key));
            return;
        }
    }
    Engine::Log::Info("State changed to {0}!", detail::KeyName(key));
    TState& next = GetState(key);
    state_ = &next;
    currentStateKey_ = key;
}

template <class TKey, class TState>
void FSMProcessor<TKey, TState>::ChangeState(const TKey& key, float delay) {
    assert(delay >= 0.0f && "FSMProcessor::ChangeState: the delay must not be negative");
    std::weak_ptr<FSMProcessor*> self = self_;
    Engine::World::Current().GetQueue().PostDelayed(static_cast<double>(delay), [self, key] {
        auto alive = self.lock();
        if (!alive) return;
        // Its caller has long returned; the error is reported as the change's own.
        const std::string kind = "a delayed state change to " + detail::KeyName(key);
        Engine::Guard::Run(kind.c_str(), [&] { (*alive)->ChangeState(key); });
    });
}

}  // namespace Tamrin
