// The quest map's picture: the victory backdrop, the temple, the five relics
// with their streamers, borders, glows, sockets and flying orbs, the title,
// the completion percentage, the progress strip with its selector, the side
// arrows, and the overlay passes (button sparkles, fanfare, orbs on top, the
// NEXT glow, the completion burst and the banner).

#include "game/menus/QuestMenu.h"

#include "animation/QuilAnim.h"
#include "foundation/Color.h"
#include "foundation/StrFormat.h"
#include "foundation/Transform2D.h"
#include "framework/ButtonWidget.h"
#include "framework/GlivAppBase.h"
#include "game/app/OrvoApp.h"
#include "game/app/Utils.h"
#include "game/board/Announcement.h"
#include "game/effects/EffectsManager.h"
#include "game/menus/BorderEffect.h"
#include "game/menus/StreamerEffect.h"
#include "game/quest/QuestBoard.h"
#include "game/resources/ResourceTable.h"
#include "graphics/DeviceImage.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Graphics3D.h"
#include "graphics/IGraphicsDriver.h"
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"
#include "graphics/RenderDevice.h"
#include "graphics/fonts/ImageFont.h"
#include "particles/PIEffect.h"
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

namespace Gliv {

namespace {

// These two numbers tag the overlay passes that Draw defers and DrawOverlay receives. DrawOverlay
// tests only for the sparkles' number and treats any other priority as the top pass, so a third
// pass needs its own branch there.
constexpr int kOverlaySparkles = 11;
constexpr int kOverlayTop = 20;
// Relics further than this from the scroll position are not drawn at all.
constexpr double kFarthestRelic = 2.0;
// Each relic step from the centre sits this far aside (and drops by the
// power of the distance), in design units.
constexpr int kRelicSpacing = 1300;
// RelicOffset raises the distance to kRelicDropPower before scaling by this, so the fall steepens
// outward: one step from the centre drops 100 units, two steps about 246 (2 to the power 1.3 is
// 2.46).
constexpr int kRelicDrop = 100;
constexpr double kRelicDropPower = 1.3;
// A vertical shift of 1 lowers the relics by 1400 units, more than the 1200 units of the picture's
// height.
constexpr int kRelicShiftDrop = 1400;
// The selector moves this far along the strip per relic.
constexpr int kSelectorStep = 130;
// The side arrows and the previous/next buttons slide this far out.
constexpr int kNavTravel = 600;
constexpr int kTitleTravel = 300;
// How far past their lines' boxes the title's and the percentage's letters
// may reach with their outline and glow layers, design units.
constexpr int kPaneSpread = 40;
// An empty orb socket reacts to the mouse only this far inside its picture.
constexpr int kSocketHoverInset = 20;
// Socket indices run over both kinds: 0 to 3 are the orb sockets, 4 to 7 the green ones.
// DrawSockets relies on this split to choose the picture names.
constexpr int kOrbSockets = 4;
constexpr int kAllSockets = 8;

// Without an application the art height is 1200, which makes one design unit one pixel.
int ArtHeight() { return gOrvoApp != nullptr ? gOrvoApp->mArtRes : 1200; }

// Multiplies before dividing, so the fraction is lost only once: 130 units at an art height of 768
// give 99840 / 1200 = 83. Two lengths converted apart and then added can come out a pixel short of
// their converted sum, so add in units first where edges must meet.
int Px(int units) { return units * ArtHeight() / 1200; }

// A length in design units that is not a whole number, truncated once.
int PxF(double units) { return static_cast<int>(units * ArtHeight() / 1200.0); }

Color WhiteAlpha(double alpha) { return Color::WhiteWithAlpha(static_cast<float>(alpha)); }

// Expects an alpha from 0 to 1 and truncates: 0.5 becomes 127. Values that can pass 1, such as the
// glow strengths, are clamped by the callers before they get here.
Color WithAlpha(int rgb, double alpha) { return Color(rgb, static_cast<int>(255.0 * alpha)); }

// Colourised drawing for an opacity below 1 only, so that whole images keep
// their own look.
void SetOpacity(Graphics* g, double alpha) {
    g->SetColorizeImages(alpha < 1.0);
    g->SetColor(WhiteAlpha(alpha));
}

// The colour and the colourise switch stay on the Graphics after a draw, so code that sets an
// opacity ends with this, or the next plain image would be tinted or faded too.
void ResetColor(Graphics* g) {
    g->SetColor(Color::White);
    g->SetColorizeImages(false);
}

// Callers read a negative id as "no such picture". That lets them probe for numbered names built
// at run time and skip, or stop at, those the resources lack.
int ImageIdByName(const std::string& name) { return GetResourceIdByName(name); }

// The image at its resource placement, pixels.
void DrawPlaced(Graphics* g, int imageId, int dx, int dy) {
    // The placement is in design units and is scaled here, while dx and dy must already be pixels.
    // A missing image draws nothing.
    if (Image* image = GetImageById(imageId))
        g->DrawImage(image, Px(GetImageOffsetXById(imageId)) + dx, Px(GetImageOffsetYById(imageId)) + dy);
}

// The centre of an image's placement, pixels.
TPoint<int> PlacementCentre(int imageId) {
    // Image sizes are added unscaled because they are already pixels at the current art height. A
    // missing image counts as zero by zero, so its placement corner is returned as the centre.
    Image* image = GetImageById(imageId);
    const int w = image != nullptr ? image->GetWidth() : 0;
    const int h = image != nullptr ? image->GetHeight() : 0;
    return TPoint<int>(Px(GetImageOffsetXById(imageId)) + w / 2, Px(GetImageOffsetYById(imageId)) + h / 2);
}

QuestBoard* CurrentQuestBoard() {
    return gOrvoApp != nullptr && gOrvoApp->mBoard != nullptr ? dynamic_cast<QuestBoard*>(gOrvoApp->mBoard)
                                                               : nullptr;
}

// Where relic i stands against the centre, pixels: aside by its distance
// from the scroll position, lower by a power of it and by the vertical shift.
TPoint<float> RelicOffset(double d, double verticalShift) {
    // The absolute value is needed for the power: a negative base with the exponent 1.3 gives NaN.
    // The sideways part keeps the sign. At an art height of 1200 with no vertical shift, d = -1
    // gives (-1300, 100) and d = 2 gives (2600, 246).
    const double a = std::fabs(d);
    return TPoint<float>(static_cast<float>(Px(kRelicSpacing) * d),
                         static_cast<float>(std::pow(a, kRelicDropPower) * Px(kRelicDrop) +
                                            Px(kRelicShiftDrop) * verticalShift));
}

// Sets the effect's whole draw transform instead of multiplying onto it, so calling this every
// frame does not make the scale build up.
void ScaleEffectToArt(PIEffect* effect) {
    const float k = static_cast<float>(ArtHeight()) / 1200.0f;
    GlivTransform2D transform;
    transform.Scale(k, k);
    effect->mDrawTransform = transform;
}

// A texel with no alpha changes nothing under the normal or the additive
// blend, yet the device would still fill and blend it: with the test on it
// is dropped first. The relics' see-through boxes and the strip's panes are
// mostly such texels.
void SkipClearTexels(Graphics* g, bool skip) {
    // Works only where there is a 3D device; elsewhere the call changes nothing. The setting stays
    // until the next call, so a drawing path that turns the test on must turn it off before it
    // returns, early returns included.
    if (Graphics3D* g3d = g->Get3D())
        g3d->SetAlphaTest(skip ? Graphics3D::CompareFunc_Greater : Graphics3D::CompareFunc_Always, 0);
}

void DrawEffectAt(Graphics* g, PIEffect* effect, float x, float y) {
    g->TranslateF(x, y);
    effect->Draw(g);
    g->TranslateF(-x, -y);
}

// A layer of a relic's kept picture: the image centred on a point, placed
// from the picture's origin.
RelicUnderlay::Layer CentredLayer(Image* image, float centreX, float centreY, float originX, float originY,
                                  const Color& color, bool additive) {
    // The image must not be null. Rounding comes after the origin is taken off: centre 100, width
    // 51 and origin 20 give 54.5, which becomes 55. An image that itself supplied the origin lands
    // at exactly 0.
    RelicUnderlay::Layer each;
    each.mImage = image;
    each.mWidth = image->GetWidth();
    each.mHeight = image->GetHeight();
    each.mX = static_cast<int>(std::lround(centreX - static_cast<float>(each.mWidth) / 2.0f - originX));
    each.mY = static_cast<int>(std::lround(centreY - static_cast<float>(each.mHeight) / 2.0f - originY));
    each.mColor = color;
    each.mAdditive = additive;
    return each;
}

} // namespace

// Shared by the drawing, PaneBounds and TitleTop, so that the text, the box kept for it and the
// clipping check agree. The last two numbers are a width and a height: at an art height of 600 the
// result is x 280, y 10, 400 wide and 80 high.
TRect<int> QuestMenu::TitleBox(int artHeight) {
    const auto px = [artHeight](int units) { return units * artHeight / 1200; };
    return TRect<int>(px(560), px(20), px(800), px(160));
}

// Paints from back to front: the victory backdrop, the temple, the relics, the title and strip,
// then the side arrows. What must lie above the child buttons is only deferred here and painted
// later by DrawOverlay. The strip comes from the kept picture if LayKeptPane accepts it, and is
// drawn live if not.
void QuestMenu::Draw(Graphics* g) {
    // Cleared before any socket is drawn, since DrawSockets sets it again when the mouse is over
    // an empty socket. With mSocketsOnTop that happens only in the overlay pass, so the flag is
    // not final when this method returns.
    mOrbHover = false;

    if (mVictory) {
        g->PushState();
        // Slides the backdrop in from above: a curve value of 0 puts it 1200 units up, 0.5 puts it
        // 600 units up and 1 brings it to its place.
        g->Translate(0, -Px(1200) + static_cast<int>(Px(1200) * mVictorySlide.GetOutValue()));
        // Seams of the fanfare's backdrop that its pictures leave open.
        g->SetColor(Color::Black);
        g->FillRect(878, 0, 2, mHeight);
        g->FillRect(0, mHeight - 1, mWidth, 1);
        if (QuilAnim* anim = mFanfare[0].GetQuilAnim())
            anim->Draw(g);
        g->PopState();
    }

    // The flag holds for one draw. It says the temple is already on screen for this frame, and
    // clearing it here lets the next draw paint the temple again unless the flag is set anew.
    if (mTempleDrawnBeforeSky)
        mTempleDrawnBeforeSky = false;
    else
        DrawTemple(g);
    SkipClearTexels(g, true);

    const int originX = mWidth / 2;
    const int originY = ArtHeight() / 2;
    // Each relic's sockets follow its own body directly, so a later relic that overlaps covers
    // both. When mSocketsOnTop is set they are left out here and DrawOverlay draws them over
    // everything in this pass.
    for (int i = 0; i < kRelicCount; ++i) {
        DrawQuestObject(g, i, originX, originY, false);
        // The relic's own drawing leaves the test off for whatever follows.
        SkipClearTexels(g, true);
        if (!mSocketsOnTop)
            DrawQuestObject(g, i, originX, originY, true);
    }

    DeferOverlay(kOverlaySparkles);
    DeferOverlay(kOverlayTop);

    if (LayKeptPane(g)) {
        // As the pane drawn live leaves the colour and the test.
        ResetColor(g);
        SkipClearTexels(g, true);
    } else {
        DrawProgressPane(g);
    }

    // At 1 the arrows are fully slid out and there is nothing left to draw, but the alpha test is
    // still on and has to be turned off before leaving.
    if (mNavSlide.GetOutValue() >= 1.0) {
        SkipClearTexels(g, false);
        return;
    }

    // Added for the left arrow and subtracted for the right one, so a virtual area that starts at
    // a negative x moves both outward by the same amount. The slide does likewise: a quarter of it
    // shifts each arrow 150 units out.
    const int screenX = mManager != nullptr ? mManager->mVirtualArea.mX : 0;
    const int navShift = static_cast<int>(Px(kNavTravel) * mNavSlide.GetOutValue());
    if (Image* left = GetImageById(IMAGE_QUESTMENU_NAVLEFT))
        g->DrawImage(left, screenX - navShift + Px(GetImageOffsetXById(IMAGE_QUESTMENU_NAVLEFT)),
                     Px(GetImageOffsetYById(IMAGE_QUESTMENU_NAVLEFT)));
    if (Image* right = GetImageById(IMAGE_QUESTMENU_NAVRIGHT))
        g->DrawImage(right, -screenX + navShift + Px(GetImageOffsetXById(IMAGE_QUESTMENU_NAVRIGHT)),
                     Px(GetImageOffsetYById(IMAGE_QUESTMENU_NAVRIGHT)));
    SkipClearTexels(g, false);
}

// Draws the title, the percentage and the strip, either live or into the picture KeepPane makes.
// Whatever this reads must therefore be part of PaneView, and whatever it draws must fit
// PaneBounds. Otherwise a kept picture would go stale unnoticed or be cut off at its edge.
void QuestMenu::DrawProgressPane(Graphics* g) {
    const double titleSlide = mTitleSlide.GetOutValue();
    // The slide upward, from 0 to -300 units. It is also kept in units so that the percentage's
    // place can be summed before the single truncation to pixels.
    const double oUnits = -kTitleTravel * titleSlide;
    const int o = PxF(oUnits);
    if (titleSlide < 1.0) {
        ResetColor(g);
        DrawPlaced(g, IMAGE_QUESTMENU_PROGRESS_PANE, 0, o);
        const double titleAlpha = mTitleAlpha.GetOutValue();
        if (titleAlpha > 0.0) {
            if (auto* font = dynamic_cast<ImageFont*>(GetFontById(FONT_FLAREGOTHIC32))) {
                g->SetColorizeImages(titleAlpha < 1.0);
                g->SetColor(WithAlpha(0xC455E2, titleAlpha));
                // The layer colours are set on the font object, not on the Graphics, so ResetColor
                // does not undo them. Each push needs its pop below, or later text in this font
                // would keep these colours.
                font->PushLayerColor("Main", Color(0xFFFFFF));
                font->PushLayerColor("OUTLINE", Color(0xB06030));
                font->PushLayerColor("GLOW", Color(0x000000));
                g->SetFont(font);
                TRect<int> box = TitleBox(ArtHeight());
                box.mY += o;
                g->WriteWordWrapped(box, kTitleText, -1, 0);
                font->PopLayerColor("Main");
                font->PopLayerColor("OUTLINE");
                font->PopLayerColor("GLOW");
            }
            ResetColor(g);
        }
    }

    // The title hides by its own slide, while the percentage and the strip go with the side
    // arrows. CurrentPaneView uses the same test for mStrip, and the two must stay alike.
    if (mNavSlide.GetOutValue() >= 1.0)
        return;

    const double window = mPercentageWindow.GetOutValue();
    if (window > 0.0) {
        SetOpacity(g, window);
        auto* font = dynamic_cast<ImageFont*>(GetFontById(FONT_QUEST_PERCENTAGE));
        if (font != nullptr)
            font->PushLayerColor("OUTLINE", Color(0, 0, 0, 80));
        DrawPlaced(g, IMAGE_QUESTMENU_PERCENTAGE_WINDOW, 0, o);
        if (font != nullptr) {
            // The text fades within its window, so the two opacities multiply: 0.5 of the window
            // and 0.5 of the text show the number at 0.25. The percentage itself is rounded down,
            // so 100% appears only once all quests are done.
            SetOpacity(g, window * mPercentageText.GetOutValue());
            g->SetFont(font);
            DrawCenteredText(g, PxF(oUnits + 170), WStrFormat(L"%d%%", GetTotalQuestsDone() * 100 / kQuestCount));
            font->PopLayerColor("OUTLINE");
        }
        ResetColor(g);
    }

    // The strip holds two sets of states: mRelicStates, which it has been showing, and the states
    // as they are now. While the fade runs, the new pictures come in over the old ones.
    int fresh[kRelicCount] = {};
    GetRelicStates(fresh);
    const double fade = mRelicStatesFade.GetOutValue();
    for (int r = 0; r < kRelicCount; ++r) {
        // A relic whose shown state has no picture is passed over altogether, even if its new
        // state has one.
        const int stored = ImageIdByName(StrFormat("IMAGE_QUESTMENU_PROGRESS_%d_%d", r + 1, mRelicStates[r]));
        if (stored < 0)
            continue;
        const int next = ImageIdByName(StrFormat("IMAGE_QUESTMENU_PROGRESS_%d_%d", r + 1, fresh[r]));
        // At a fade of 0.25 the old picture is at 0.75 and the new one at 0.25. At 0 or 1 exactly
        // only the stored state is drawn, so the new picture stays after the fade only if
        // mRelicStates has taken over the new values by then.
        if (fade > 0.0 && fade < 1.0 && next >= 0) {
            g->SetColorizeImages(true);
            g->SetColor(WhiteAlpha(1.0 - fade));
            DrawPlaced(g, stored, 0, o);
            g->SetColor(WhiteAlpha(fade));
            DrawPlaced(g, next, 0, o);
            ResetColor(g);
        } else {
            DrawPlaced(g, stored, 0, o);
        }
    }

    ResetColor(g);
    // The scroll position is fractional while the map moves, so the selector glides with it: 2.5
    // puts it 325 units right of its first place. Offset and travel are added in units and
    // truncated together.
    if (Image* box = GetImageById(IMAGE_QUESTMENU_PROGRESS_BOX))
        g->DrawImage(box, PxF(GetImageOffsetXById(IMAGE_QUESTMENU_PROGRESS_BOX) + kSelectorStep * mScroll),
                     Px(GetImageOffsetYById(IMAGE_QUESTMENU_PROGRESS_BOX)) + o);
}

// Takes a snapshot of what the title and strip depend on, so that two of them can be compared.
// With the strip hidden its fields keep their defaults: scrolling or a changed state then does not
// make a kept title picture look out of date.
QuestMenu::PaneView QuestMenu::CurrentPaneView() {
    PaneView view;
    view.mTitleSlide = mTitleSlide.GetOutValue();
    view.mTitleAlpha = mTitleAlpha.GetOutValue();
    view.mStrip = mNavSlide.GetOutValue() < 1.0;
    if (view.mStrip) {
        view.mWindow = mPercentageWindow.GetOutValue();
        view.mText = mPercentageText.GetOutValue();
        view.mPercent = GetTotalQuestsDone() * 100 / kQuestCount;
        std::copy(std::begin(mRelicStates), std::end(mRelicStates), view.mStates.begin());
        GetRelicStates(view.mFresh.data());
        view.mFade = mRelicStatesFade.GetOutValue();
        view.mScroll = mScroll;
    }
    view.mArtHeight = ArtHeight();
    view.mWidth = mWidth;
    // Art reloaded at another height, or afresh, is drawn again.
    view.mPane = GetImageById(IMAGE_QUESTMENU_PROGRESS_PANE);
    view.mTitleFont = GetFontById(FONT_FLAREGOTHIC32);
    return view;
}

// Joins the boxes of all that DrawProgressPane may draw for this view. It may be too large, as it
// counts the percentage window even at opacity 0, but it must not be too small, because the kept
// picture ends at this edge.
TRect<int> QuestMenu::PaneBounds(const PaneView& view) {
    const double oUnits = -kTitleTravel * view.mTitleSlide;
    const int o = PxF(oUnits);
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool any = false;
    const auto add = [&](int x, int y, int width, int height) {
        // The first box is taken as it is. Joining it with the starting zeros would stretch the
        // bounds to the corner of the screen.
        left = any ? std::min(left, x) : x;
        top = any ? std::min(top, y) : y;
        right = any ? std::max(right, x + width) : x + width;
        bottom = any ? std::max(bottom, y + height) : y + height;
        any = true;
    };
    // Takes x from the caller because the selector's x also depends on the scroll position; y is
    // the placement plus the slide for all of them.
    const auto addPlaced = [&](int id, int x) {
        if (Image* image = id >= 0 ? GetImageById(id) : nullptr)
            add(x, Px(GetImageOffsetYById(id)) + o, image->GetWidth(), image->GetHeight());
    };
    const auto placedX = [](int id) { return Px(GetImageOffsetXById(id)); };
    if (view.mTitleSlide < 1.0) {
        addPlaced(IMAGE_QUESTMENU_PROGRESS_PANE, placedX(IMAGE_QUESTMENU_PROGRESS_PANE));
        const TRect<int> box = TitleBox(view.mArtHeight);
        add(box.mX, box.mY + o, box.mWidth, box.mHeight);
    }
    if (view.mStrip) {
        addPlaced(IMAGE_QUESTMENU_PERCENTAGE_WINDOW, placedX(IMAGE_QUESTMENU_PERCENTAGE_WINDOW));
        if (Font* font = GetFontById(FONT_QUEST_PERCENTAGE)) {
            const int width = font->StringWidth(WStrFormat(L"%d%%", view.mPercent));
            // The text is centred across the widget, and its y is taken as the baseline, so the
            // box starts one ascent above it. A text 60 pixels wide on a width of 1600 starts at
            // 770.
            add((view.mWidth - width) / 2, PxF(oUnits + 170) - font->GetAscent(), width, font->GetHeight());
        }
        for (int r = 0; r < kRelicCount; ++r) {
            // Both the shown and the new state are counted, since during a fade the two pictures
            // are drawn together and may differ in size.
            for (const int state : {view.mStates[static_cast<size_t>(r)], view.mFresh[static_cast<size_t>(r)]}) {
                const int id = ImageIdByName(StrFormat("IMAGE_QUESTMENU_PROGRESS_%d_%d", r + 1, state));
                if (id >= 0)
                    addPlaced(id, placedX(id));
            }
        }
        addPlaced(IMAGE_QUESTMENU_PROGRESS_BOX,
                  PxF(GetImageOffsetXById(IMAGE_QUESTMENU_PROGRESS_BOX) + kSelectorStep * view.mScroll));
    }
    // The margin goes on all four sides, so the size grows by twice the spread: at an art height
    // of 1200, 800 pixels become 880. With nothing to draw the result is an empty rectangle.
    const int spread = Px(kPaneSpread);
    return any ? TRect<int>(left - spread, top - spread, right - left + 2 * spread, bottom - top + 2 * spread)
               : TRect<int>();
}

// Gives the top of the title's box with its slide. At an art height of 1200 it is 20 at rest and
// 20 - 30 = -10 at a slide of 0.1. KeepPane and LayKeptPane use it to refuse a picture whose title
// would be cut off at the top.
int QuestMenu::TitleTop(const PaneView& view) {
    return TitleBox(view.mArtHeight).mY + PxF(-kTitleTravel * view.mTitleSlide);
}

// Makes the picture only once two calls in a row see the same view, so a running animation does
// not cause a new one each frame. A changed view, a victory, a hidden map or a title reaching
// above the top drops the picture, and Draw then paints live.
void QuestMenu::KeepPane() {
    const PaneView view = CurrentPaneView();
    // Compare first, then remember: the other way round the view would match itself every time and
    // pictures would be made in mid-animation.
    const bool still = view == mLastPaneView;
    mLastPaneView = view;
    const bool drawn = view.mTitleSlide < 1.0 || view.mStrip;
    if (!still || !drawn || mVictory || !mVisible || TitleTop(view) + mY < 0) {
        mKeptPane.Drop();
        return;
    }
    const DeviceImage* kept = mKeptPane.GetImage();
    // An image without its render data cannot be laid, so it is made again even though the view
    // still matches.
    if (kept != nullptr && kept->mRenderData != nullptr && mKeptPaneView == view)
        return;
    const TRect<int> bounds = PaneBounds(view);
    // The drawing is moved so that the bounds' corner falls on the picture's 0, 0. LayKeptPane
    // adds the same corner back, which is why the bounds are stored with the picture.
    const bool made = mKeptPane.Keep(bounds.mWidth, bounds.mHeight, [&](Graphics* picture) {
        picture->Translate(-bounds.mX, -bounds.mY);
        SkipClearTexels(picture, true);
        DrawProgressPane(picture);
        SkipClearTexels(picture, false);
    });
    if (!made)
        return;
    // Read back once, to lay only the tiles the pane draws on.
    DeviceImage* picture = mKeptPane.GetImage();
    RenderDevice3D* device3D = gAppBase->mGraphicsDriver->GetRenderDevice3D();
    // Without the pixels there is no telling which tiles to lay, so the picture is given up and
    // the pane goes on being drawn live.
    if (!device3D->RecoverImageBitsFromRenderData(picture) || picture->mBits == nullptr) {
        mKeptPane.Drop();
        return;
    }
    // Where the picture's alpha, the share of the screen still shown, is
    // whole, the pane draws nothing.
    std::vector<TRect<int>> solid;
    // The alpha here runs opposite to a normal image: 255 means the screen shows through
    // unchanged. Tiles that are 255 throughout are left out, and the two lists of remaining tiles
    // are joined because both are laid the same way.
    CoveredTiles(picture->mBits.get(), bounds.mWidth, bounds.mHeight, 255, &solid, &mPaneParts);
    mPaneParts.insert(mPaneParts.end(), solid.begin(), solid.end());
    // The pixels were needed only for the tile scan; laying the picture uses its render data, so
    // this copy is released.
    picture->mBits.reset();
    // Stored only after every step has succeeded, so the bounds and the view describe the picture
    // that is really held.
    mKeptPaneBounds = bounds;
    mKeptPaneView = view;
    ++mPaneKeeps;
}

// Returns false whenever the picture would not match a live drawing, and Draw then paints the pane
// itself. The view is taken afresh and compared, because a curve or the scroll may have moved
// since KeepPane ran.
bool QuestMenu::LayKeptPane(Graphics* g) {
    const DeviceImage* kept = mKeptPane.GetImage();
    // A colour multiplier would fall on the picture's sum rather than on each
    // of its layers, and a translation between pixels would filter it.
    if (kept == nullptr || kept->mRenderData == nullptr || mVictory || !g->mColorMultStack.empty() ||
        g->mTransX != std::floor(g->mTransX) || g->mTransY != std::floor(g->mTransY) ||
        !(CurrentPaneView() == mKeptPaneView) ||
        TitleTop(mKeptPaneView) + static_cast<int>(g->mTransY) < g->mClipRect.mY)
        return false;
    // Moves to where the picture's corner belongs and back by hand. The bounds are whole pixels,
    // so the translation stays whole as checked above.
    g->Translate(mKeptPaneBounds.mX, mKeptPaneBounds.mY);
    const bool laid = mKeptPane.Lay(g, mPaneParts);
    g->Translate(-mKeptPaneBounds.mX, -mKeptPaneBounds.mY);
    return laid;
}

// Paints one deferred pass. The first holds the button sparkles alone; the other stacks the
// fanfare's front, the sockets if they go on top, the NEXT glow, the completion burst and last the
// banner, which therefore covers the rest.
void QuestMenu::DrawOverlay(Graphics* g, int priority) {
    if (priority == kOverlaySparkles) {
        if (mSparkleEffects == nullptr)
            return;
        // The sparkles fade as a quest board zooms in over the map.
        QuestBoard* board = CurrentQuestBoard();
        // With no quest board, or one that is not zooming, the value is 0 and the sparkles are
        // drawn plainly. At 0.25 they show at 0.75, and from 1 on they are skipped.
        const double zoom = board != nullptr ? board->mExitZoomCurve.GetOutValue() : 0.0;
        if (zoom > 0.0) {
            const double alpha = std::min(1.0, 1.0 - zoom);
            if (alpha <= 0.0)
                return;
            // The effects choose colours of their own while drawing, so the fade goes in as a
            // multiplier over all of them. It must be popped before anything else is drawn.
            g->SetColor(WhiteAlpha(alpha));
            g->PushColorMult();
            mSparkleEffects->Draw(g);
            mSparkleEffects->DrawOverlay(g);
            g->PopColorMult();
            g->SetColor(Color::White);
        } else {
            mSparkleEffects->Draw(g);
            mSparkleEffects->DrawOverlay(g);
        }
        return;
    }

    if (mVictory) {
        if (QuilAnim* anim = mFanfare[1].GetQuilAnim()) {
            g->PushState();
            anim->Draw(g);
            g->PopState();
        }
    }

    // Uses the same origin as Draw does, so the sockets land exactly on the bodies painted
    // earlier.
    if (mSocketsOnTop)
        for (int i = 0; i < kRelicCount; ++i)
            DrawQuestObject(g, i, mWidth / 2, ArtHeight() / 2, true);

    if (CanShowNextGlow() && mNextButton != nullptr) {
        if (Image* glow = GetImageById(IMAGE_QUESTMENU_NEXTGLOW)) {
            // Brings the sine from -1..1 to 0..255. One full pulse takes 2 pi / 0.075, about 84
            // ticks, and tick 0 starts halfway at 127.
            const double pulse = (std::sin(mTickCount * 0.075) + 1.0) * 255.0 * 0.5;
            g->SetColorizeImages(true);
            g->SetColor(Color(255, 255, 255, static_cast<int>(pulse)));
            // Placed from the button and not from its own resource placement, so the glow follows
            // the button as it slides. The offsets let it stand out beyond the button's left and
            // top edges.
            g->DrawImage(glow, mNextButton->mX - Px(16), mNextButton->mY - Px(26));
            ResetColor(g);
        }
    }

    if (mBurstEffects != nullptr) {
        mBurstEffects->Draw(g);
        mBurstEffects->DrawOverlay(g);
    }
    if (mAnnouncement != nullptr)
        mAnnouncement->Draw(g);
}

// Places one relic by its distance from the scroll position and draws either its body or its
// sockets. Both go through the same transform, which keeps them together when they are drawn in
// separate passes. An index out of range or a missing relic draws nothing.
void QuestMenu::DrawQuestObject(Graphics* g, int relic, int x, int y, bool sockets) {
    QuestObject* object = relic >= 0 && relic < kRelicCount ? mRelics[relic] : nullptr;
    if (object == nullptr)
        return;
    const double d = relic - mScroll;
    if (std::fabs(d) > kFarthestRelic)
        return;
    // Relics away from the centre darken.
    const int e = std::max(0, static_cast<int>(255.0 * (1.0 - 0.6 * std::fabs(d))));
    // At rest in the centre this is full white. One step away it is about 102 of 255, and from
    // 1.67 steps on it would be negative and is held at black.
    g->SetColor(Color(e, e, e, 255));

    const TPoint<float> offset = RelicOffset(d, mVerticalShift.GetOutValue());
    Transform2D transform;
    transform.Translate(offset.mX, offset.mY);

    g->PushState();
    Graphics3D* g3d = g->Get3D();
    // With a 3D device the offset goes into the device transform and Graphics' own translation
    // does not include it. DrawSockets has to add it again for its mouse test; a change here must
    // be matched there.
    if (g3d != nullptr)
        g3d->PushTransform(transform.GetMatrix(), true);
    else
        g->TranslateF(offset.mX, offset.mY);
    // In its own place (at rest) the relic's transform is the identity:
    // its pictures at whole pixels are then laid as plain copies, not
    // filtered, which reads the very texels at a lower cost.
    if (sockets)
        object->DrawSockets(g, x, y);
    else
        object->DrawBody(g, x, y, offset.mX == std::floor(offset.mX) && offset.mY == std::floor(offset.mY),
                         g3d != nullptr && offset.mX == 0.0f && offset.mY == 0.0f);
    if (g3d != nullptr)
        g3d->PopTransform();
    g->PopState();
}

// Paints from back to front: the darkening, the rays inside the outline, the shadow and tints, the
// borders, the relic, then its glow. wholePixels says the relic's offset has no fraction;
// ownIdentity says it is zero and carried by a 3D device, which permits plain copies.
void QuestObject::DrawBody(Graphics* g, int x, int y, bool wholePixels, bool ownIdentity) {
    if (mVisibility <= 0.0f)
        return;

    const double darkening = mDarkenCurve.GetOutValue();
    if (darkening > 0.0 && gOrvoApp != nullptr) {
        // Over the whole screen, whatever the translation.
        g->SetColor(Color(0, 0, 0, static_cast<int>(255.0 * darkening)));
        g->FillRect(static_cast<int>(-g->mTransX), static_cast<int>(-g->mTransY), gOrvoApp->mWidth,
                    gOrvoApp->mHeight);
        g->SetColor(Color::White);
    }

    g->PushState();
    g->Translate(x, y);
    Graphics3D* g3d = g->Get3D();

    // This inner state covers the rays alone. Its pop removes the shift to their centre, leaving
    // only the relic's own origin for what follows.
    g->PushState();
    if (g3d != nullptr && mInfo.mMaskImage != nullptr) {
        // The streamers show only inside the relic's outline: the outline
        // is written to the mask, then the rays are drawn where it was. The
        // mask starts clear, whatever the target's depth held before.
        g3d->ClearMask();
        g3d->SetMasking(Graphics3D::MaskMode_Write, 0, 0.25f, 0.5f);
        g->Translate(mShakeX, mShakeY);
        Image* mask = mInfo.mMaskImage;
        // Only its seen texels pass the mask's test: the see-through rest
        // of its box need not be filled.
        ScanMask();
        const float maskX = static_cast<float>(Px(mInfo.mMaskOffset.mX));
        const float maskY = static_cast<float>(Px(mInfo.mMaskOffset.mY));
        // With no list of seen parts the mask is drawn whole, centred; with one, the parts are
        // placed from the corner that the same centring gives.
        if (mMaskParts.empty())
            Utils::DrawImageCentered(g, mask, maskX, maskY);
        else
            RelicUnderlay::DrawParts(g, mask, maskX - static_cast<float>(mask->GetWidth()) / 2.0f,
                                     maskY - static_cast<float>(mask->GetHeight()) / 2.0f, mMaskParts, ownIdentity);
        // Only the outline shakes. The rays keep their place behind it, which is why RayCut adds
        // the shake to the box it cuts them to.
        g->Translate(-mShakeX, -mShakeY);
        g3d->SetMasking(Graphics3D::MaskMode_Inside, 0, 0.25f, 0.5f);
    }
    g->Translate(Px(mInfo.mOffsetC.mX), Px(mInfo.mOffsetC.mY));
    const bool masked = g3d != nullptr && mInfo.mMaskImage != nullptr;
    const std::vector<StreamerHalfPlane> within = masked ? RayCut() : std::vector<StreamerHalfPlane>();
    const bool faded = mVisibility < 1.0f;
    if (faded) {
        g->SetColor(WhiteAlpha(mVisibility));
        g->PushColorMult();
    }
    StreamerEffect::DrawAll(g, {&mStreamers2, &mStreamers1}, masked ? &within : nullptr);
    if (faded)
        g->PopColorMult();
    // Masking must end here, or the shadow, the borders and the relic itself would also be held to
    // the outline.
    if (g3d != nullptr && mInfo.mMaskImage != nullptr) {
        g3d->SetMasking(Graphics3D::MaskMode_None, 0, 0.25f, 0.5f);
        g3d->ClearMask();
    }
    SkipClearTexels(g, true);
    g->PopState();

    g->Translate(mShakeX, mShakeY);
    Image* relic = GetImageById(mInfo.mImageId);
    const float cx = static_cast<float>(Px(mInfo.mOffsetA.mX));
    const float cy = static_cast<float>(Px(mInfo.mOffsetA.mY));

    // mBorders2 goes in first and the sort is stable, so where two sort keys are equal the borders
    // of mBorders2 are drawn first and lie underneath.
    std::vector<BorderEffect*> borders(mBorders2);
    borders.insert(borders.end(), mBorders1.begin(), mBorders1.end());
    std::stable_sort(borders.begin(), borders.end(), BorderEffect::CompareSortKey);

    bool ownLaid = false;
    if (mInfo.mMaskImage != nullptr) {
        // The relic's own layers may join the underlay picture only when there are no borders.
        // Borders belong between the two, and a relic already inside the picture would end up
        // beneath them.
        ownLaid = DrawUnderlay(g, relic, cx, cy, borders.empty(), ownIdentity);
        ResetColor(g);
    }

    const int borderX = Px(mInfo.mOffsetA.mX);
    const int borderY = Px(mInfo.mOffsetA.mY);
    // Both parts count: the relic's offset, which may sit in the device transform, and the
    // translation held by Graphics. A fraction in either one would put the borders between pixels.
    const bool whole = wholePixels && g->mTransX == std::floor(g->mTransX) && g->mTransY == std::floor(g->mTransY);
    for (BorderEffect* border : borders) {
        g->Translate(borderX, borderY);
        border->Draw(g, whole);
        g->Translate(-borderX, -borderY);
    }
    // The relic and its glow are already in the picture and drawing them again would double them.
    // The alpha test and the outer state still have to be restored on this way out.
    if (ownLaid) {
        SkipClearTexels(g, false);
        g->PopState();
        return;
    }

    if (relic != nullptr) {
        const double opacity = mRelicAlphaCurve.GetOutValue();
        if (opacity > 0.0) {
            g->SetColorizeImages(true);
            g->SetColor(WhiteAlpha(opacity));
            Utils::DrawImageCentered(g, relic, cx, cy);
            const double brightening = mBrightenCurve.GetOutValue();
            // Adding the same image once more on top brightens the relic in its own colours and
            // leaves its see-through parts alone.
            if (brightening > 0.0) {
                g->SetColor(WhiteAlpha(brightening));
                g->SetDrawMode(DrawMode_Additive);
                Utils::DrawImageCentered(g, relic, cx, cy);
                g->SetDrawMode(DrawMode_Normal);
            }
        }
        ResetColor(g);
    }

    const double glow = mGlowCurve.GetOutValue();
    if (glow > 0.0) {
        const double v = mRevealLevel;
        const double flash = mFlashCurve.GetOutValue();
        // The pale layer takes most of its strength from the flash: with glow and reveal level at
        // 1 it is 0.2 without a flash and 1 at its peak. OwnLayers computes the same three
        // strengths, so a change to one belongs in both.
        DrawGlow(g, static_cast<float>(std::min(1.0, (0.8 * flash + 0.2 * glow) * v)),
                 static_cast<float>(std::min(1.0, v * glow)), static_cast<float>(v * glow));
    }
    SkipClearTexels(g, false);
    g->PopState();
}

// Returns the cut in the rays' own coordinates, measured from mOffsetC, where DrawBody has moved
// before it draws them. Without a mask it is empty, as nothing then limits the rays.
std::vector<StreamerHalfPlane> QuestObject::RayCut() {
    if (mInfo.mMaskImage == nullptr)
        return {};
    // With the mask nothing outside the outline's box can show, nor outside
    // the region round the mask's seen texels, so the long rays are cut to
    // both before they reach the device.
    const int w = mInfo.mMaskImage->GetWidth();
    const int h = mInfo.mMaskImage->GetHeight();
    // For a mask offset of 10, no shake, a width of 200 and a ray centre at 30, the left edge is
    // 10 - 100 - 30 = -120. The box is then widened by one pixel on each side so that rounding
    // does not cut a visible edge.
    const int left = Px(mInfo.mMaskOffset.mX) + mShakeX - w / 2 - Px(mInfo.mOffsetC.mX);
    const int top = Px(mInfo.mMaskOffset.mY) + mShakeY - h / 2 - Px(mInfo.mOffsetC.mY);
    std::vector<StreamerHalfPlane> within = BoxHalfPlanes(TRect<float>(
        static_cast<float>(left - 1), static_cast<float>(top - 1), static_cast<float>(w + 2), static_cast<float>(h + 2)));
    ScanMask();
    // Moved as a copy: mMaskRegion stays in the mask's own pixels, so one scan serves whatever the
    // shake or the position is.
    std::vector<StreamerHalfPlane> region = mMaskRegion;
    MoveHalfPlanes(region, static_cast<float>(left), static_cast<float>(top));
    within.insert(within.end(), region.begin(), region.end());
    return within;
}

// Both DrawBody and RayCut call this, and the result is kept for as long as the mask pointer stays
// the same. Pixels changed behind the same pointer are not noticed; such a change would have to
// clear mMaskScanOf.
void QuestObject::ScanMask() {
    Image* mask = mInfo.mMaskImage;
    if (mMaskScanOf == mask)
        return;
    // One pass over the mask's pixels gives both what is written of it and
    // what its rays are cut to.
    const SeenRows rows = SeenRows::Of(mask, 0);
    mMaskParts = RelicUnderlay::SeenParts(rows, 1);
    // Two pixels out: the mask may be laid half a pixel aside, and
    // filtering spreads a seen texel half a pixel further.
    mMaskRegion = SeenTexelRegion(rows, 2.0f);
    mMaskScanOf = mask;
}

// Cuts the list where a normal layer first follows an additive one, because a kept picture can
// hold added light only on top of its normal layers. Normal, additive, normal, additive splits
// into two pairs and returns true. One more normal layer at the end would need a third picture, so
// the answer is false.
bool QuestObject::SplitAfterLight(std::vector<RelicUnderlay::Layer>* layers,
                                  std::vector<RelicUnderlay::Layer>* over) {
    const auto additive = [](const RelicUnderlay::Layer& layer) { return layer.mAdditive; };
    const auto normal = [](const RelicUnderlay::Layer& layer) { return !layer.mAdditive; };
    // With no additive layer both searches reach the end: nothing moves over, and the result is
    // true.
    const auto light = std::find_if(layers->begin(), layers->end(), additive);
    const auto after = std::find_if(light, layers->end(), normal);
    over->assign(after, layers->end());
    layers->erase(after, layers->end());
    const auto overLight = std::find_if(over->begin(), over->end(), additive);
    return std::find_if(overLight, over->end(), normal) == over->end();
}

// Lists the layers DrawBody would draw for the relic and its glow, in the same order and measured
// from the given origin. False means they must be drawn live. The list may already have grown by
// then, so the caller has to cut it back.
bool QuestObject::OwnLayers(Image* relic, float cx, float cy, float originX, float originY,
                            std::vector<RelicUnderlay::Layer>* layers) {
    // While one of these states or curves is active the layers change from frame to frame, and a
    // picture of them would be remade each time.
    if (mState == kRevealing || mState == kCompleting || mRelicAlphaCurve.IsRunning() ||
        mBrightenCurve.IsRunning() || mGlowCurve.IsRunning() || mFlashCurve.IsRunning())
        return false;
    const auto centred = [&](Image* image, float centreX, float centreY, const Color& color, bool additive) {
        layers->push_back(CentredLayer(image, centreX, centreY, originX, originY, color, additive));
    };

    if (relic != nullptr) {
        const double opacity = mRelicAlphaCurve.GetOutValue();
        if (opacity > 0.0) {
            centred(relic, cx, cy, WhiteAlpha(opacity), false);
            const double brightening = mBrightenCurve.GetOutValue();
            if (brightening > 0.0)
                centred(relic, cx, cy, WhiteAlpha(brightening), true);
        }
    }

    const double glow = mGlowCurve.GetOutValue();
    if (glow <= 0.0)
        return true;
    const double v = mRevealLevel;
    const double flash = mFlashCurve.GetOutValue();
    const float a = static_cast<float>(std::min(1.0, (0.8 * flash + 0.2 * glow) * v));
    const float b = static_cast<float>(std::min(1.0, v * glow));
    const float c = static_cast<float>(v * glow);
    MakeGreyImages(10.0f);
    // The tinted images count only once their progress has reached 1; until then their layer is
    // left out, as DrawGlow does.
    if (a > 0.0f && mPaleImage != nullptr && mPaleProgress >= 1.0f)
        centred(mPaleImage, cx, cy, WithAlpha(0xAA66FF, a), false);
    if (b > 0.0f && mDarkImage != nullptr && mDarkProgress >= 1.0f)
        centred(mDarkImage, cx, cy, WithAlpha(0xDDAAFF, b), true);
    if (c > 0.0f) {
        // Where TranslateToRelic and each glass's own placement put it.
        Image* image = GetImageById(mInfo.mImageId);
        if (image == nullptr)
            return false;
        const int k = ArtHeight();
        // Shifts resource placements so that the relic's own placement falls on its centred
        // corner. At an art height of 1200, with mOffsetA 0, a relic placed at 500 and 300 wide,
        // this is -500 - 150 = -650. A glass placed at 560 then lands at -90, 60 right of the
        // relic's left edge at -150.
        const int relicX = (mInfo.mOffsetA.mX - GetImageOffsetXById(mInfo.mImageId)) * k / 1200 - image->GetWidth() / 2;
        const int relicY = (mInfo.mOffsetA.mY - GetImageOffsetYById(mInfo.mImageId)) * k / 1200 - image->GetHeight() / 2;
        const char* name = GetQuestObjectName(mIndex);
        for (int i = 1; i <= 4; ++i) {
            const int id = ImageIdByName(StrFormat("IMAGE_QUESTOBJECT_%s_GREEN_GLASS_%i", name, i));
            Image* glass = id >= 0 ? GetImageById(id) : nullptr;
            if (glass == nullptr)
                continue;
            RelicUnderlay::Layer each;
            each.mImage = glass;
            each.mWidth = glass->GetWidth();
            each.mHeight = glass->GetHeight();
            each.mX = static_cast<int>(std::lround(static_cast<float>(relicX + Px(GetImageOffsetXById(id))) - originX));
            each.mY = static_cast<int>(std::lround(static_cast<float>(relicY + Px(GetImageOffsetYById(id))) - originY));
            each.mColor = WhiteAlpha(c);
            layers->push_back(each);
        }
    }
    return true;
}

// Lays the mask's shadow and two tints of the relic, from a kept picture where possible. The
// result is true only if the relic's own layers went in as well, and DrawBody then leaves them
// out. The mask image must not be null, and the colour is left for the caller to reset.
bool QuestObject::DrawUnderlay(Graphics* g, Image* relic, float cx, float cy, bool withOwn, bool ownIdentity) {
    double shadow = mShadowCurve.GetOutValue();
    // During the reveal the growing glow eats up the shadow: a shadow of 0.8 under a glow of 0.5
    // is drawn at 0.3, and it does not go below 0.
    if (mState == kRevealing)
        shadow = std::max(0.0, shadow - mGlowCurve.GetOutValue());
    const Color shadowColor(0, 0, 0, static_cast<int>(255.0 * shadow));
    const Color tint(90, 0, 190, 25);
    const Color dark(0, 0, 0, 100);
    const float maskX = static_cast<float>(Px(mInfo.mMaskOffset.mX));
    const float maskY = static_cast<float>(Px(mInfo.mMaskOffset.mY));

    // A picture made while the shadow fades would be made again every
    // frame, and a see-through colour multiplier does not spread over the
    // layers as it does over their sum: both draw the layers one by one.
    const bool fading = mShadowCurve.IsRunning() && shadowColor.mAlpha > 0;
    const bool seeThrough = !g->mColorMultStack.empty() && g->mColorMultStack.back().mAlpha != 255;
    if (!fading && !seeThrough) {
        // Placed against the relic image's top-left corner (the mask's
        // when there is no relic image), as the centred draws would place
        // them to the nearest pixel.
        Image* origin = relic != nullptr ? relic : mInfo.mMaskImage;
        const float originX = (relic != nullptr ? cx : maskX) - static_cast<float>(origin->GetWidth()) / 2.0f;
        const float originY = (relic != nullptr ? cy : maskY) - static_cast<float>(origin->GetHeight()) / 2.0f;
        const auto layer = [&](Image* image, float centreX, float centreY, const Color& color) {
            return CentredLayer(image, centreX, centreY, originX, originY, color, false);
        };
        std::vector<RelicUnderlay::Layer> layers;
        if (shadowColor.mAlpha > 0)
            layers.push_back(layer(mInfo.mMaskImage, maskX, maskY, shadowColor));
        if (relic != nullptr) {
            layers.push_back(layer(relic, cx, cy, tint));
            layers.push_back(layer(relic, cx, cy, dark));
        }
        // The relic's own layers join only pictures the 3D device lays,
        // which can carry their added light.
        const size_t under = layers.size();
        std::vector<RelicUnderlay::Layer> over;
        // Tried in order: the caller allows it, there is a 3D device, the layers hold still, and
        // they split into no more than two pictures. Any failure leaves only the underlay for the
        // picture.
        bool own = withOwn && g->Get3D() != nullptr && OwnLayers(relic, cx, cy, originX, originY, &layers);
        if (own)
            own = SplitAfterLight(&layers, &over);
        if (!own) {
            // Removes whatever OwnLayers added before failing. The first layers are all normal and
            // the split cuts only after an additive one, so the shadow and tints are still intact.
            layers.resize(under);
            over.clear();
        }
        if (mUnderlay.Draw(g, layers, originX, originY, ownIdentity)) {
            // The lower picture is already on screen here, so falling through to the code below
            // would draw the shadow twice. If the second picture fails, only its layers are drawn
            // one by one, each with its own blend.
            if (!over.empty() && !mOwnOver.Draw(g, over, originX, originY, ownIdentity)) {
                for (const RelicUnderlay::Layer& each : over) {
                    g->SetColorizeImages(true);
                    g->SetColor(each.mColor);
                    g->SetDrawMode(each.mAdditive ? DrawMode_Additive : DrawMode_Normal);
                    g->DrawImageF(each.mImage, originX + static_cast<float>(each.mX),
                                  originY + static_cast<float>(each.mY));
                }
                g->SetDrawMode(DrawMode_Normal);
            }
            return own;
        }
    }

    // Reached when the picture is not wanted or could not be laid. It draws the same shadow and
    // tints directly and returns false, so the relic itself is still to be drawn.
    g->SetColorizeImages(true);
    g->SetColor(shadowColor);
    Utils::DrawImageCentered(g, mInfo.mMaskImage, maskX, maskY);
    if (relic != nullptr) {
        g->SetColor(tint);
        Utils::DrawImageCentered(g, relic, cx, cy);
        g->SetColor(dark);
        Utils::DrawImageCentered(g, relic, cx, cy);
    }
    return false;
}

// Lays the pale tint normally at strength a, the dark one as added light at b, and the glass
// pictures at c. Until at least one of the two tinted images is ready nothing is drawn, the glass
// included.
void QuestObject::DrawGlow(Graphics* g, float a, float b, float c) {
    g->PushState();
    MakeGreyImages(10.0f);
    const bool pale = mPaleImage != nullptr && mPaleProgress >= 1.0f;
    const bool dark = mDarkImage != nullptr && mDarkProgress >= 1.0f;
    if (!pale && !dark) {
        g->PopState();
        return;
    }
    const float cx = static_cast<float>(Px(mInfo.mOffsetA.mX));
    const float cy = static_cast<float>(Px(mInfo.mOffsetA.mY));
    g->SetColorizeImages(true);
    if (a > 0.0f && pale) {
        g->SetColor(WithAlpha(0xAA66FF, a));
        Utils::DrawImageCentered(g, mPaleImage, cx, cy);
    }
    if (b > 0.0f && dark) {
        g->SetDrawMode(DrawMode_Additive);
        g->SetColor(WithAlpha(0xDDAAFF, b));
        Utils::DrawImageCentered(g, mDarkImage, cx, cy);
        g->SetDrawMode(DrawMode_Normal);
    }
    ResetColor(g);

    if (c > 0.0f) {
        // The glass pictures have placements on the same sheet as the relic, so the origin is
        // moved once for all of them. The closing pop undoes it.
        TranslateToRelic(g);
        g->SetColorizeImages(true);
        g->SetColor(WhiteAlpha(c));
        const char* name = GetQuestObjectName(mIndex);
        for (int i = 1; i <= 4; ++i) {
            const int id = ImageIdByName(StrFormat("IMAGE_QUESTOBJECT_%s_GREEN_GLASS_%i", name, i));
            if (id >= 0)
                DrawPlaced(g, id, 0, 0);
        }
        ResetColor(g);
    }
    g->PopState();
}

// Draws the glints, then each socket with its empty or filled picture and the orbs flying to it.
// It also tells the owner when the mouse is over an empty socket, so skipping this drawing also
// stops the hover from being noticed.
void QuestObject::DrawSockets(Graphics* g, int x, int y) {
    if (mVisibility <= 0.0f)
        return;
    const char* name = GetQuestObjectName(mIndex);

    g->PushState();
    g->Translate(x + mShakeX, y + mShakeY);

    const double glint = mGlintCurve.GetOutValue();
    if (glint > 0.0) {
        g->PushState();
        TranslateToRelic(g);
        SetOpacity(g, glint);
        // Runs until the first number without a picture, so the glints must be numbered from 1
        // without a gap; those after a gap would not be drawn.
        for (int i = 1;; ++i) {
            const int id = ImageIdByName(StrFormat("IMAGE_QUESTOBJECT_%s_GLINT_%i", name, i));
            if (id < 0)
                break;
            DrawPlaced(g, id, 0, 0);
        }
        ResetColor(g);
        g->PopState();
    }

    // Sockets that receive an orb go last, over their neighbours.
    const int count = mDoneCount < kOrbSockets ? kOrbSockets : kAllSockets;
    std::vector<int> order;
    // Starts from the highest index down. With four sockets and an orb bound for socket 2, the
    // order 3, 2, 1, 0 becomes 3, 0, 1, 2, because the receiving socket changes places with the
    // last.
    for (int t = count - 1; t >= 0; --t)
        order.push_back(t);
    for (int p = 0; p < count; ++p)
        for (const FloatyOrb* orb : mFloatyOrbs)
            if (order[static_cast<size_t>(p)] == orb->mTargetSocket)
                std::swap(order[static_cast<size_t>(p)], order.back());

    const TPoint<int> relicCentre = PlacementCentre(mInfo.mImageId);
    const int imageX = Px(mInfo.mOffsetA.mX);
    const int imageY = Px(mInfo.mOffsetA.mY);
    const double k = ArtHeight() / 1200.0;
    PIEffect* orbEffect = GetPIEffectById(PIEFFECT_QUESTOBJ_ORB);

    for (const int t : order) {
        // Once revealed the four orb sockets give way to the green ones.
        if (mState > kRevealing && t < kOrbSockets)
            continue;
        // Picture numbers start at 1 for each kind: index 0 is FILLED_1 and index 4 is GREEN_1.
        const int socket = ImageIdByName(t < kOrbSockets ? StrFormat("IMAGE_QUESTOBJECT_%s_FILLED_%i", name, t + 1)
                                                         : StrFormat("IMAGE_QUESTOBJECT_%s_GREEN_%i", name, t - 3));
        Image* socketImage = socket >= 0 ? GetImageById(socket) : nullptr;
        const TPoint<int> socketCentre = socket >= 0 ? PlacementCentre(socket) : relicCentre;
        // Only the distance between the two placements matters: a socket centred 60 pixels right
        // of the relic's centre is drawn 60 pixels right of where the relic is drawn. A socket
        // without a picture falls on the relic's centre.
        const int cx = imageX + socketCentre.mX - relicCentre.mX;
        const int cy = imageY + socketCentre.mY - relicCentre.mY;

        double fill = t < mDoneCount ? 1.0 : 0.0;
        for (FloatyOrb* orb : mFloatyOrbs) {
            if (orb->mTargetSocket != t)
                continue;
            // A socket with an orb on its way looks empty even if it already counts as done. It
            // begins to fill only past half of the journey, and then as the orb fades: a life of
            // 0.25 gives a fill of 0.75.
            fill = 0.0;
            if (orb->mTravelCurve.GetOutValue() > 0.5)
                fill = 1.0 - orb->mLifeCurve.GetOutValue();
            if (orb->mEffect != nullptr) {
                ScaleEffectToArt(orb->mEffect);
                DrawEffectAt(g, orb->mEffect, static_cast<float>(cx), static_cast<float>(cy));
            }
        }

        if (t < kOrbSockets && t >= mDoneCount && socketImage != nullptr && mOwner != nullptr &&
            mOwner->mManager != nullptr) {
            // The translation leaves out the relic's place when the device
            // transform carries it.
            float screenX = g->mTransX;
            float screenY = g->mTransY;
            if (g->Get3D() != nullptr) {
                // The same offset DrawQuestObject put into the device transform. Without it the
                // mouse test would stay at the centre of the map while the relic is drawn
                // elsewhere.
                const TPoint<float> offset =
                    RelicOffset(mIndex - mOwner->mScroll, mOwner->mVerticalShift.GetOutValue());
                screenX += offset.mX;
                screenY += offset.mY;
            }
            const WidgetManager* manager = mOwner->mManager;
            const int inset = Px(kSocketHoverInset);
            const int left = static_cast<int>(screenX) + cx - socketImage->GetWidth() / 2 + inset +
                             manager->mVirtualArea.mX;
            const int top = static_cast<int>(screenY) + cy - socketImage->GetHeight() / 2 + inset +
                            manager->mVirtualArea.mY;
            // The inset comes off both sides: at an art height of 1200 a socket 100 pixels wide
            // reacts over the middle 60. The right and bottom edges themselves do not count.
            const int right = left + socketImage->GetWidth() - 2 * inset;
            const int bottom = top + socketImage->GetHeight() - 2 * inset;
            const int mx = manager->mLastMouseX;
            const int my = manager->mLastMouseY;
            if (mx >= left && mx < right && my >= top && my < bottom) {
                mOwner->mOrbHover = true;
                mOwner->mOrbHoverX = (left + right) / 2;
                mOwner->mOrbHoverY = (top + bottom) / 2;
            }
        }

        // The empty picture fades out as the filled one fades in, so the two strengths add up to
        // 1. Green sockets have no such picture and show only when filled.
        if (t < kOrbSockets && fill < 1.0) {
            const int ghost = ImageIdByName(StrFormat("IMAGE_QUESTOBJECT_%s_GHOST_%i", name, t + 1));
            if (Image* ghostImage = ghost >= 0 ? GetImageById(ghost) : nullptr) {
                const TPoint<int> ghostCentre = PlacementCentre(ghost);
                g->SetColorizeImages(true);
                g->SetColor(WhiteAlpha(1.0 - fill));
                Utils::DrawImageCentered(g, ghostImage, static_cast<float>(imageX + ghostCentre.mX - relicCentre.mX),
                                         static_cast<float>(imageY + ghostCentre.mY - relicCentre.mY));
            }
        }
        if (fill > 0.0 && socketImage != nullptr) {
            SetOpacity(g, fill);
            Utils::DrawImageCentered(g, socketImage, static_cast<float>(cx), static_cast<float>(cy));
        }

        if (orbEffect != nullptr) {
            for (FloatyOrb* orb : mFloatyOrbs) {
                if (orb->mTargetSocket != t)
                    continue;
                const double life = orb->mLifeCurve.GetOutValue();
                if (life <= 0.0)
                    continue;
                // The start is in design units of the whole map and is brought to pixels from the
                // relic's origin, the same coordinates as cx and cy.
                const double p0x = orb->mStartX * k - x;
                const double p0y = orb->mStartY * k - y;
                const double dx = cx - p0x;
                const double dy = cy - p0y;
                const double travel = orb->mTravelCurve.GetOutValue();
                double px = cx;
                double py = cy;
                if (travel < 1.0) {
                    const double length = std::sqrt(dx * dx + dy * dy);
                    // Turns the swing into a share of the path's length, because (-dy, dx) is as
                    // long as the path. From (0, 0) to (300, 400) at half travel, a swing of 50
                    // with k = 1 gives 0.1 and the point (110, 230), 50 pixels off the straight
                    // line. The test avoids dividing by zero when start and target coincide.
                    const double swing = length > 0.0 ? orb->mSwingCurve.GetOutValue() * k / length : 0.0;
                    px = p0x + dx * travel - dy * swing;
                    py = p0y + dy * travel + dx * swing;
                }
                // The orb fades with its life while its socket fills. The one orb effect is
                // shared, so its scale is set and it is drawn anew at each orb's place.
                SetOpacity(g, life);
                ScaleEffectToArt(orbEffect);
                DrawEffectAt(g, orbEffect, static_cast<float>(px), static_cast<float>(py));
            }
        }
        ResetColor(g);
    }
    g->PopState();
}

} // namespace Gliv
