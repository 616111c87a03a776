#include "game/LimitedOfferSystem.h"
