#include "game/dialogs/HelpDialog.h"

#include "animation/QuilAnim.h"
#include "framework/Checkbox.h"
#include "framework/GlivAppBase.h"
#include "game/app/OrvoApp.h"
#include "game/app/OrvoDialogButton.h"
#include "game/board/Board.h"
#include "game/dialogs/DialogUnits.h"
#include "game/dialogs/HelpWindow.h"
#include "game/dialogs/UnderDialogWidget.h"
#include "game/profile/Profile.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/Graphics3D.h"
#include "graphics/Image.h"
#include "resources/ResourceManager.h"

namespace Gliv {

namespace {

constexpr int kGeneralMode = 0;
constexpr int kClassicMode = 21;
constexpr const char* kPageFadeCurve = "b+0,1,0.04,1,####         ~~###";

const std::vector<HelpDialog::Item> kGeneralItems = {
    {"QUILANIM_HELP_SWAP3", L"Swap adjacent gems to make rows of three."},
    {"QUILANIM_HELP_MATCH4", L"Match 4 or more gems to create Special Gems."},
    {"QUILANIM_HELP_STARGEM", L"Make an L or T match to create a Star Gem!"},
};

const std::vector<HelpDialog::Page> kPages = {
    {kGeneralMode, L"", kGeneralItems},
    {kClassicMode, L"Score as many points as possible until there are no more moves.", kGeneralItems},
    {10,
     L"",
     {{"QUILANIM_HELP_LIGHTNING_MATCH", L"Match Time Gems to earn extra time."},
      {"QUILANIM_HELP_LIGHTNING_TIME", L"Extra time is added to your next round, where point values increase!"},
      {"QUILANIM_HELP_LIGHTNING_SPEED",
       L"Make matches quickly for a Speed Bonus. Max it out for Blazing Speed!"}}},
    {17,
     L"",
     {{"QUILANIM_HELP_BFLY_MATCH", L"Match butterfly gems with like colored gems to release them."},
      {"QUILANIM_HELP_BFLY_SPIDER", L"Don't let any of the butterflies reach the spider!"}}},
    {18,
     L"",
     {{"QUILANIM_HELP_POKER_MATCH", L"Make poker hands with gem matches."},
      {"QUILANIM_HELP_POKER_SKULLHAND", L"When Skulls appear, try to avoid the hands that they occupy."},
      {"QUILANIM_HELP_POKER_SKULL_CLEAR",
       L"Remove Skulls by filling the Eliminator bar.  Better hands fill it faster."}}},
    {20,
     L"Score as many points as you can before the ice reaches the top!",
     {{"QUILANIM_HELP_ICESTORM_HORIZ", L"Make matches to push down the rising ice columns."},
      {"QUILANIM_HELP_ICESTORM_VERT", L"Make vertical matches to smash ice columns and earn mega bonus points."},
      {"QUILANIM_HELP_ICESTORM_METER", L"Clearing ice fills the blue meter and increases your score multiplier."}}},
    {22,
     L"",
     {{"QUILANIM_HELP_DIAMOND_MATCH", L"Make matches directly next to ground to dig down."},
      {"QUILANIM_HELP_DIAMOND_ADVANCE", L"Clear all ground tiles down to the white line to advance."},
      {"QUILANIM_HELP_DIAMOND_GOLD", L"Make matches next to gold, gems, and artifacts to earn points."}}},
};

Board* CurrentBoard() { return gOrvoApp != nullptr ? dynamic_cast<Board*>(gOrvoApp->mBoard) : nullptr; }

Profile* CurrentProfile() { return gOrvoApp != nullptr ? gOrvoApp->mProfile : nullptr; }

// The last tutorial before play starts: the board is still holding for its
// queued tutorials and this page is the last of them.
bool StartsGame()
{
    Board* board = CurrentBoard();
    return board != nullptr && board->mTutorialStep > 0 && board->mDeferredTutorials.size() <= 1;
}

} // namespace

const HelpDialog::Page* HelpDialog::FindPage(int helpMode)
{
    for (const Page& page : kPages)
        if (page.mHelpMode == helpMode)
            return &page;
    return nullptr;
}

HelpDialog::HelpDialog(int helpMode, bool inGame)
    : OrvoDialog(GetImageById(IMAGE_DIALOG_BACKGROUND), nullptr, kDialogId, true, L"HOW TO PLAY", L"", L"",
                 ButtonMode_None),
      mHelpMode(helpMode), mInGame(inGame)
{
    mAllowDrag = false;
    Dialog::Resize(Units(25), Units(25), Units(1550), Units(1150));
    mPageRect = TRect<int>(Units(90), Units(150), mWidth - Units(180), mHeight - Units(330));

    OrvoDialogButton* button = MakeDialogButton(kFirstButtonId, Units(350), this, nullptr);
    button->Move(mWidth / 2 - Units(160), mHeight - Units(150));
    button->mLabel = StartsGame() ? L"START GAME" : L"CLOSE";

    Image* checked = GetImageById(IMAGE_DIALOG_CHECKBOX_CHECKED);
    mHintsCheckbox = new Checkbox(GetImageById(IMAGE_DIALOG_CHECKBOX_BLANK), checked, 0, this);
    mHintsCheckbox->Resize(Units(1050), Units(1020), checked != nullptr ? checked->GetWidth() : 0,
                           checked != nullptr ? checked->GetHeight() : 0);
    Profile* profile = CurrentProfile();
    // Writes the value back at once, into the board's mask as well.
    mHintsCheckbox->SetChecked(profile != nullptr && profile->HasFlag(kHintsOffFlag), true);
    AddWidget(mHintsCheckbox);
}

HelpDialog::~HelpDialog()
{
    if (Profile* profile = CurrentProfile()) {
        profile->SetFlag(mHelpMode, true);
        // The two general pages count as one.
        if (mHelpMode == kClassicMode)
            profile->SetFlag(kGeneralMode, true);
        else if (mHelpMode == kGeneralMode)
            profile->SetFlag(kClassicMode, true);
    }
}

void HelpDialog::CheckboxChecked(int, bool checked)
{
    if (Board* board = CurrentBoard())
        board->SetTutorialFlag(kHintsOffFlag, checked);
    else if (Profile* profile = CurrentProfile())
        profile->SetFlag(kHintsOffFlag, checked);
}

void HelpDialog::KeyDown(KeyCode key)
{
    if (key == KeyCode_Escape)
        ButtonDepress(kFirstButtonId);
}

void HelpDialog::Update()
{
    OrvoDialog::Update();
    if (mZoomCurve.GetOutValue() == 1.0 && mHelpWindow == nullptr && mReadyForPage) {
        BuildHelpPage();
        // Building took time that must not be caught up with extra updates.
        if (gAppBase != nullptr)
            gAppBase->ResetUpdateTimers(false);
    }
    mPageFade.IncInValue();
    // Kept between frames, once the page is up and the zoom over.
    if (mHelpWindow == nullptr || mZoomCurve.GetOutValue() != 1.0)
        return;
    std::vector<int64_t> key = GetPictureKey();
    if (key == mKeptKey)
        return;
    mKeptKey = std::move(key);
    mKeptWords = WordsStill();
    mPictureKept = mKeptPicture.Keep(mWidth, mHeight, [this](Graphics* picture) {
        DrawOwn(picture, false);
        if (!mKeptWords)
            return;
        picture->PushState();
        picture->Translate(mHelpWindow->mX, mHelpWindow->mY);
        mHelpWindow->DrawWords(picture, 255);
        picture->PopState();
    });
}

bool HelpDialog::WordsStill()
{
    // Once the page has faded in its words stand still.
    return mHelpWindow != nullptr && mHelpWindow->mVisible && !mPageFade.IsRunning() &&
           static_cast<int>(mPageFade.GetOutValue() * 255) == 255;
}

std::vector<int64_t> HelpDialog::GetPictureKey()
{
    // Art reloaded at another height, or afresh, is drawn again.
    return {mWidth, mHeight, Units(1200), WordsStill() ? 1 : 0,
            reinterpret_cast<intptr_t>(GetImageById(IMAGE_DIALOG_BLACK_BOX)),
            reinterpret_cast<intptr_t>(mSkinImage), reinterpret_cast<intptr_t>(GetFontById(FONT_DIALOG_SMALL_TEXT))};
}

bool HelpDialog::LaysKeptPicture()
{
    return mPictureKept && mZoomCurve.GetOutValue() == 1.0 && mKeptPicture.GetImage() != nullptr &&
           GetPictureKey() == mKeptKey;
}

KeptPicture* HelpDialog::GetPictureOverBackdrop(TRect<int>* area)
{
    if (!LaysKeptPicture())
        return nullptr;
    *area = TRect<int>(mX, mY, mWidth, mHeight);
    return &mKeptPicture;
}

void HelpDialog::Draw(Graphics* g)
{
    const bool laid = LaysKeptPicture() && (UnderDialogWidget::TakePictureLaid(this) || mKeptPicture.Lay(g));
    if (!laid)
        DrawOwn(g, true);
    // The page, drawn next, leaves out what the picture laid.
    if (mHelpWindow != nullptr)
        mHelpWindow->mWordsKept = laid && mKeptWords;
    if (!mZoomCurve.IsRunning())
        mReadyForPage = true;
}

bool HelpDialog::GetOpaqueArea(TRect<int>* area)
{
    // Zooming, the dialog is drawn scaled and its page lies elsewhere.
    Image* box = GetImageById(IMAGE_DIALOG_BLACK_BOX);
    if (!mVisible || box == nullptr || mZoomCurve.GetOutValue() != 1.0)
        return false;
    // The box's corners and edges keep its rim; the tiles between them are
    // laid whole.
    const int insetX = box->GetWidth() / 3;
    const int insetY = box->GetHeight() / 3;
    const int width = mPageRect.mWidth - 2 * insetX;
    const int height = mPageRect.mHeight - 2 * insetY;
    if (width <= 0 || height <= 0)
        return false;
    *area = TRect<int>(mX + mPageRect.mX + insetX, mY + mPageRect.mY + insetY, width, height);
    return true;
}

void HelpDialog::DrawOwn(Graphics* g, bool hideUnderPage)
{
    // The page's box is opaque but for its rim, and lies over half the
    // dialog: its opaque texels are laid first, marked in the depth buffer,
    // and what the page then covers (the dialog's own box) is not filled
    // beneath them. Drawn again in its place, the box adds only its rim.
    Image* box = GetImageById(IMAGE_DIALOG_BLACK_BOX);
    Graphics3D* device = box != nullptr && hideUnderPage ? g->Get3D() : nullptr;
    if (device != nullptr) {
        constexpr float kPageDepth = 0.5f;
        g->PushState();
        device->ClearDepthBuffer();
        device->SetDepthState(Graphics3D::CompareFunc_Always, true);
        device->SetBltDepth(kPageDepth);
        device->SetAlphaTest(Graphics3D::CompareFunc_GreaterEqual, 255);
        g->SetColor(Color(255, 255, 255));
        g->DrawImageBox(mPageRect, box);
        device->SetAlphaTest(Graphics3D::CompareFunc_Always, 0);
        device->SetDepthState(Graphics3D::CompareFunc_Less, false);
    }
    OrvoDialog::Draw(g);
    g->SetFont(GetFontById(FONT_DIALOG_SMALL_TEXT));
    // Pale, as the dialog's lines: black would vanish into our dark art.
    g->SetColor(Color(236, 226, 244));
    g->DrawString(L"Don't show hints", Units(1100), Units(1050));
    g->SetColor(Color(255, 255, 255));
    if (box != nullptr)
        g->DrawImageBox(mPageRect, box);
    if (device != nullptr)
        g->PopState();
}

void HelpDialog::BuildHelpPage()
{
    mHelpWindow = new HelpWindow();
    mHelpWindow->mOwner = this;
    mHelpWindow->SetVisible(false);
    mHelpWindow->Resize(mPageRect);
    AddWidget(mHelpWindow);

    if (const Page* page = FindPage(mHelpMode)) {
        mHelpWindow->SetVisible(true);
        mHelpWindow->mTitle = page->mTitle;
        ResourceManager* resources = gAppBase != nullptr ? gAppBase->mResourceManager : nullptr;
        for (const Item& item : page->mItems) {
            ResourceRef anim = resources != nullptr ? resources->GetQuilAnimRef(item.mAnimId) : ResourceRef();
            // An animation that did not load leaves its item out rather than
            // being played and drawn through nothing.
            if (anim.GetQuilAnim() == nullptr)
                continue;
            mHelpWindow->mAnims.push_back(anim);
            mHelpWindow->mXOffsets.push_back(0);
            mHelpWindow->mWidthFactors.push_back(1.0f);
            mHelpWindow->mTexts.push_back(item.mText);
        }
    }
    for (ResourceRef& anim : mHelpWindow->mAnims)
        anim.GetQuilAnim()->Play(0, true);
    mPageFade.SetCurve(kPageFadeCurve);
}

} // namespace Gliv
