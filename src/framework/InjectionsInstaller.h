#pragma once
#include <memory>
#include <vector>

#include "engine/ConfigAsset.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "framework/GameSystem.h"

namespace Tamrin {

// Hands the shared objects to the systems at the bootstrap's pre-start event: for each system,
// for each injectable Shared field, for each object in order, the field takes the object if its
// declared type accepts it, so every field ends with the last object it accepts. Fields private
// to a base class are not injected.
class InjectionsInstaller : public Engine::Component, public IRecordSource {
public:
    int ExecutionOrder() const override { return 100; }
    void VisitFields(Engine::FieldVisitor& v) override { v("additionalInjections", additionalInjections); }
    void Start() override;
    ERecords Provides() const override;  // a configuration among additionalInjections

    void Process();  // the bootstrap's systems and injection list, then additionalInjections
    // Throws, naming its position, at the first comparison against an empty entry.
    static void Process(const std::vector<GameSystem*>& systems,
                        const std::vector<std::shared_ptr<Engine::Object>>& injections);

private:
    static void Inject(const std::vector<GameSystem*>& systems,
                       const std::vector<std::shared_ptr<Engine::Object>>& injections, size_t firstAdditional);

    std::vector<std::shared_ptr<Engine::ConfigAsset>> additionalInjections;  // after the bootstrap's
};

}  // namespace Tamrin
