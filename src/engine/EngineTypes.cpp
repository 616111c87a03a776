/*
 * Enters the engine's built-in components, and Material as an asset, into the registry under fixed
 * names.
 */
#include "engine/Camera.h"
#include "engine/Material.h"
#include "engine/Particles.h"
#include "engine/Physics.h"
#include "engine/Registry.h"
#include "engine/Ui.h"

namespace Engine {

void RegisterEngineTypes() {

    // Each string is the name TypeName reports for the class, so it has to stay in step with
    // whatever refers to the component by name.
    Registry::Component<Canvas>("Canvas");
    Registry::Component<UiRect>("UiRect");
    Registry::Component<Image>("Image");
    Registry::Component<Text>("Text");
    Registry::Component<Button>("Button");
    Registry::Component<Slider>("Slider");
    Registry::Component<Camera>("Camera");
    Registry::Component<Light>("Light");
    Registry::Component<MeshRenderer>("MeshRenderer");
    Registry::Component<BoxCollider>("BoxCollider");
    Registry::Component<SphereCollider>("SphereCollider");
    Registry::Component<BoxCollider2D>("BoxCollider2D");
    Registry::Component<CircleCollider2D>("CircleCollider2D");
    Registry::Component<ParticleEffect>("ParticleEffect");
    Registry::Component<SoundSource>("SoundSource");
    // Material goes in as an asset because renderers share it by pointer instead of attaching it
    // to an object.
    Registry::Asset<Material>("Material");
}

}  // namespace Engine
