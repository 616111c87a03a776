#pragma once
#include <cassert>
#include <vector>

#include "engine/Random.h"

namespace Tamrin {

struct CollectionExtensions {
    // Bounded append. A full list shifts indices 1..maxCount-1 down one place in place and puts
    // `item` at maxCount-1; anything beyond maxCount is left where it is.
    template <class T>
    static void Push(std::vector<T>& collection, T item, int maxCount) {
        assert(maxCount >= 1 && "Push needs a maxCount of at least 1");
        if (static_cast<int>(collection.size()) < maxCount) {
            collection.push_back(std::move(item));
            return;
        }
        for (int i = 1; i < maxCount; ++i) collection[i - 1] = std::move(collection[i]);
        collection[maxCount - 1] = std::move(item);
    }

    template <class T>
    static const T& GetRandom(const std::vector<T>& collection) {
        return GetRandom(collection, 0, 0);
    }
    // From index `min` (included) to `max` (excluded); a `max` of 0 means the element count.
    template <class T>
    static const T& GetRandom(const std::vector<T>& collection, int min, int max = 0) {
        int index = 0;
        return GetRandom(collection, &index, min, max);
    }
    // As above, and the chosen index goes to *rng.
    template <class T>
    static const T& GetRandom(const std::vector<T>& collection, int* rng, int min = 0, int max = 0) {
        if (max == 0) max = static_cast<int>(collection.size());
        *rng = Engine::Random::Range(min, max);
        return collection[*rng];
    }
};

}  // namespace Tamrin
