/*
 * Shows one table of high scores beside a column of mode buttons. An index into kModes ties
 * everything together: it is the button's id, the slot of its table in mTables and the value of
 * mMode, so all of these keep one order. The constructor makes the buttons, looks up the tables
 * and selects mode 0. A released button goes through ButtonDepress to SetMode, which changes only
 * the index and which button is disabled; Draw and GetBracketPos work everything else out from the
 * index.
 */
#include "game/dialogs/HighScoresTab.h"

#include "foundation/StringUtils.h"
#include "game/app/OrvoApp.h"
#include "game/app/OrvoDialogButton.h"
#include "game/app/Utils.h"
#include "game/dialogs/DialogUnits.h"
#include "game/dialogs/EndLevelDialog.h"
#include "game/profile/HighScoreMgr.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/fonts/ImageFont.h"

namespace Gliv {

namespace {

struct ModeRow {
    // mLabel and mTitle are only shown, but mTable is the key the score manager finds a table by:
    // changing that string points the mode at another table.
    const wchar_t* mLabel;
    const wchar_t* mTitle;
    const wchar_t* mTable;
};

// The order fixes the button ids and the order down the page. A row too many will not compile, but
// a row too few would leave null strings at the end.
const ModeRow kModes[HighScoresTab::kModeCount] = {
    {L"Classic", L"CLASSIC", L"Classic"},
    {L"Lightning", L"LIGHTNING", L"Lightning"},
    {L"Poker", L"POKER", L"Poker"},
    {L"Butterflies", L"BUTTERFLIES", L"Butterflies"},
    {L"Ice Storm", L"ICE STORM", L"Ice Storm"},
    {L"Diamond Mine", L"DIAMOND MINE", L"Diamond Mine"},
};

// Names start at 840 and scores end at 1450, 610 units apart; sharing out only 580 keeps at least
// 30 between a name and its score.
constexpr int kNameAndScoreWidth = 580;
// The rank numbers end short of the names, "10." clear of the box's edge.
constexpr int kRankRight = 825;
constexpr int kScoreRight = 1450;
// The mode's title stands between the stamp on the light box's corner and
// the box's right rim: the longest, "DIAMOND MINE", fills that room.
constexpr int kStampX = 728;
constexpr int kModeTitleCentre = 1165;

// Null when the font is absent or is not an ImageFont; callers then skip the layer colours.
ImageFont* LayeredFont(int fontResource) { return dynamic_cast<ImageFont*>(GetFontById(fontResource)); }

TRect<int> InUnits(int x, int y, int width, int height)
{
    return TRect<int>(Units(x), Units(y), Units(width), Units(height));
}

} // namespace

HighScoresTab::HighScoresTab()
{
    for (int i = 0; i < kModeCount; ++i) {
        OrvoDialogButton* button = MakeRecordsButton(i, IMAGE_RECORDS_CATEGORY_BTN, kModes[i].mLabel, this);
        button->SetColor(ButtonWidget::ColorRole_Label, Color(255, 224, 0));
        button->SetFont(GetFontById(FONT_RECORDS_DIALOG_BUTTONS));
        if (auto* font = dynamic_cast<ImageFont*>(button->mFont)) {
            Utils::SetFontLayerColor(font, "Main", Color(255, 255, 255, 230));
            Utils::SetFontLayerColor(font, "Outline", Color(128, 64, 0, 255));
            Utils::SetFontLayerColor(font, "Glow", Color(255, 128, 0, 230));
        }
        button->mTextOffsetY = Units(5);
        // Moves the button down from where it was made: mode 0 stays, mode 5 drops 475 units.
        // GetBracketPos uses the same step, which keeps the bracket level with its button.
        button->Move(button->mX, button->mY + Units(kModeStepUnits * i));
        AddWidget(button);
        mModeButtons[i] = button;
    }
    // The page holds the addresses of the manager's tables, not copies, so those tables must stay
    // in place while the page is in use. Without a manager the pointers stay null and Draw leaves
    // out the rows.
    if (gOrvoApp != nullptr && gOrvoApp->mHighScoreMgr != nullptr) {
        for (int i = 0; i < kModeCount; ++i)
            mTables[i] = &gOrvoApp->mHighScoreMgr->GetTable(kModes[i].mTable);
    }
    // Must follow the button loop, since SetMode goes through every entry of mModeButtons.
    SetMode(0);
}

HighScoresTab::~HighScoresTab() { RemoveAllWidgets(true, false); }

const wchar_t* HighScoresTab::GetModeTitle(int mode) { return kModes[mode].mTitle; }

const wchar_t* HighScoresTab::GetTableName(int mode) { return kModes[mode].mTable; }

// The selected button is disabled and the others enabled. The mode must be 0 to 5, because Draw
// indexes kModes and mTables with it unchecked.
void HighScoresTab::SetMode(int mode)
{
    mMode = mode;
    for (int i = 0; i < kModeCount; ++i)
        mModeButtons[i]->SetDisabled(i == mode);
}

void HighScoresTab::ButtonDepress(int id)
{
    PlayButtonSound(SOUND_BUTTON_RELEASE);
    if (id >= 0 && id < kModeCount)
        SetMode(id);
}

void HighScoresTab::ButtonMouseEnter(int) {}

void HighScoresTab::ButtonMouseLeave(int) {}

// The score is measured first and the name gets what is left: if the shared width were 580 pixels
// and the score took 130, the name would be cut to fit 450.
std::wstring HighScoresTab::FitName(Font* font, const std::wstring& name, const std::wstring& scoreText)
{
    return Utils::TruncateWithEllipsis(font, name, Units(kNameAndScoreWidth) - font->StringWidth(scoreText));
}

// The image's own offset is the place for mode 0. Mode 3 adds 3 * 95 = 285 units, summed before
// scaling.
TPoint<int> HighScoresTab::GetBracketPos() const
{
    return TPoint<int>(Units(GetImageOffsetXById(IMAGE_RECORDS_HIGH_SCORES_BRACKET)),
                       Units(GetImageOffsetYById(IMAGE_RECORDS_HIGH_SCORES_BRACKET) + kModeStepUnits * mMode));
}

void HighScoresTab::Draw(Graphics* g)
{
    g->SetColor(Color(255, 255, 255));
    if (Image* light = GetImageById(IMAGE_RECORDS_LIGHT_BOX))
        g->DrawImageBox(InUnits(720, 220, 780, 820), light);
    // The dark box's top edge a little below the column headings, the "y"
    // of "Player" included.
    if (Image* dark = GetImageById(IMAGE_RECORDS_DARK_BOX))
        g->DrawImageBox(InUnits(740, 408, 740, 612), dark);
    if (Image* stamp = GetImageById(IMAGE_RECORDS_STAMP))
        g->DrawImage(stamp, Units(kStampX), Units(250));
    if (Image* bracket = GetImageById(IMAGE_RECORDS_HIGH_SCORES_BRACKET)) {
        const TPoint<int> at = GetBracketPos();
        g->DrawImage(bracket, at.mX, at.mY);
    }

    // Layer colours are set on the font object itself, so they are put in place again at each draw
    // before the text is written.
    if (ImageFont* header = LayeredFont(FONT_RECORDS_HEADER)) {
        Utils::SetFontLayerColor(header, "Main", Color(136, 72, 24));
        Utils::SetFontLayerColor(header, "LAYER_2", Color(232, 192, 144));
        Utils::SetFontLayerColor(header, "LAYER_3", Color(0, 0, 0, 0));
    }
    g->SetFont(GetFontById(FONT_RECORDS_HEADER));
    // The argument after the first -1 aligns the text: 0 centres it on x, 1 ends it there and -1
    // starts it there.
    g->WriteString(kModes[mMode].mTitle, Units(kModeTitleCentre), Units(330), -1, 0, true, 0, -1, -1);

    if (ImageFont* columns = LayeredFont(FONT_RECORDS_COLUMN_HEADER)) {
        Utils::SetFontLayerColor(columns, "Main", Color(255, 255, 255));
        Utils::SetFontLayerColor(columns, "Glow", Color(0, 0, 0, 255));
    }
    g->SetFont(GetFontById(FONT_RECORDS_COLUMN_HEADER));
    g->DrawString(L"Player", Units(840), Units(390));
    // Right-aligned over the scores, inside the box.
    g->WriteString(L"Points", Units(kScoreRight), Units(390), -1, 1, true, 0, -1, -1);

    const HighScoreTable* table = mTables[mMode];
    Font* rowFont = GetFontById(FONT_GAMEOVER_DIALOG);
    if (table == nullptr || rowFont == nullptr)
        return;
    g->SetFont(rowFont);
    for (int i = 0; i < HighScoreTable::kRowCount; ++i) {
        const HighScoreEntry& entry = table->mEntries[i];
        // Row 0 stands at 475 and row 9 at 970, within the dark box, which ends at 1020.
        const int baseline = Units(475 + 55 * i);
        g->SetColor(Color(255, 203, 88));
        if (ImageFont* layered = LayeredFont(FONT_GAMEOVER_DIALOG)) {
            Utils::SetFontLayerColor(layered, "OUTLINE", Color(64, 24, 8));
            Utils::SetFontLayerColor(layered, "GLOW", Color(0, 0, 0, 0));
        }
        // Made once, so that the text FitName measures is the text drawn.
        const std::wstring score = HighScoreText(entry.mScore);
        g->WriteString(std::to_wstring(i + 1) + L".", Units(kRankRight), baseline, -1, 1, true, 0, -1, -1);
        g->WriteString(FitName(rowFont, entry.mName, score), Units(840), baseline, -1, -1, true, 0, -1, -1);
        g->WriteString(score, Units(kScoreRight), baseline, -1, 1, true, 0, -1, -1);
        g->SetColor(Color(255, 255, 255));
    }
}

} // namespace Gliv
