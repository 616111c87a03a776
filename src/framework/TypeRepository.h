#pragma once
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>

namespace Tamrin {

// One object per type, keyed by the type argument of each call rather than the object's own
// class. T derives from TValue.
template <class TValue>
class TypeRepository {
public:
    using Map = std::map<std::type_index, std::shared_ptr<TValue>>;

    TypeRepository() : dataBase(std::make_shared<Map>()) {}
    explicit TypeRepository(std::shared_ptr<Map> map) : dataBase(std::move(map)) {}  // shared, not copied

    template <class T>
    std::shared_ptr<T> Get() const {  // empty if the entry is not a T; throws if there is none
        auto it = dataBase->find(typeid(T));
        if (it == dataBase->end())
            throw std::out_of_range(std::string("TypeRepository: no entry under ") + typeid(T).name());
        return std::dynamic_pointer_cast<T>(it->second);
    }
    template <class T>
    bool HasType() const { return dataBase->count(typeid(T)) != 0; }
    template <class T>
    void TryCreateData(std::shared_ptr<T> data) { dataBase->try_emplace(typeid(T), std::move(data)); }
    template <class T>
    void OverrideData(std::shared_ptr<T> data) {
        auto it = dataBase->find(typeid(T));
        if (it != dataBase->end()) it->second = std::move(data);
    }
    template <class T>
    void Remove(const std::shared_ptr<T>& /*data*/) { dataBase->erase(typeid(T)); }

private:
    std::shared_ptr<Map> dataBase;
};

}  // namespace Tamrin
