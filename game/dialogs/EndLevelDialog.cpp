/*
 * Runs the end-of-game screen: the constructor copies the finished board's numbers and builds the
 * buttons and rank bar, then Update advances the count-up and Draw paints the result. Once zoom
 * and count-up are finished, Update builds a key of what the picture depends on and redraws the
 * kept texture when that key differs from the last one. Draw lays the texture if its key still
 * fits and writes the glowing rows on top; otherwise it goes through DrawPicture and the virtual
 * parts that mode dialogs override. SetTopScores has to fill the rows before they can appear.
 * Button presses act on the application's current board.
 */
#include "game/dialogs/EndLevelDialog.h"

#include "audio/CustomBassMusicInterface.h"
#include "foundation/StrFormat.h"
#include "foundation/StringUtils.h"
#include "game/app/OrvoApp.h"
#include "game/app/OrvoDialogButton.h"
#include "game/app/Utils.h"
#include "game/board/Board.h"
#include "game/dialogs/BadgeWidget.h"
#include "game/dialogs/DialogUnits.h"
#include "game/dialogs/EndLevelDrawing.h"
#include "game/dialogs/RankBarWidget.h"
#include "game/dialogs/UnderDialogWidget.h"
#include "game/profile/GameStats.h"
#include "game/quest/QuestBoard.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Gliv {

namespace {

// Out-range 0..1 over 60 updates, easing in and out.
const char* const kScoreCurve = "b+0,1,0.016667,1,####  M#1^;       S~TEC";

// Sizes and places here are in dialog units, in which the dialog is 1600 by 1200; Units() turns
// them into pixels where they are used.
constexpr int kButtonWidth = 280;
constexpr int kPlayAgainExtraWidth = 80;
constexpr int kButtonSideOffset = 325;
constexpr int kButtonBottom = 60;
constexpr int kPlayAgainDrop = 10;

constexpr int kRankBarWidth = 1195;
constexpr int kRankBarX = 200;
constexpr int kRankBarY = 240;

constexpr int kStatRowTop = 475;
constexpr int kStatRowStep = 48;
constexpr int kStatLabelX = 230;
constexpr int kStatLabelGap = 16;

constexpr int kTopRowTop = 455;
constexpr int kTopRowStep = 45;
// Names start at 880 and scores end at 1370, 490 units apart, so sharing 455 between them leaves a
// gap of at least 35.
constexpr int kNameAndScoreWidth = 455;

const Color kWhite(255, 255, 255);
const Color kClear(0, 0, 0, 0);
const Color kOutline(64, 64, 0);
const Color kTitleMain(136, 72, 24);
const Color kRowColor(255, 203, 88);

} // namespace

std::wstring AddCharSpacers(const std::wstring& text) {
    std::wstring spaced;
    spaced.reserve(text.size() * 2);
    for (wchar_t ch : text) {
        spaced += ch;
        spaced += L'~';
    }
    return spaced;
}

std::wstring HighScoreText(int score) {
    return AddCharSpacers(score < 0 ? std::wstring(L"-") : FormatNumber(score));
}

