#pragma once
// Whether two JSON documents hold the same values: the same types (an integer is no float, a
// signed integer no unsigned one), the same members in the same order, floats to the bit.
#include <cstring>

#include <nlohmann/json.hpp>

namespace Testing {

inline bool SameJson(const nlohmann::ordered_json& a, const nlohmann::ordered_json& b) {
    using Type = nlohmann::ordered_json::value_t;
    if (a.type() != b.type() || a.size() != b.size()) return false;
    switch (a.type()) {
        case Type::object:
            for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y)
                if (x.key() != y.key() || !SameJson(*x, *y)) return false;
            return true;
        case Type::array:
            for (size_t i = 0; i < a.size(); ++i)
                if (!SameJson(a[i], b[i])) return false;
            return true;
        case Type::number_float: {
            const double x = a.get<double>(), y = b.get<double>();
            return std::memcmp(&x, &y, sizeof x) == 0;
        }
        default:
            return a == b;
    }
}

}  // namespace Testing
