#pragma once
#include <cstdint>
#include <memory>

#include "engine/ConfigAsset.h"

class GarageItemList;  // the game's item catalogue, a configuration asset of the game layer

namespace Tamrin {

// The game's configuration asset, referenced by the bootstrap and injected into every system.
class GameConfig : public Engine::ConfigAsset {
public:
    int32_t passCost = 50;  // money taken when passing on a garage
    // The item catalogue. The records sit below the game layer, so the field is held as its
    // asset base class; the scene loader still checks that the file names a configuration asset,
    // and ItemList() hands out the catalogue's real class where the game knows it.
    std::shared_ptr<Engine::ConfigAsset> itemList;

    // Empty when itemList is unset or of another class. T is a template parameter only so that
    // this header compiles while GarageItemList is incomplete.
    template <class T = GarageItemList>
    std::shared_ptr<T> ItemList() const { return std::dynamic_pointer_cast<T>(itemList); }

    void VisitFields(Engine::FieldVisitor& v) override {
        v("passCost", passCost);
        v("itemList", itemList);
    }
};

}  // namespace Tamrin
