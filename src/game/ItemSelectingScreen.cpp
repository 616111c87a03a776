#include "game/ItemSelectingScreen.h"

#include <fmt/format.h>

#include <iterator>

#include "engine/Log.h"
#include "engine/SceneObject.h"

void ItemSelectingScreen::SetSelledItemText(int32_t selledItem, int32_t max) {
    Engine::Text* label = _selledItem.Get();
    if (!label) {
        Engine::Log::Error("ItemSelectingScreen on '{}': field _selledItem names no text",
                           Owner().Path());
        return;
    }
    // Formatted into the label's own string, which keeps its capacity from sale to sale.
    label->text.clear();
    fmt::format_to(std::back_inserter(label->text), "ITEMS SOLD:\n{0}/{1}", selledItem, max);
}
