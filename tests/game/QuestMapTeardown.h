#pragma once

// What a test that opened the quest map gives back before its scene goes:
// the map's widget, out of the tree, and the relics' particle effects, which
// hold pictures the scene's teardown frees.

#include "game/app/OrvoApp.h"
#include "particles/PIEffect.h"
#include "widgets/Widget.h"

namespace Gliv::Testing {

inline void DiscardQuestMap(OrvoApp& app) {
    if (app.mQuestMenu != nullptr) {
        Widget* map = app.mQuestMenu->GetWidget();
        if (map->mParent != nullptr)
            map->mParent->RemoveWidget(map);
        delete map;
        app.mQuestMenu = nullptr;
    }
    app.ProcessSafeDeleteWidgets();
}

inline void DeleteQuestObjectEffects(OrvoApp& app) {
    for (auto& effects : app.mQuestObjectEffects) {
        for (auto& [name, effect] : effects)
            delete effect;
        effects.clear();
    }
}

} // namespace Gliv::Testing