EndLevelDialog::EndLevelDialog(Board* board)
    : OrvoDialog(nullptr, nullptr, kId, true, L"", L"", L"", ButtonMode_None), mBoard(board) {
    // The statistics are copied by value, because PLAY AGAIN resets the board while this dialog
    // may still be drawing.
    mLevelStats = board->mLevelStats;
    std::copy(board->mGameStats, board->mGameStats + kStatCount, mStats);
    mFinalScore = board->mPoints;
    mLevel = board->mLevel;
    mMultiplier = board->mPointMultiplier;
    mScoreCurve.SetCurve(kScoreCurve);

    // The size must be set before the buttons are placed, since their positions are worked out
    // from mWidth and mHeight.
    Dialog::Resize(0, 0, Units(1600), Units(1200));
    mBodyInsets.mBottom = 60;

    const bool questMenu = gOrvoApp != nullptr && gOrvoApp->mQuestMenu != nullptr;
    const auto place = [this](int id, int width, int imageId, int x, int bottomDrop, const wchar_t* label) {
        OrvoDialogButton* button = MakeDialogButton(id, width, this, GetImageById(imageId));
        button->mLabel = label;
        // The button's bottom edge lands 60 units above the dialog's bottom, less the drop: PLAY
        // AGAIN, with a drop of 10, ends 50 units above it.
        button->Resize(x, mHeight + Units(bottomDrop) - Units(kButtonBottom) - button->mHeight, width,
                       button->mHeight);
        mButtons[id] = button;
    };
    // In units, the left button spans 335 to 615, PLAY AGAIN 620 to 980 and the right one 985 to
    // 1265. Only 5 units separate them, so a wider button or a smaller side offset would make them
    // overlap.
    const int side = Units(kButtonWidth);
    place(Button_MainMenu, side, IMAGE_DIALOG_SMALL_BUTTON, mWidth / 2 + Units(kButtonSideOffset) - side / 2, 0,
          L"MAIN MENU");
    // NEW QUEST and BADGES share the left place, so mButtons holds just one of the two; look an id
    // up before using it.
    if (questMenu)
        place(Button_NewQuest, side, IMAGE_DIALOG_SMALL_BUTTON, mWidth / 2 - side / 2 - Units(kButtonSideOffset), 0,
              L"NEW QUEST");
    else
        place(Button_Badges, side, IMAGE_DIALOG_SMALL_BUTTON, mWidth / 2 - side / 2 - Units(kButtonSideOffset), 0,
              L"BADGES");
    const int wide = Units(kButtonWidth) + Units(kPlayAgainExtraWidth);
    place(Button_PlayAgain, wide, IMAGE_DIALOG_BUTTON, mWidth / 2 - wide / 2, kPlayAgainDrop, L"PLAY AGAIN");

    mOverlayFlushPriority = 100;
    mAllowDrag = false;

    mRankBar = new RankBarWidget(kRankBarWidth, board, nullptr, true);
    mRankBar->Move(Units(kRankBarX), Units(kRankBarY));
    AddWidget(mRankBar);
}

EndLevelDialog::~EndLevelDialog() {
    // The buttons and the rank bar are children; take them out and free them
    // while the maps that name them still exist.
    while (!mChildren.empty()) {
        Widget* child = mChildren.front();
        // The child has to leave mChildren before it is freed: this is what ends the loop, and it
        // keeps a dangling pointer out of the list.
        RemoveWidget(child);
        delete child;
    }
    mButtons.clear();
    mRankBar = nullptr;
}

void EndLevelDialog::SetTopScores(const std::wstring& tableName) {
    if (gOrvoApp == nullptr || gOrvoApp->mHighScoreMgr == nullptr)
        return;
    HighScoreTable& table = gOrvoApp->mHighScoreMgr->GetTable(tableName);
    // The table must hold at least kTopScoreCount entries, as the index is not checked. Rows are
    // appended, so a second call adds five more below the first.
    for (int i = 0; i < kTopScoreCount; ++i)
        mTopScores.push_back(table.mEntries[i]);
    // Clearing comes after the copying, or the copied rows would lose their marks too. It covers
    // the whole table, not just the five rows shown.
    for (HighScoreEntry& entry : table.mEntries)
        entry.mIsNew = false;
}

void EndLevelDialog::ShiftButtons(int dy) {
    for (auto& [id, button] : mButtons)
        button->Move(button->mX, button->mY + dy);
}

void EndLevelDialog::Update() {
    // The unlock announcement holds everything here still, zoom included,
    // though not the screen's size nor the art: the key still follows them.
    if (gAppBase != nullptr && gAppBase->GetDialog(kUnlockDialogId) != nullptr) {
        UpdatePictureKey();
        return;
    }
    OrvoDialog::Update();
    // The curve moves before the key is built, so the update that finishes the count-up can
    // already keep the picture with the final score.
    mScoreCurve.IncInValue();
    ++mUpdateCount;
    MarkDirty();
    UpdatePictureKey();
    // Kept here, between frames, not while the frame is drawn.
    if (mPictureKey.empty() || mPictureKey == mKeptKey)
        return;
    // The key is stored before the attempt and whatever its outcome. A failed keep is therefore
    // not retried on each update, but waits for a different key; until then Draw paints the
    // picture whole.
    mKeptKey = mPictureKey;
    mPictureKept = KeepPicture();
}

