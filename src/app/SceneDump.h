#pragma once
// One-line JSON views of the live scene, for scripts and the people reading their output.
#include <string>
#include <string_view>

namespace Engine {
class World;
class SceneObject;
}  // namespace Engine

namespace App {

// {"name":..,"activeSelf":..,"activeInHierarchy":..,"position":[x,y,z],"children":[names],
//  "components":[{"type":..,"enabled":..,"fields":{..}}]}
std::string DumpObject(Engine::SceneObject& object);
// {"roots":[{"name":..,"activeSelf":..,"activeInHierarchy":..,"children":N}, ...]}
std::string DumpRoots(Engine::World& world);
// The object at `path` (empty: the roots); false with a message if there is no such object.
bool DumpObject(Engine::World& world, std::string_view path, std::string& json, std::string& error);

}  // namespace App
