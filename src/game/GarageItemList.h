#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ConfigAsset.h"
#include "engine/Handle.h"

class GarageItem;

// The item catalogue: the item templates of two resource folders. Load() refills the lists in
// the resource loader's order (sorted by path), so an index into goodItems names a fixed item.
class GarageItemList : public Engine::ConfigAsset {
public:
    void Load();
    const std::vector<Engine::Ref<GarageItem>>& goodItems() const { return goodItems_; }
    const std::vector<Engine::Ref<GarageItem>>& badItems() const { return badItems_; }
    const std::vector<Engine::Ref<GarageItem>>& allItems() const { return allItems_; }
    // The good item a limited offer's index names; nullptr for an index the list does not have.
    const GarageItem* OfferItem(int32_t itemID) const;
    const std::string& GoodItemsPath() const { return _goodItemsPath; }  // below Resources
    const std::string& BadItemsPath() const { return _badItemsPath; }

    void VisitFields(Engine::FieldVisitor& v) override {
        v("_goodItemsPath", _goodItemsPath);
        v("_badItemsPath", _badItemsPath);
    }

private:
    std::string _goodItemsPath;
    std::string _badItemsPath;
    std::vector<Engine::Ref<GarageItem>> goodItems_;
    std::vector<Engine::Ref<GarageItem>> badItems_;
    std::vector<Engine::Ref<GarageItem>> allItems_;
};