void EndLevelDialog::UpdatePictureKey() {
    if (IsPictureStill())
        mPictureKey = GetPictureKey();
    else
        mPictureKey.clear();
}

int EndLevelDialog::GetShownScore() const {
    // The product is cut toward zero: 12345 at a curve value of 0.5 shows 6172. The cast is there
    // because reading the curve is not a const call.
    return static_cast<int>(mFinalScore * const_cast<CurvedVal&>(mScoreCurve).GetOutValue());
}

int EndLevelDialog::NewRowGlowAlpha(int updateCount) {
    // The sine swings 40 either side of 215 and repeats about every 90 updates, since 2 pi / 0.07
    // is roughly 89.8.
    return static_cast<int>(40.0 * std::sin(0.07 * updateCount)) + 215;
}

bool EndLevelDialog::LaysKeptPicture() {
    // The size and the art may change between an update and the frame
    // after it (a window resized); the rest of the key only in an update.
    const std::array<int64_t, kScreenKeySize> screen = GetScreenKey();
    // The empty test must come before std::equal, which reads kScreenKeySize values from the start
    // of mPictureKey.
    return mPictureKept && !mPictureKey.empty() && mPictureKey == mKeptKey && mKeptPicture.GetImage() != nullptr &&
           std::equal(screen.begin(), screen.end(), mPictureKey.begin());
}

KeptPicture* EndLevelDialog::GetPictureOverBackdrop(TRect<int>* area) {
    if (!LaysKeptPicture())
        return nullptr;
    *area = TRect<int>(mX, mY, mWidth, mHeight);
    return &mKeptPicture;
}

void EndLevelDialog::Draw(Graphics* g) {
    // If the backdrop reports the picture as laid, Lay is skipped and it is not drawn twice. If
    // neither laid it, DrawPicture also writes the new rows, as mKeeping is false by then, hence
    // the return before the live rows.
    if (!LaysKeptPicture() || (!UnderDialogWidget::TakePictureLaid(this) && !mKeptPicture.Lay(g))) {
        DrawPicture(g);
        return;
    }
    if (mLiveRows.empty())
        return;
    // As the picture's drawing leaves the dialog's font for its rows.
    EndLevelDrawing::SetDialogFontColors(g, kWhite, kWhite, kWhite);
    for (const LiveRow& live : mLiveRows) {
        g->PushState();
        // The offset was noted while the texture was being drawn, so it adds to this frame's own
        // translation. Saving and restoring the state per row keeps the offsets from piling up.
        g->TranslateF(live.mX, live.mY);
        g->SetFont(live.mFont);
        DrawTopScoreRow(g, live.mFont, live.mRow);
        g->PopState();
    }
}

bool EndLevelDialog::IsPictureStill() {
    return mZoomCurve.GetOutValue() == 1.0 && mScoreCurve.HasReachedEnd();
}

std::array<int64_t, EndLevelDialog::kScreenKeySize> EndLevelDialog::GetScreenKey() {
    // Art reloaded at another height, or afresh, is drawn again.
    return {mWidth, mHeight, Units(1200), reinterpret_cast<intptr_t>(GetImageById(IMAGE_GAMEOVER_DIALOG)),
            reinterpret_cast<intptr_t>(GetFontById(FONT_GAMEOVER_DIALOG))};
}

std::vector<int64_t> EndLevelDialog::GetPictureKey() {
    const double s = mScoreCurve.GetOutValue();
    int64_t curve = 0;
    static_assert(sizeof(curve) == sizeof(s));
    // The curve's bits are copied whole, so that even a change too small to alter the rounded
    // score makes a different key.
    std::memcpy(&curve, &s, sizeof(s));
    const std::array<int64_t, kScreenKeySize> screen = GetScreenKey();
    // The screen values must stay at the front, because LaysKeptPicture compares just that prefix
    // with fresh ones.
    std::vector<int64_t> key(screen.begin(), screen.end());
    key.insert(key.end(), {GetShownScore(), curve});
    for (const HighScoreEntry& entry : mTopScores)
        key.push_back(entry.mIsNew ? 1 : 0);
    AddToPictureKey(&key);
    return key;
}

