#pragma once
// How a mesh is drawn: a configuration asset ("Material") stored under assets/Resources, loaded
// once per path and shared by every renderer that names it:
//
//     {"asset": "Material", "fields": {"color": [0.2, 0.2, 0.25, 0.6], "transparent": true}}
#include <string>

#include <glm/vec4.hpp>

#include "engine/ConfigAsset.h"

namespace Engine {

class Material : public ConfigAsset {
public:
    glm::vec4 color{1.0f};
    // Image below the assets root ("Textures/wood.png"), multiplied with the colour on models
    // with texture coordinates; the built-in primitives have none and show the colour alone.
    std::string texture;
    bool unlit = false;  // the colour as it is, without the scene's light
    bool transparent = false;  // blended by the colour's alpha, after the opaque meshes
    void VisitFields(FieldVisitor& v) override {
        v("color", color);
        v("texture", texture);
        v("unlit", unlit);
        v("transparent", transparent);
    }
};

}  // namespace Engine
