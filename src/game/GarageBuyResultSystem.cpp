/*
 * Hands the paid price and the garage's total to the panel.
 */
#include "game/GarageBuyResultSystem.h"

#include "game/SystemGuards.h"

void GarageBuyResultSystem::OnInit() {
    RequiredPanel(screen, *this).SetValues(game->payed, RoundGarage(*game, *this).itemTotalCost());
}