void EndLevelDialog::AddToPictureKey(std::vector<int64_t>*) {}

bool EndLevelDialog::KeepPicture() {
    return mKeptPicture.Keep(mWidth, mHeight, [this](Graphics* picture) {
        mKeeping = true;
        // Places from an earlier keep are dropped first, or the new rows would be written twice.
        // DrawTopScoreRows fills the list again during DrawPicture.
        mLiveRows.clear();
        DrawPicture(picture);
        mKeeping = false;
    });
}

void EndLevelDialog::DrawPicture(Graphics* g) {
    EndLevelDrawing::SetDialogFontColors(g, kWhite, kWhite, kWhite);
    EndLevelDrawing::DrawBox(g, IMAGE_GAMEOVER_DIALOG, 110, 0, 1380, 1200);
    EndLevelDrawing::DrawPlaced(g, IMAGE_GAMEOVER_STAMP, -160, 0);
    g->SetColor(kWhite);
    EndLevelDrawing::DrawScoreTitle(g, L"Final Score:", FormatNumber(GetShownScore()));
    g->SetColor(kWhite);
    DrawContent(g);
}

void EndLevelDialog::DrawContent(Graphics* g) {
    DrawStats(g);
    DrawTopScoreRows(g);
}

void EndLevelDialog::DrawBoxedContent(Graphics* g) {
    g->Translate(0, Units(60));
    DrawStatisticsBox(g);
    DrawTopScoresBox(g);
    // Moving down 60 and back 50 leaves the decorations, and whatever the caller draws next on
    // this Graphics, 10 units lower than at entry.
    g->Translate(0, -Units(50));
    DrawDecorations(g);
}

void EndLevelDialog::DrawStats(Graphics* g) {
    EndLevelDrawing::DrawBox(g, IMAGE_GAMEOVER_LIGHT_BOX, 195, 385, 602, 282);
    g->SetFont(GetFontById(FONT_GAMEOVER_DIALOG));
    // The layer colours are held by a named object so that they last through both the labels and
    // the values below.
    EndLevelDrawing::FontLayers layers(g->GetFont(), {{"Main", Color(255, 255, 255, 255)},
                                                      {"OUTLINE", kOutline},
                                                      {"GLOW", kClear}});
    g->SetColor(Color(244, 244, 208));
    DrawStatLabels(g);
    g->SetColor(Color(255, 255, 96));
    DrawStatValues(g);
}

void EndLevelDialog::DrawStatLabels(Graphics*) {}

void EndLevelDialog::DrawStatValues(Graphics*) {}

void EndLevelDialog::DrawStatisticsBox(Graphics* g) {
    EndLevelDrawing::DrawSectionLabel(g, 195, L"Statistics", 485);
    g->PushState();
    g->Translate(0, Units(60));
    // The qualified call bypasses a mode's own DrawStats, so such an override may call this method
    // without endless recursion. The label and value calls inside it remain virtual.
    EndLevelDialog::DrawStats(g);
    g->PopState();
}

void EndLevelDialog::DrawTopScoresBox(Graphics* g) {
    EndLevelDrawing::DrawSectionLabel(g, 800, L"Top Scores:", 1085);
    g->PushState();
    g->Translate(0, Units(60));
    EndLevelDialog::DrawTopScoreRows(g);
    g->PopState();
}

void EndLevelDialog::DrawTopScoreRows(Graphics* g) {
    EndLevelDrawing::DrawBox(g, IMAGE_GAMEOVER_LIGHT_BOX, 800, 385, 600, 280);
    Font* font = g->GetFont();
    for (size_t row = 0; row < mTopScores.size(); ++row) {
        // While the texture is being made, a new row is only noted with its translation and font;
        // baked in, its glow would freeze.
        if (mKeeping && mTopScores[row].mIsNew)
            mLiveRows.push_back({row, g->mTransX, g->mTransY, font});
        else
            DrawTopScoreRow(g, font, row);
    }
}

