// TEMPORARY: empty bodies of the quest map operations whose real code is
// still being written, so that the program links meanwhile. Whoever writes
// one of these deletes it from here in the same commit that adds the real
// one; nobody else edits this file. It is deleted once it is empty.

#include "game/menus/QuestMenu.h"

namespace Gliv {

// Per-update work, sequences and picking a relic (QuestMenuUpdate.cpp).
void QuestMenu::Update() { Widget::Update(); }
void QuestMenu::SetAnnouncement(Announcement*, bool) {}
void QuestMenu::CompleteQuest(int) {}
void QuestMenu::StartFanfare() {}
void QuestMenu::AddDeferredSound(int, int, double) {}
void QuestMenu::UpdateDeferredSounds() {}
bool QuestMenu::IsBusy() { return false; }
bool QuestMenu::CanShowNewRelicHint() { return false; }
void QuestMenu::MouseDown(int, int, int) {}

} // namespace Gliv
