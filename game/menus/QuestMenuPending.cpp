// TEMPORARY: empty bodies of the quest map operations whose real code is
// still being written, so that the program links meanwhile. Whoever writes
// one of these deletes it from here in the same commit that adds the real
// one; nobody else edits this file. It is deleted once it is empty.

#include "game/menus/QuestMenu.h"

namespace Gliv {

// Construction, the map's answers, the relic's data and state machine
// (QuestMenu.cpp, QuestObject.cpp, QuestObjectStates.cpp).
QuestMenu::QuestMenu(Widget* hidden) : mHiddenWidget(hidden) {}
QuestMenu::~QuestMenu() = default;
void QuestMenu::Resize(int x, int y, int width, int height) { Widget::Resize(x, y, width, height); }
void QuestMenu::KeyChar(wchar_t) {}
void QuestMenu::Show() {}
bool QuestMenu::IsCurrentQuestDone() { return false; }
void QuestMenu::ShowBackground() {}
void QuestMenu::BoardReturning() {}
int QuestMenu::GetTotalQuestsDone() { return 0; }
void QuestMenu::GetRelicStates(int[kRelicCount]) {}
void QuestMenu::RelicStatesFromCounts(const int[kRelicCount], int[kRelicCount]) {}
void QuestMenu::LoadBackground() {}
void QuestMenu::FillButtonData() {}
QuestObjectInfo GetQuestObjectInfo(int) { return {}; }
const char* GetQuestObjectName(int) { return ""; }
QuestObject::QuestObject(QuestMenu* owner, int index, int doneCount)
    : mDoneCount(doneCount), mOwner(owner), mIndex(index) {}
QuestObject::~QuestObject() = default;
void QuestObject::Reset() {}
void QuestObject::SetState(int) {}
bool QuestObject::UpdateState() { return false; }
void QuestObject::Update() {}
void QuestObject::AddStreamer(bool) {}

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
