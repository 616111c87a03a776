#pragma once
// Component and configuration-asset classes are registered by name so that scene files, template
// files and asset files can create them. Each layer registers its own classes once at start-up.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>

#include "engine/Object.h"

namespace Engine {

class Component;
class ConfigAsset;
namespace detail {
template <class T>
void StampPhases(Component& component);
}

namespace Registry {
using ComponentFactory = std::unique_ptr<Component> (*)();
using AssetFactory = std::function<std::shared_ptr<ConfigAsset>()>;

// `size`: sizeof the class, by which copies of trees tell its members from other memory (0:
// unknown, the copy then asks the copy's own fields).
void AddComponent(const std::string& name, std::type_index type, ComponentFactory factory,
                  size_t size = 0);
void AddAsset(const std::string& name, std::type_index type, AssetFactory factory);
std::unique_ptr<Component> CreateComponent(const std::string& name);  // nullptr if unknown
std::shared_ptr<ConfigAsset> CreateAsset(const std::string& name);  // nullptr if unknown
const std::string& NameOf(std::type_index type);  // "" if unregistered
struct ComponentMaker {
    ComponentFactory factory = nullptr;
    size_t size = 0;  // as registered; 0 if not given
};
// How a class's components are made, for copies that make many of the same classes and keep the
// answer; nullptr if unregistered. It stays where it is (registering the class again assigns in
// place).
const ComponentMaker* MakerOf(const std::type_info& type);

template <class T>
void Component(const std::string& name) {
    AddComponent(
        name, typeid(T),
        [] {
            auto component = std::make_unique<T>();
            detail::StampPhases<T>(*component);
            return std::unique_ptr<Engine::Component>(std::move(component));
        },
        sizeof(T));
}
template <class T>
void Asset(const std::string& name) {
    AddAsset(name, typeid(T), [] { return std::shared_ptr<ConfigAsset>(new T()); });
}
}  // namespace Registry

// Registers every component and asset class of the engine layer. Idempotent.
void RegisterEngineTypes();

}  // namespace Engine
