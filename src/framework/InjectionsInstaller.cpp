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
    // The bootstrap's count marks where the joined list changes source: with 3 bootstrap entries,
    // an empty entry at index 4 is reported as additionalInjections[1].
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
    // One field type's answers, an entry each; valid until the next RowFor.
    class Row {
    public:
        Row(const Engine::FieldOps* ops, size_t entries) : ops_(ops), answers_(entries, kUnknown) {}
        const Engine::FieldOps* Ops() const { return ops_; }
        bool Accepts(const std::shared_ptr<Engine::Object>& entry, size_t i) {
            if (answers_[i] == kUnknown) answers_[i] = ops_->accepts(entry.get()) ? 1 : 0;
            return answers_[i] == 1;
        }

    private:
        static constexpr int8_t kUnknown = -1;
        const Engine::FieldOps* ops_;
        std::vector<int8_t> answers_;
    };

    explicit Acceptance(size_t entries) : entries_(entries) {}
    Row& RowFor(const Engine::FieldOps* ops) {
        for (Row& row : rows_)
            if (row.Ops() == ops) return row;
        return rows_.emplace_back(ops, entries_);
    }

private:
    size_t entries_;
    std::vector<Row> rows_;
};
}  // namespace

void InjectionsInstaller::Inject(const std::vector<GameSystem*>& systems,
                                 const std::vector<std::shared_ptr<Engine::Object>>& injections,
                                 size_t firstAdditional) {
    InjectableFields fields;
    Acceptance acceptance(injections.size());
    for (GameSystem* system : systems) {
        fields.fields.clear();
        system->VisitFields(fields);
        for (const Engine::FieldRef& field : fields.fields) {
            Acceptance::Row& row = acceptance.RowFor(field.ops);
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
                if (row.Accepts(object, i)) field.ops->setShared(field.ptr, object);
            }
        }
    }
}

}  // namespace Tamrin
