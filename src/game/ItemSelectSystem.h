#pragma once
#include <cstdint>

#include "engine/Camera.h"
#include "engine/Handle.h"
#include "engine/Particles.h"
#include "engine/Routine.h"
#include "framework/GameSystem.h"
#include "game/ItemSelectingScreen.h"
#include "game/ItemStacking.h"

class GarageItem;

// The selling phase: each tap on an item sells it for its cost (three times the cost for the
// limited offer's item); the sale that reaches _maxSelectedItemCount ends the phase a second
// later with the round result. What stood on a sold item falls onto what is below it, and can be
// sold where it lands. Every sale bursts and clinks; the offer's adds a burst of its own and rings
// with its own sound, when the scene names them.
class ItemSelectSystem : public Tamrin::GameSystemWithScreen<ItemSelectingScreen>,
                         public Tamrin::IIniting,
                         public Tamrin::IUpdating,
                         public Tamrin::IDisposing {
public:
    Tamrin::ERecords NeededRecords() const override { return Tamrin::ERecords::Player; }
    void OnInit() override;
    void OnUpdate() override;
    void OnDispose() override;  // hides the garage's unsold items

    int32_t SelledItemCount() const { return _selledItemCount; }
    int32_t MaxSelectedItemCount() const { return _maxSelectedItemCount; }  // sales that end the phase

    void VisitFields(Engine::FieldVisitor& v) override {
        v.Inherit<Tamrin::GameSystemWithScreen<ItemSelectingScreen>>(*this);
        v("_maxSelectedItemCount", _maxSelectedItemCount);
        v("_sellParticle", _sellParticle);
        v("_sellSound", _sellSound);
        v("_offerParticle", _offerParticle);
        v("_offerSound", _offerSound);
    }

private:
    void SellSelectedItem(GarageItem& item);
    bool IsOfferItem(const GarageItem& item) const;
    void SpawnSellParticle(const GarageItem& item, bool isOffer);
    void DestroySelectedItem(GarageItem& item);
    Engine::Routine ChangeState();

    int32_t _maxSelectedItemCount = 0;
    Engine::Ref<Engine::ParticleEffect> _sellParticle;
    Engine::Ref<Engine::SoundSource> _sellSound;
    Engine::Ref<Engine::ParticleEffect> _offerParticle;  // optional, on top of the sale's burst
    Engine::Ref<Engine::SoundSource> _offerSound;        // optional, instead of the sale's sound
    int32_t _selledItemCount = 0;
    Engine::Ref<Engine::Camera> _camera;
    ItemFalls _falls;
};
