// The scene's feedback pieces: what the player hears on a tap and when the lead changes.
#include <gtest/gtest.h>

#include "engine/Particles.h"
#include "engine/SceneObject.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "game/ButtonSound.h"
#include "game/LeadChangeSound.h"
#include "support/TestWorld.h"

namespace {

// Fields set the way a scene file sets them, through the class's own field list.
template <class T, class V>
void SetField(Engine::Component& c, const char* name, const V& value) {
    Engine::FieldCollector fields;
    c.VisitFields(fields);
    for (const Engine::FieldRef& f : fields.fields)
        if (std::string_view(f.name) == name) f.ops->setRef(f.ptr, const_cast<T*>(value));
}

TEST(ButtonSound, EveryTapOfTheButtonPlaysTheClick) {
    Testing::TestWorld tw;
    Engine::SceneObject* object = tw.World().CreateObject("Bid");
    auto* button = object->AddComponent<Engine::Button>();
    auto* sound = object->AddComponent<Engine::SoundSource>();
    auto* feedback = object->AddComponent<ButtonSound>();
    SetField<Engine::SoundSource>(*feedback, "_sound", sound);
    tw.Frame();
    button->Click();
    button->Click();
    EXPECT_EQ(sound->PlayCount(), 2);
    button->interactable = false;
    button->Click();  // a locked button takes the tap without a click, and without the sound
    EXPECT_EQ(sound->PlayCount(), 2);
}

TEST(LeadChangeSound, ANewPanelInTheFirstSlotSoundsForWhoeverTookTheLead) {
    Testing::TestWorld tw;
    Engine::World& world = tw.World();
    Engine::SceneObject* bidders = world.CreateObject("Bidders");
    Engine::SceneObject* you = world.CreateObject("You", bidders);
    Engine::SceneObject* bot = world.CreateObject("Bot 1", bidders);
    auto* yours = world.CreateObject("Raise")->AddComponent<Engine::SoundSource>();
    auto* bots = world.CreateObject("Bot Raise")->AddComponent<Engine::SoundSource>();
    auto* feedback = bidders->AddComponent<LeadChangeSound>();
    SetField<Engine::SceneObject>(*feedback, "_player", you);
    SetField<Engine::SoundSource>(*feedback, "_playerSound", yours);
    SetField<Engine::SoundSource>(*feedback, "_botSound", bots);
    tw.Frames(3);
    EXPECT_EQ(yours->PlayCount() + bots->PlayCount(), 0);  // the opening order is no lead change

    bot->SetAsFirstSibling();
    tw.Frames(3);
    EXPECT_EQ(bots->PlayCount(), 1);
    you->SetAsFirstSibling();
    tw.Frame();
    EXPECT_EQ(yours->PlayCount(), 1);
    EXPECT_EQ(bots->PlayCount(), 1);
}

}  // namespace
