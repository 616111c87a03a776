#include "game/CarItemSpot.h"
