#pragma once
// List helpers of the game's random choices. All randomness comes from Engine::Random.
#include <cassert>
#include <optional>
#include <utility>
#include <vector>

#include "engine/Random.h"

struct ListExtentions {
    template <class T>
    static const T& GetRandom(const std::vector<T>& list) {  // the list must not be empty
        assert(!list.empty() && "GetRandom of an empty list");
        return list[Engine::Random::Range(0, static_cast<int>(list.size()))];
    }

    template <class T>
    static int GetRandomIndex(const std::vector<T>& list) {  // 0 for an empty list
        return Engine::Random::Range(0, static_cast<int>(list.size()));
    }

    // A copy with the element at `start` moved to the front.
    template <class T>
    static std::vector<T> ShiftAtStart(const std::vector<T>& list, int start) {
        assert(start >= 0 && start < static_cast<int>(list.size()) && "ShiftAtStart index");
        std::vector<T> result(list);
        T moved = std::move(result[start]);
        result.erase(result.begin() + start);
        result.insert(result.begin(), std::move(moved));
        return result;
    }

    // Not random: n - 1 bubbling passes rotate the copy by one place, so the last element
    // comes first and the others follow in their order. The bots' turn relies on exactly this.
    template <class T>
    static std::vector<T> Shuffle(const std::vector<T>& list) {
        std::vector<T> result(list);
        const size_t n = result.size();
        for (size_t pass = 1; pass < n; ++pass)
            for (size_t i = 0; i + 1 < n; ++i) std::swap(result[i], result[i + 1]);
        return result;
    }

    // `count` distinct elements in random order, or nothing when the list is shorter. The copy
    // is reordered as many times as it has elements, each time stably by a random coin per
    // element (heads last); the result is the first `count` of it.
    template <class T>
    static std::optional<std::vector<T>> TakeRandom(const std::vector<T>& list, int count) {
        if (static_cast<int>(list.size()) < count) return std::nullopt;
        std::vector<T> order(list);
        std::vector<bool> heads(order.size());
        std::vector<T> sorted;
        sorted.reserve(order.size());
        for (size_t round = 0; round < order.size(); ++round) {
            for (size_t i = 0; i < order.size(); ++i) heads[i] = Engine::Random::Value() > 0.5f;
            sorted.clear();
            for (size_t i = 0; i < order.size(); ++i)
                if (!heads[i]) sorted.push_back(std::move(order[i]));
            for (size_t i = 0; i < order.size(); ++i)
                if (heads[i]) sorted.push_back(std::move(order[i]));
            std::swap(order, sorted);
        }
        if (count <= 0) return std::vector<T>{};
        order.resize(static_cast<size_t>(count));
        return order;
    }
};
