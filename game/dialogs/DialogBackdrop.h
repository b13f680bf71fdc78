#pragma once

// The application's per-update move of the backdrop under dialogs: it rises
// while a dialog that wants it is open, sitting just behind the newest dialog,
// and falls and hides otherwise.

namespace Gliv {

class GlivAppBase;
class UnderDialogWidget;

class DialogBackdrop {
public:
    static constexpr float kRiseStep = 0.05f;
    static constexpr float kFallStep = 0.04f;

    // One update; level is the application's backdrop level, 0 to 1.
    static void Update(GlivAppBase* app, UnderDialogWidget* widget, float* level);
    // Whether the open dialogs call for the backdrop: some are open, none is
    // one that keeps the screen clear, and the welcome dialog is not among them.
    static bool IsWanted(GlivAppBase* app);
};

} // namespace Gliv
