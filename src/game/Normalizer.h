#pragma once
#include "engine/Component.h"

// Scales its object on creation so that the diagonal of its renderer's world bounding box
// becomes 1 unit (with a parent of scale 1 and a local scale of 1 before). A missing renderer or
// an empty box leaves the scale as it is, with one error line.
class Normalizer : public Engine::Component {
public:
    void Awake() override;
};
