#pragma once
#include <cstdint>

#include "engine/Handle.h"
#include "engine/Ui.h"
#include "ui/UIScreen.h"

// The purchase result: the price paid against the garage's real value, each as an amount, a
// bar and a colour. Both bars sit at 0.5 for a fair price and swing fully at _valueRange.
class GarageResultScreen : public Tamrin::UIScreen {
public:
    void SetValues(int32_t bid, int32_t real);  // bid: the price paid, real: the garage's value
    void EnableTap();                           // the zoom has ended: on to the selling
    int32_t ValueRange() const { return _valueRange; }  // the price difference a bar swings fully at

    void VisitFields(Engine::FieldVisitor& v) override;

private:
    void LoadNextState();

    int32_t _valueRange = 0;
    Engine::Ref<Engine::Text> _totalPaid;
    Engine::Ref<Engine::Text> _realValue;
    Engine::Ref<Engine::Slider> _totalPaidSlider;
    Engine::Ref<Engine::Slider> _readValueSlider;
    Engine::Ref<Engine::Image> _total;
    Engine::Ref<Engine::Image> _real;
    Engine::ColorGradient _gradient;
    Engine::Ref<Engine::SceneObject> _tapToContinue;
    Engine::Ref<Engine::Button> _button;
};
