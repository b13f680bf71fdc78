#pragma once

// The full-screen dialog that closes every finished game: the final score
// counting up, the rank bar, a statistics panel, the best five of the mode's
// table with the row just made glowing, and the ways on (main menu, a new
// quest or the badge gallery, another game). Each mode derives its own dialog
// and supplies its statistic rows; the quest boards show this one as it is.
//
// Everything it shows of the game is copied from the board when it is made,
// so a PLAY AGAIN that resets the board leaves the dialog's numbers alone.
//
// Once it has zoomed in and counted up, its picture stands still but for the
// new top-score rows' glow: the picture is then kept in a texture and laid in
// one draw, the glowing rows written live over it. Over the risen backdrop,
// the backdrop lays the kept picture in its own pass.

#include "foundation/CurvedVal.h"
#include "game/app/DialogIds.h"
#include "game/app/OrvoDialog.h"
#include "game/dialogs/KeptPicture.h"
#include "game/dialogs/PictureOverBackdrop.h"
#include "game/profile/GameStats.h"
#include "game/profile/HighScoreMgr.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Gliv {

class Board;
class Dialog;
class Font;
class IAppBoard;
class OrvoDialogButton;
class RankBarWidget;

// The text with a '~' after every character, the last one included. The
// game-over font draws '~' as the narrow gap that spaces score digits.
std::wstring AddCharSpacers(const std::wstring& text);

// The score a high-score row shows, spaced: a row no one has scored in yet
// holds -1, and shows a dash in place of a score.
std::wstring HighScoreText(int score);

class EndLevelDialog : public OrvoDialog, public IPictureOverBackdrop {
public:
    static constexpr int kId = kDialogEndLevel;
    static constexpr int kBadgeGalleryId = kDialogBadgeGallery;
    static constexpr int kUnlockDialogId = kDialogUnlock;
    static constexpr int kTopScoreCount = 5;
    // The rows of a mode's statistics table.
    static constexpr int kStatRows = 4;
    // Updates the score takes to count up.
    static constexpr int kCountUpUpdates = 60;

    enum ButtonId : int {
        Button_MainMenu = 0,
        Button_NewQuest = 1,
        Button_PlayAgain = 2,
        Button_Badges = 3,
    };

    // The board of the game that just ended; it stays the application's.
    explicit EndLevelDialog(Board* board);
    ~EndLevelDialog() override;

    // Appends the first five rows of the named table (made empty when the
    // table is new), new-row marks and all, then clears the table's marks so
    // that only this dialog shows them. Called once, after the score went in.
    void SetTopScores(const std::wstring& tableName);
    // Moves every button by dy pixels.
    void ShiftButtons(int dy);

    void Update() override;
    // The kept picture once the dialog stands still, the whole drawing
    // otherwise.
    void Draw(Graphics* g) final;
    // The kept picture, while Draw lays it.
    KeptPicture* GetPictureOverBackdrop(TRect<int>* area) override;
    void KeyDown(KeyCode key) override;
    using OrvoDialog::ButtonDepress;
    void ButtonDepress(int id) override;

    // The whole picture, drawn plainly, and the parts of it a mode dialog
    // may change.
    virtual void DrawPicture(Graphics* g);
    virtual void DrawDecorations(Graphics* g);
    virtual void DrawTopScoreRows(Graphics* g);
    virtual void DrawStatLabels(Graphics* g);
    virtual void DrawStatValues(Graphics* g);
    virtual void DrawTopScoresBox(Graphics* g);
    virtual void DrawStats(Graphics* g);
    virtual void DrawStatisticsBox(Graphics* g);
    virtual void DrawContent(Graphics* g);

    // The score as shown now: the final score times the count-up.
    int GetShownScore() const;
    // The glow alpha of the new row at an update count, 175..255.
    static int NewRowGlowAlpha(int updateCount);
    // A top-score row's name as drawn: cut with "..." to leave room for the
    // score text within the row.
    static std::wstring FitTopScoreName(Font* font, const std::wstring& name, const std::wstring& scoreText);
    // The width a label is drawn at so that it ends a gap before its value:
    // 1, or less where the font runs it too long.
    static float GetStatLabelScale(Font* font, const std::wstring& text, int valueRight, const std::wstring& value);
    // "m:ss" of a number of seconds; minutes are not wrapped into hours.
    static std::wstring FormatMinutes(int seconds);

    Board* mBoard;
    std::map<int, OrvoDialogButton*> mButtons;
    std::vector<HighScoreEntry> mTopScores;
    CurvedVal mScoreCurve;
    RankBarWidget* mRankBar = nullptr;
    int mFinalScore = 0;
    int mStats[kStatCount] = {};
    std::vector<std::vector<int>> mLevelStats;
    int mLevel = 0;
    int mMultiplier = 1;
    // Updates run so far; drives the new row's glow.
    int mUpdateCount = 0;

    // Whether the picture stands still: zoomed in and counted up.
    bool IsPictureStill();
    // The picture kept while the dialog stands still.
    KeptPicture mKeptPicture;

protected:
    // Adds to the key what the mode's picture shows that may yet change once
    // the count-up is over; a changed key makes the picture kept again.
    virtual void AddToPictureKey(std::vector<int64_t>* key);
    // The boxed layout the mode dialogs draw their content in: statistics and
    // top scores in labelled boxes, the gem counts below.
    void DrawBoxedContent(Graphics* g);
    // One statistic row, label left from x 230 or value ending at valueRight,
    // at row 0..3. The label is narrowed where it would run into its value.
    static void WriteStatLabel(Graphics* g, int row, const std::wstring& text, int valueRight,
                               const std::wstring& value);
    static void WriteStatValue(Graphics* g, int row, int valueRight, const std::wstring& text);
private:
    // A new top-score row, written live over the kept picture: where the
    // picture's drawing would have written it, and in which font.
    struct LiveRow {
        size_t mRow;
        float mX;
        float mY;
        Font* mFont;
    };

    void OpenBadgeGallery();
    void DrawTopScoreRow(Graphics* g, Font* font, size_t row);
    // The key's first part: the dialog's size and the art it is drawn with.
    static constexpr size_t kScreenKeySize = 5;
    std::array<int64_t, kScreenKeySize> GetScreenKey();
    std::vector<int64_t> GetPictureKey();
    // Works out the key once an update, for the update to keep the picture
    // by and the frames drawn after it to lay it by.
    void UpdatePictureKey();
    // Draws the picture into mKeptPicture; false where it cannot.
    bool KeepPicture();
    // Whether this frame lays the kept picture rather than drawing it whole.
    bool LaysKeptPicture();

    // What the picture shows as of the last update (empty while it is not
    // still), what the kept picture shows, and whether it was kept.
    std::vector<int64_t> mPictureKey;
    std::vector<int64_t> mKeptKey;
    bool mPictureKept = false;
    // While the picture is drawn to be kept: the new rows are left out and
    // their places noted.
    bool mKeeping = false;
    std::vector<LiveRow> mLiveRows;
};

// The end-of-game dialog of a finished board, its class picked by the board's
// class, with the top five of the named table copied in. The caller keeps it
// and adds it as dialog 38. Null without a board.
Dialog* CreateEndLevelDialogFor(IAppBoard* board, const std::wstring& tableName);

} // namespace Gliv
