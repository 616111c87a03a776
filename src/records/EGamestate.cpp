#include "records/EGamestate.h"

namespace Tamrin {

const char* EGamestateName(EGamestate state) {
    switch (state) {
        case EGamestate::Loading: return "Loading";
        case EGamestate::GarageSelecting: return "GarageSelecting";
        case EGamestate::ItemSelecting: return "ItemSelecting";
        case EGamestate::GarageBuyResult: return "GarageBuyResult";
        case EGamestate::Bid: return "Bid";
        case EGamestate::Intro: return "Intro";
        case EGamestate::Result: return "Result";
    }
    return nullptr;
}

std::string ToString(EGamestate state) {
    const char* name = EGamestateName(state);
    return name ? std::string(name) : std::to_string(static_cast<int32_t>(state));
}

}  // namespace Tamrin
