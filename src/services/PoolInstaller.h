#pragma once
#include <string>

#include "engine/Component.h"

namespace Tamrin {

// Creates the pools described by the "Pool" assets of one resource folder when the scene starts.
class PoolInstaller final : public Engine::Component {
public:
    int ExecutionOrder() const override { return 10; }
    void VisitFields(Engine::FieldVisitor& v) override;
    void Start() override;

private:
    bool usePooling = false;
    int baseCapacity = 0;
    std::string loadingPath = "Pooling";
};

}  // namespace Tamrin
