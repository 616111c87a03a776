#include "framework/InjectionsInstaller.h"

#include <stdexcept>
#include <string>

#include "engine/Fields.h"
#include "framework/Bootstrap.h"
#include "framework/GameSystem.h"

namespace Tamrin {

void InjectionsInstaller::Start() {
    Bootstrap::OnGamePreStartEvent.Subscribe(
        Engine::WhileAlive(this, &InjectionsInstaller::Process));
}

ERecords InjectionsInstaller::Provides() const {
    for (const auto& asset : additionalInjections)
        if (dynamic_cast<const GameConfig*>(asset.get())) return ERecords::Config;
    return ERecords::None;
}

void InjectionsInstaller::Process() {
    std::vector<GameSystem*> systems = Bootstrap::systems.Values();
    std::vector<std::shared_ptr<Engine::Object>> objects = Bootstrap::itemsToInject;
    objects.insert(objects.end(), additionalInjections.begin(), additionalInjections.end());
    if (objects.empty()) return;
    Inject(systems, objects, Bootstrap::itemsToInject.size());
}

void InjectionsInstaller::Process(const std::vector<GameSystem*>& systems,
                                  const std::vector<std::shared_ptr<Engine::Object>>& injections) {
    Inject(systems, injections, injections.size());
}

void InjectionsInstaller::Inject(const std::vector<GameSystem*>& systems,
                                 const std::vector<std::shared_ptr<Engine::Object>>& injections,
                                 size_t firstAdditional) {
    for (GameSystem* system : systems) {
        Engine::FieldCollector fields;
        system->VisitFields(fields);
        for (const Engine::FieldRef& field : fields.fields) {
            if (field.kind != Engine::FieldKind::Shared || field.IsPrivateOfBase()) continue;
            for (size_t i = 0; i < injections.size(); ++i) {
                const auto& object = injections[i];
                if (!object) {
                    std::string position = i < firstAdditional
                                               ? "injection entry " + std::to_string(i)
                                               : "additionalInjections[" + std::to_string(i - firstAdditional) + "]";
                    throw std::runtime_error("Injection failed: " + position + " is empty (met at field '" +
                                             field.name + "' of " + SystemTable::ClassName(typeid(*system)) + " on '" +
                                             system->Owner().Path() + "')");
                }
                if (field.ops->accepts(object.get())) field.ops->setShared(field.ptr, object);
            }
        }
    }
}

}  // namespace Tamrin