void EndLevelDialog::DrawTopScoreRow(Graphics* g, Font* font, size_t row) {
    const HighScoreEntry& entry = mTopScores[row];
    const bool isNew = entry.mIsNew;
    g->SetColor(isNew ? kWhite : kRowColor);
    EndLevelDrawing::FontLayers layers(
        font, {{"OUTLINE", kOutline}, {"GLOW", isNew ? Color(255, 255, 0, NewRowGlowAlpha(mUpdateCount)) : kClear}});
    const int y = Units(kTopRowTop + kTopRowStep * static_cast<int>(row));
    const std::wstring score = HighScoreText(entry.mScore);
    // Numbering restarts after five rows, so row 5 shows "1." again, while its y keeps going down.
    g->WriteString(WStrFormat(L"%d.", static_cast<int>(row % kTopScoreCount) + 1), Units(830), y, -1, -1, true, 0,
                   -1, -1);
    // Fitting the name measures text with the font, so without a font the name is left out.
    if (font != nullptr)
        g->WriteString(FitTopScoreName(font, entry.mName, score), Units(880), y, -1, -1, true, 0, -1, -1);
    g->WriteString(score, Units(1370), y, -1, 1, true, 0, -1, -1);
    g->SetColor(kWhite);
}

void EndLevelDialog::DrawDecorations(Graphics* g) {
    EndLevelDrawing::DrawPlaced(g, IMAGE_GAMEOVER_SECTION_SMALL, -195, 280);
    EndLevelDrawing::DrawPlaced(g, IMAGE_GAMEOVER_ICON_FLAME_LRG, -130, 175);
    EndLevelDrawing::DrawPlaced(g, IMAGE_GAMEOVER_ICON_STAR_LRG, 60, 175);
    EndLevelDrawing::DrawPlaced(g, IMAGE_GAMEOVER_ICON_HYPERCUBE_LRG, 250, 170);
    g->SetFont(GetFontById(FONT_GAMEOVER_DIALOG));
    EndLevelDrawing::FontLayers layers(g->GetFont(), {{"GLOW", kClear}, {"OUTLINE", kClear}});
    g->SetColor(kWhite);
    const int y = Units(900);
    g->WriteString(WStrFormat(L"x %d", mStats[kStatFlameGemsMade]), Units(400), y, -1, -1, true, 0, -1, -1);
    g->WriteString(WStrFormat(L"x %d", mStats[kStatStarGemsMade]), Units(780), y, -1, -1, true, 0, -1, -1);
    g->WriteString(WStrFormat(L"x %d", mStats[kStatHypercubesMade]), Units(1150), y, -1, -1, true, 0, -1, -1);
}

float EndLevelDialog::GetStatLabelScale(Font* font, const std::wstring& text, int valueRight,
                                        const std::wstring& value) {
    const int width = font->StringWidth(text);
    // With one pixel per unit, a value 60 wide ending at 770 leaves 770 - 60 - 16 - 230 = 464, so
    // a label 580 wide is scaled by 0.8. With no room at all the scale stays 1 instead of becoming
    // zero or negative.
    const int room = Units(valueRight) - font->StringWidth(value) - Units(kStatLabelGap) - Units(kStatLabelX);
    if (width <= room || room <= 0)
        return 1.0f;
    return static_cast<float>(room) / static_cast<float>(width);
}

void EndLevelDialog::WriteStatLabel(Graphics* g, int row, const std::wstring& text, int valueRight,
                                    const std::wstring& value) {
    const int x = Units(kStatLabelX), y = Units(kStatRowTop) + Units(kStatRowStep) * row;
    // The rows were laid out for narrower lettering than ours: a long label
    // beside a long value ("Best Butterfly Combo" and a two-digit combo)
    // would run into it, so it is squeezed along the row instead.
    const float scale = GetStatLabelScale(g->GetFont(), text, valueRight, value);
    if (scale < 1.0f)
        Utils::PushScale(g, scale, 1.0f, static_cast<float>(x), static_cast<float>(y));
    g->WriteString(text, x, y, -1, -1, true, 0, -1, -1);
    if (scale < 1.0f)
        Utils::PopScale(g);
}

