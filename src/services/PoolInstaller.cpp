#include "services/PoolInstaller.h"

#include <memory>
#include <vector>

#include "engine/Log.h"
#include "engine/World.h"
#include "framework/Bootstrap.h"
#include "services/PoolingSystem.h"

namespace Tamrin {

void PoolInstaller::VisitFields(Engine::FieldVisitor& v) {
    v("usePooling", usePooling);
    v("baseCapacity", baseCapacity);
    v("loadingPath", loadingPath);
}

void PoolInstaller::Start() {
    // The restart must find the clear operation even where the app did not register it.
    Bootstrap::SetPoolClearHook(&PoolingSystem::Clear);
    if (!usePooling) return;
    auto assets = Engine::World::Current().GetResources().LoadAll<Tamrin::Pool>(loadingPath);
    std::vector<std::shared_ptr<IPoolData>> datas;
    datas.reserve(assets.size());
    for (auto& asset : assets) {
        // An asset without a template is bad data: say which and make the others.
        if (!asset->TemplateObject()) {
            Engine::Log::Error("Pool asset \"{}\": templateObject is not set", asset->ResourcePath());
            continue;
        }
        datas.push_back(std::move(asset));
    }
    PoolingSystem::Init(datas, baseCapacity);
}

}  // namespace Tamrin
