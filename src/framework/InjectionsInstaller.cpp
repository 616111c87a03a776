#include "framework/InjectionsInstaller.h"

#include <cstdint>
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

namespace {
// Keeps only the fields injection looks at, into one list reused from system to system.
class InjectableFields final : public Engine::FieldVisitor {
public:
    std::vector<Engine::FieldRef> fields;
    void Visit(const Engine::FieldRef& field) override {
        if (field.kind == Engine::FieldKind::Shared && !field.IsPrivateOfBase())
            fields.push_back(field);
    }
};

// Whether a field type accepts an entry depends on the two types alone, and most systems
// declare the same three record fields: each pair is cast once per injection, not once per
// system. An answer is worked out when the walk first reaches it, so an empty entry is still
// met where the walk meets it.
class Acceptance {
public:
    explicit Acceptance(const std::vector<std::shared_ptr<Engine::Object>>& injections)
        : injections_(injections) {}
    bool Accepts(const Engine::FieldOps* ops, size_t i) {
        Row* row = nullptr;
        for (Row& r : rows_)
            if (r.ops == ops) row = &r;
        if (!row)
            row = &rows_.emplace_back(Row{ops, std::vector<int8_t>(injections_.size(), kUnknown)});
        if (row->answers[i] == kUnknown)
            row->answers[i] = ops->accepts(injections_[i].get()) ? 1 : 0;
        return row->answers[i] == 1;
    }

private:
    static constexpr int8_t kUnknown = -1;
    struct Row {
        const Engine::FieldOps* ops;
        std::vector<int8_t> answers;
    };
    const std::vector<std::shared_ptr<Engine::Object>>& injections_;
    std::vector<Row> rows_;
};
}  // namespace

void InjectionsInstaller::Inject(const std::vector<GameSystem*>& systems,
                                 const std::vector<std::shared_ptr<Engine::Object>>& injections,
                                 size_t firstAdditional) {
    InjectableFields fields;
    Acceptance acceptance(injections);
    for (GameSystem* system : systems) {
        fields.fields.clear();
        system->VisitFields(fields);
        for (const Engine::FieldRef& field : fields.fields) {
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
                if (acceptance.Accepts(field.ops, i)) field.ops->setShared(field.ptr, object);
            }
        }
    }
}

}  // namespace Tamrin
