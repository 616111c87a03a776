#include "game/GarageItemList.h"

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "game/GarageItem.h"

namespace {

// The templates of a folder and its subfolders whose root carries a GarageItem, in the
// resource loader's order (sorted by path).
std::vector<Engine::Ref<GarageItem>> ItemsIn(const std::string& folder, const char* field) {
    std::vector<Engine::Ref<GarageItem>> items;
    if (folder.empty()) {
        // An unset path would name the whole resources root: every template of the game.
        Engine::Log::Error("GarageItemList: {0} is not set; that list stays empty", field);
        return items;
    }
    for (Engine::SceneObject* root :
         Engine::World::Current().GetResources().LoadAllTemplates(folder))
        if (GarageItem* item = root->GetComponent<GarageItem>()) items.emplace_back(item);
    return items;
}

}  // namespace

void GarageItemList::Load() {
    goodItems_ = ItemsIn(_goodItemsPath, "_goodItemsPath");
    badItems_ = ItemsIn(_badItemsPath, "_badItemsPath");
    allItems_ = goodItems_;
    allItems_.insert(allItems_.end(), badItems_.begin(), badItems_.end());
}

const GarageItem* GarageItemList::OfferItem(int32_t itemID) const {
    return itemID >= 0 && static_cast<size_t>(itemID) < goodItems_.size() ? goodItems_[itemID].Get() : nullptr;
}