void EndLevelDialog::WriteStatValue(Graphics* g, int row, int valueRight, const std::wstring& text) {
    g->WriteString(text, Units(valueRight), Units(kStatRowTop) + Units(kStatRowStep) * row, -1, 1, true, 0, -1, -1);
}

std::wstring EndLevelDialog::FitTopScoreName(Font* font, const std::wstring& name, const std::wstring& scoreText) {
    return Utils::TruncateWithEllipsis(font, name, Units(kNameAndScoreWidth) - font->StringWidth(scoreText));
}

std::wstring EndLevelDialog::FormatMinutes(int seconds) {
    // 125 seconds gives "2:05" and 3725 gives "62:05".
    return WStrFormat(L"%d:%02d", seconds / 60, seconds % 60);
}

void EndLevelDialog::KeyDown(KeyCode key) {
    if (key == KeyCode_Escape)
        ButtonDepress(Button_MainMenu);
}

void EndLevelDialog::ButtonDepress(int id) {
    OrvoDialog::ButtonDepress(id);
    // Handled ahead of the board check, so the gallery opens even when no board is current, and
    // this dialog stays open beneath it.
    if (id == Button_Badges) {
        OpenBadgeGallery();
        return;
    }
    IAppBoard* current = gOrvoApp != nullptr ? gOrvoApp->mBoard : nullptr;
    if (current == nullptr)
        return;
    switch (id) {
    case Button_MainMenu:
        StartClose();
        if (auto* board = dynamic_cast<Board*>(current))
            board->ExitGame();
        break;
    case Button_NewQuest:
        // With a current board of another class nothing happens and the dialog stays open, unlike
        // MAIN MENU, which closes it in either case.
        if (auto* quest = dynamic_cast<QuestBoard*>(current)) {
            StartClose();
            quest->ExitToMenu();
        }
        break;
    case Button_PlayAgain:
        StartClose();
        if (CustomBassMusicInterface* music = gOrvoApp->mMusicInterface) {
            // The fade is queued ahead of the new song so that the events keep that order.
            music->QueueEvent(L"FadeOut", L"", false);
            const std::string song = current->GetMusicName();
            music->QueueEvent(L"Play", WidenString(song), false);
        }
        current->Reset();
        current->NewGame();
        // Focus goes back to the board's widget, so that keys reach the new game.
        if (gOrvoApp->mWidgetManager != nullptr)
            gOrvoApp->mWidgetManager->SetFocus(current->GetWidget());
        break;
    default:
        break;
    }
}

void EndLevelDialog::OpenBadgeGallery() {
    if (gOrvoApp == nullptr)
        return;
    Dialog* gallery =
        gOrvoApp->NewDialog(kBadgeGalleryId, true, L"BADGES", L"", L"", Dialog::ButtonMode_Footer);
    gallery->Resize(Units(200), Units(30), Units(1200), Units(1140));
    if (DialogButton* close = gallery->mFirstButton) {
        close->mLabel = L"CLOSE";
        close->Resize(gallery->mWidth / 2 - Units(150), close->mY, Units(300), close->mHeight);
        // Out of the dialog's button layout it keeps this place; it stays a
        // child and still reports to the dialog. Escape presses it, as it
        // closes the other dialogs.
        gallery->mFirstButton = nullptr;
        if (auto* orvo = dynamic_cast<OrvoDialog*>(gallery)) {
            orvo->mSecondButton = close;
            orvo->mAllowEscape = true;
        }
    }
    auto* badges = new BadgeWidget(nullptr, nullptr);
    // Centred in the gallery, then raised 15 units; the gallery must already have its final size
    // here.
    badges->Move((gallery->mWidth - badges->mWidth) / 2, (gallery->mHeight - badges->mHeight) / 2 - Units(15));
    gallery->AddWidget(badges);
    gOrvoApp->AddDialog(kBadgeGalleryId, gallery);
}

} // namespace Gliv
