// Every mode's screen at each art height the game ships (600, 768 and 1200
// lines): the layout is made for 1200 lines and every other height shows the
// same screen scaled by its height over 1200. Each draw of a frame is caught
// at the device with where it lands, and the frame at 600 and 768 is held
// against the one at 1200: each picture lands where the 1200 one does,
// scaled; the buttons lie on the screen and stand apart; the side panel's
// plates stand on the screen round their words, which nothing covers; and
// Lightning's time tube lies whole on the screen.

#include "foundation/GlivMatrix.h"
#include "foundation/StringUtils.h"
#include "framework/Dialog.h"
#include "game/ModeBoardsApp.h"
#include "game/ModeStarts.h"
#include "game/board/Board.h"
#include "game/modes/ChallengeBoards.h"
#include "game/modes/ZenIntroDialog.h"
#include "game/dialogs/EndLevelDialog.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "support/RecordingRenderTarget.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <list>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace Gliv {
namespace {

// Where a draw lands, in pixels, and what it draws: the picture's file.
struct Landing {
    std::string mWhat;
    double mLeft = 0, mTop = 0, mRight = 0, mBottom = 0;
    // A picture of the art drawn for the height (a file under a height's
    // folder, an animation's pictures among them) or a button; pictures made
    // at run time are placed by transforms of their own.
    bool mSized = true;

    double Width() const { return mRight - mLeft; }
    double Height() const { return mBottom - mTop; }
};

std::ostream& operator<<(std::ostream& out, const Landing& l) {
    return out << l.mWhat << " [" << l.mLeft << ", " << l.mTop << " - " << l.mRight << ", " << l.mBottom << "]";
}

// Catches where each picture lands; draws nothing.
class LandingDevice : public Testing::RecordingRenderDevice {
public:
    std::vector<Landing> mLandings;

    void FillRect(const TRect<int>& rect, const Color& color, int) override {
        // A see-through fill is a veil or a fade, no part of the layout.
        if (color.mAlpha > 0)
            mLandings.push_back({"fill", static_cast<double>(rect.mX), static_cast<double>(rect.mY),
                                 static_cast<double>(rect.mX + rect.mWidth), static_cast<double>(rect.mY + rect.mHeight)});
    }
    void Blt(Image* image, int x, int y, const TRect<int>& src, const Color&, int) override {
        Land(image, x, y, x + src.mWidth, y + src.mHeight);
    }
    void BltF(Image* image, float x, float y, const TRect<int>& src, const TRect<int>& clip, const Color&,
              int) override {
        Land(image, x, y, x + src.mWidth, y + src.mHeight, clip);
    }
    void BltMirror(Image* image, int x, int y, const TRect<int>& src, const Color&, int) override {
        Land(image, x, y, x + src.mWidth, y + src.mHeight);
    }
    void BltStretched(Image* image, const TRect<int>& dest, const TRect<int>&, const TRect<int>& clip, const Color&,
                      int, bool, bool) override {
        Land(image, dest.mX, dest.mY, dest.mX + dest.mWidth, dest.mY + dest.mHeight, clip);
    }
    void BltRotated(Image* image, float x, float y, const TRect<int>& src, const TRect<int>& clip, const Color&, int,
                    double angle, float centerX, float centerY) override {
        GlivMatrix3 turn(true);
        const double c = std::cos(angle), s = std::sin(angle);
        turn.m[0][0] = static_cast<float>(c);
        turn.m[0][1] = static_cast<float>(s);
        turn.m[1][0] = static_cast<float>(-s);
        turn.m[1][1] = static_cast<float>(c);
        LandCorners(image, turn, x + centerX, y + centerY, -centerX, -centerY, src.mWidth, src.mHeight, clip);
    }
    void BltMatrix(Image* image, float x, float y, const GlivMatrix3& matrix, const TRect<int>& clip, const Color&,
                   int, const TRect<int>& src, bool) override {
        LandCorners(image, matrix, x, y, -src.mWidth * 0.5, -src.mHeight * 0.5, src.mWidth, src.mHeight, clip);
    }

private:
    // Whole-pixel draws come cut to the clip already; the others are cut
    // here the same way, so that a draw reaching past the screen's edge
    // lands alike whichever way it is drawn.
    void Land(Image* image, double left, double top, double right, double bottom,
              const TRect<int>& clip = TRect<int>(-1000000, -1000000, 2000000, 2000000)) {
        Landing l{image != nullptr ? image->mFilePath : std::string(), left, top, right, bottom};
        l.mLeft = std::max(l.mLeft, static_cast<double>(clip.mX));
        l.mTop = std::max(l.mTop, static_cast<double>(clip.mY));
        l.mRight = std::min(l.mRight, static_cast<double>(clip.mX + clip.mWidth));
        l.mBottom = std::min(l.mBottom, static_cast<double>(clip.mY + clip.mHeight));
        if (l.mLeft < l.mRight && l.mTop < l.mBottom)
            mLandings.push_back(l);
    }

    void LandCorners(Image* image, const GlivMatrix3& m, double x, double y, double dx, double dy, int width,
                     int height, const TRect<int>& clip) {
        Landing l{image != nullptr ? image->mFilePath : std::string(), 1e9, 1e9, -1e9, -1e9};
        for (const double px : {dx, dx + width})
            for (const double py : {dy, dy + height}) {
                const double tx = m.m[0][0] * px + m.m[0][1] * py + m.m[0][2] + x;
                const double ty = m.m[1][0] * px + m.m[1][1] * py + m.m[1][2] + y;
                l.mLeft = std::min(l.mLeft, tx);
                l.mRight = std::max(l.mRight, tx);
                l.mTop = std::min(l.mTop, ty);
                l.mBottom = std::max(l.mBottom, ty);
            }
        Land(image, l.mLeft, l.mTop, l.mRight, l.mBottom, clip);
    }
};

// The application on the built data drawn at one art height, with the
// screen that height's window shows (4:3).
class HeightApp : public Testing::ModeBoardsApp {
public:
    explicit HeightApp(int artRes) {
        mApp.mArtRes = artRes;
        mApp.mWidth = 1600 * artRes / 1200;
        mApp.mHeight = artRes;
        mResources = std::make_unique<CustomResourceManager>(&mApp);
        mResources->mSourceArtRes = 1200;
        mResources->mArtRes = artRes;
        mLoaded = mResources->ReadManifest("properties/resources.xml") && mResources->LoadResources("Init") &&
                  BindInitResources(mResources.get()) && mResources->LoadResources("LoadingThread") &&
                  BindLoadingThreadResources(mResources.get());
        // Every quest board, as the game has them.
        for (int kind = 0; kind <= static_cast<int>(ChallengeBoard::Poker); ++kind)
            mApp.mFactories.mCreateChallengeBoard[static_cast<ChallengeBoard>(kind)] = [kind](int id, bool secret) {
                return NewChallengeBoard(static_cast<ChallengeBoard>(kind), id, secret);
            };
    }
};

// Past the deal and its fall, with the clock running; the notices and hints
// go as a player sends them away.
constexpr int kUpdates = 300;
constexpr int kMaxEntryUpdates = 3000;

// A frame as the layout sees it: the pictures drawn, in order, with the
// words of each text run as one box, and the board's buttons.
struct Frame {
    std::vector<Landing> mLandings;
    std::vector<Landing> mButtons;
    int mWidth = 0;
    int mHeight = 0;
};

bool IsFont(const std::string& what) { return what.rfind("fonts", 0) == 0; }

// The file a picture comes from whatever the height: "images\768\ui/x.png"
// and "images\1200\ui/x.png" are the same picture.
std::string Source(const std::string& what) {
    const size_t first = what.find_first_of("\\/");
    const size_t second = first == std::string::npos ? first : what.find_first_of("\\/", first + 1);
    if (second == std::string::npos)
        return what;
    return what.substr(0, first) + what.substr(second);
}

// The font a glyph picture belongs to, its layers together:
// "fonts\768\score_glow.png" -> "fonts/score".
std::string FontOf(const std::string& what) {
    const std::string source = Source(what);
    return source.substr(0, source.rfind('_'));
}

// "images\768\ui/x.png": the file drawn for the height, under its folder;
// "images/1200/anims/x": an animation's picture, made for 1200 lines and
// drawn scaled to the height.
bool IsSizedArt(const std::string& what) {
    const size_t first = what.find_first_of("\\/");
    const size_t second = first == std::string::npos ? first : what.find_first_of("\\/", first + 1);
    return second != std::string::npos && second > first + 1 &&
           what.find_first_not_of("0123456789", first + 1) == second;
}

Landing Union(const Landing& a, const Landing& b) {
    return {a.mWhat, std::min(a.mLeft, b.mLeft), std::min(a.mTop, b.mTop), std::max(a.mRight, b.mRight),
            std::max(a.mBottom, b.mBottom)};
}

// A board's cells: the gems, and the mine's rock walls, which are drawn
// picture by picture where their order leaves the screen the same, and so
// run together differently at each height as the cells' pictures come to
// share a pixel or not. Each is a picture of its own.
bool IsCellPicture(const std::string& what) {
    return what.find("gems") != std::string::npos || what.find("quest/dig/center_") != std::string::npos;
}

// Consecutive glyphs of one font are one text; consecutive pieces of one
// picture (a panel's nine pieces) are one panel.
std::vector<Landing> Gather(const std::vector<Landing>& landings) {
    std::vector<Landing> gathered;
    for (const Landing& l : landings) {
        Landing named = l;
        named.mWhat = IsFont(l.mWhat) ? FontOf(l.mWhat) : Source(l.mWhat);
        named.mSized = l.mWhat == "fill" || IsSizedArt(l.mWhat);
        if (!gathered.empty() && gathered.back().mWhat == named.mWhat && named.mWhat != "fill" &&
            !IsCellPicture(named.mWhat))
            gathered.back() = Union(gathered.back(), named);
        else
            gathered.push_back(named);
    }
    return gathered;
}

Frame PlayAndDraw(HeightApp& app, const Testing::ModeStart& mode) {
    Frame frame;
    SeedRandom(77);
    mode.mStart(app.mApp);
    // Zen's welcome brings its board in only when answered; the others'
    // notices and hints go as a player sends them away.
    // Each press restarts its board's return: it is pressed once.
    bool answered = false;
    const auto step = [&app, &answered] {
        for (Dialog* dialog : std::list<Dialog*>(app.mApp.mDialogOrder))
            if (auto* intro = dynamic_cast<ZenIntroDialog*>(dialog)) {
                if (!answered)
                    intro->KeyDown(KeyCode_Escape);
                answered = true;
            } else
                app.mApp.KillDialog(dialog->mId);
        app.mApp.mWidgetManager->UpdateFrame();
        app.mApp.ProcessSafeDeleteWidgets();
    };
    for (int i = 0; i < kUpdates; ++i)
        step();
    // A board that fades or zooms in is seen once it has come in whole.
    const auto shown = [&app] {
        auto* board = dynamic_cast<Board*>(app.mApp.mBoard);
        return board != nullptr && board->GetBoardAlpha() >= 1 && board->GetHudAlpha() >= 1;
    };
    for (int i = 0; i < kMaxEntryUpdates && !shown(); ++i)
        step();
    // Zen's return after its welcome does not run on this stand-in for the
    // application's loop; the layout it returns to is what is looked at.
    if (auto* zen = dynamic_cast<ZenBoard*>(app.mApp.mBoard); zen != nullptr && !shown()) {
        zen->mBoardFadeCurve.SetConstant(1);
        zen->mBoardZoomCurve.SetConstant(1);
        zen->mHudFade = 1;
    }
    for (Dialog* dialog : std::list<Dialog*>(app.mApp.mDialogOrder))
        app.mApp.KillDialog(dialog->mId);
    app.mApp.ProcessSafeDeleteWidgets();
    auto* board = dynamic_cast<Board*>(app.mApp.mBoard);
    EXPECT_TRUE(shown()) << mode.mName << " has not come in";
    if (board == nullptr)
        return frame;
    frame.mWidth = app.mApp.mWidth;
    frame.mHeight = app.mApp.mHeight;
    Testing::RecordingRenderTarget<LandingDevice> target(frame.mWidth, frame.mHeight);
    {
        Graphics g(&target.mTarget);
        ModalFlags flags;
        flags.mBelowFlags = kFlagDraw;
        flags.mAboveFlags = kFlagDraw;
        // The overlays the board queues (time markers, the spider, the ice)
        // are drawn after it, as the application's frame does.
        WidgetManager* manager = app.mApp.mWidgetManager;
        manager->mDeferredOverlays.clear();
        manager->mMinDeferredPriority = INT_MAX;
        manager->mCurrentGraphics = &g;
        board->DrawAll(&flags, &g);
        manager->FlushDeferredOverlayWidgets(INT_MAX);
        manager->mCurrentGraphics = nullptr;
    }
    frame.mLandings = Gather(target.mDevice.mLandings);
    for (Widget* child : board->mChildren)
        // The full-screen layers (effects, popups) are no buttons.
        if (child->mVisible && child->mWidth > 0 && child->mWidth < frame.mWidth)
            frame.mButtons.push_back({"button", static_cast<double>(child->mX), static_cast<double>(child->mY),
                                      static_cast<double>(child->mX + child->mWidth),
                                      static_cast<double>(child->mY + child->mHeight)});
    app.mApp.DiscardBoard();
    return frame;
}

bool Inside(const Landing& inner, const Landing& outer, double slack) {
    return inner.mLeft >= outer.mLeft - slack && inner.mTop >= outer.mTop - slack &&
           inner.mRight <= outer.mRight + slack && inner.mBottom <= outer.mBottom + slack;
}

bool Overlap(const Landing& a, const Landing& b) {
    return a.mLeft < b.mRight && b.mLeft < a.mRight && a.mTop < b.mBottom && b.mTop < a.mBottom;
}

// Where a 1200-line draw lands at another height: scaled by height / 1200.
Landing Scaled(const Landing& l, double factor) {
    return {l.mWhat, l.mLeft * factor, l.mTop * factor, l.mRight * factor, l.mBottom * factor};
}

// Two landings agree when each edge is within rounding: a pixel or two for
// a place, and for a text a little more, each glyph's advance being
// rounded on its own.
bool Agrees(const Landing& seen, const Landing& expected) {
    const double slack = 2.5 + (IsFont(expected.mWhat) ? 0.03 * expected.Width() : 0.01 * expected.Width());
    const double slackY = 2.5 + 0.01 * expected.Height();
    return std::abs(seen.mLeft - expected.mLeft) <= slack && std::abs(seen.mRight - expected.mRight) <= slack &&
           std::abs(seen.mTop - expected.mTop) <= slackY && std::abs(seen.mBottom - expected.mBottom) <= slackY;
}

void CheckButtonsOnScreen(const Frame& frame) {
    const Landing screen{"screen", 0, 0, static_cast<double>(frame.mWidth), static_cast<double>(frame.mHeight)};
    for (const Landing& b : frame.mButtons)
        EXPECT_TRUE(Inside(b, screen, 0)) << b << " lies off the screen";
}

void CheckButtonsStandApart(const Frame& frame) {
    for (size_t i = 0; i < frame.mButtons.size(); ++i)
        for (size_t j = i + 1; j < frame.mButtons.size(); ++j)
            EXPECT_FALSE(Overlap(frame.mButtons[i], frame.mButtons[j]))
                << frame.mButtons[i] << " and " << frame.mButtons[j] << " overlap";
}

bool IsPlate(const Landing& l) { return l.mWhat.find("dialog_background") != std::string::npos; }

// The side panel's plates (the score's, the clock's) stand whole on the
// screen, each round the words it carries; and nothing drawn after those
// words lies over them, so the clock's digits read whole.
void CheckSidePanelPlates(const Frame& frame) {
    for (size_t p = 0; p < frame.mLandings.size(); ++p) {
        const Landing& plate = frame.mLandings[p];
        if (!IsPlate(plate))
            continue;
        // A plate reaching past an edge comes cut to it.
        EXPECT_TRUE(plate.mLeft > 0 && plate.mRight < frame.mWidth) << plate << " runs past the screen's edge";
        for (size_t t = p + 1; t < frame.mLandings.size(); ++t) {
            const Landing& words = frame.mLandings[t];
            if (!IsFont(words.mWhat) || !Inside(words, plate, 0))
                continue;
            const double off = (words.mLeft + words.mRight) / 2 - (plate.mLeft + plate.mRight) / 2;
            EXPECT_LE(std::abs(off), 2.5 + 0.02 * plate.Width()) << words << " stands off the middle of " << plate;
            for (size_t later = t + 1; later < frame.mLandings.size(); ++later) {
                const Landing& over = frame.mLandings[later];
                // A picture's box grazing the words' box, as a gem's clear
                // margin does under a title, hides nothing.
                const double height = std::min(over.mBottom, words.mBottom) - std::max(over.mTop, words.mTop);
                if (!IsFont(over.mWhat) && !IsPlate(over) && Overlap(over, words) && height > words.Height() / 4)
                    ADD_FAILURE() << over << " is drawn over " << words;
            }
        }
    }
}

// Lightning's time bar lies in a tube over the board: the tube stands whole
// on the screen, both its rounded ends inside the window.
void CheckTopTube(const Frame& frame, bool lightning) {
    bool drawn = false;
    for (const Landing& l : frame.mLandings)
        if (l.mWhat.find("top_back_lightning") != std::string::npos) {
            drawn = true;
            // A tube reaching past an edge comes cut to it.
            EXPECT_TRUE(l.mLeft > 0 && l.mRight < frame.mWidth) << l << " runs past the screen's edge";
        }
    EXPECT_TRUE(drawn || !lightning) << "Lightning's time tube is not drawn";
}

// The same frame at a lower height lands everything where the 1200-line one
// does, scaled: the same pictures in the same order, each in its place.
void CheckScaledFrom(const Frame& frame, const Frame& tall, double factor) {
    std::map<std::string, std::vector<const Landing*>> seen, expected;
    for (const Landing& l : frame.mLandings) {
        if (l.mSized)
            seen[l.mWhat].push_back(&l);
    }
    for (const Landing& l : tall.mLandings) {
        if (l.mSized)
            expected[l.mWhat].push_back(&l);
    }
    for (const auto& [what, landings] : expected) {
        const auto found = seen.find(what);
        if (found == seen.end() || found->second.size() != landings.size()) {
            ADD_FAILURE() << what << " is drawn " << landings.size() << " times at 1200 lines, "
                          << (found == seen.end() ? 0 : found->second.size()) << " here";
            continue;
        }
        int misplaced = 0;
        for (size_t i = 0; i < landings.size(); ++i) {
            const Landing want = Scaled(*landings[i], factor);
            if (!Agrees(*found->second[i], want) && ++misplaced <= 2)
                ADD_FAILURE() << *found->second[i] << " should land at " << want;
        }
    }
    ASSERT_EQ(frame.mButtons.size(), tall.mButtons.size());
    for (size_t i = 0; i < frame.mButtons.size(); ++i)
        EXPECT_TRUE(Agrees(frame.mButtons[i], Scaled(tall.mButtons[i], factor)))
            << frame.mButtons[i] << " should stand at " << Scaled(tall.mButtons[i], factor);
}

TEST(HudLayout, EveryModeAtEveryArtHeightIsTheTallLayoutScaled) {
    const int heights[] = {1200, 768, 600};
    std::map<std::string, std::map<int, Frame>> frames;
    for (const int height : heights) {
        HeightApp app(height);
        ASSERT_TRUE(app.mLoaded) << app.mResources->GetErrorText();
        for (const Testing::ModeStart& mode : Testing::kModeStarts)
            frames[mode.mName][height] = PlayAndDraw(app, mode);
    }
    for (const Testing::ModeStart& mode : Testing::kModeStarts) {
        for (const int height : heights) {
            SCOPED_TRACE(std::string(mode.mName) + " at " + std::to_string(height));
            const Frame& frame = frames[mode.mName][height];
            ASSERT_FALSE(frame.mLandings.empty());
            CheckButtonsOnScreen(frame);
            CheckButtonsStandApart(frame);
            CheckSidePanelPlates(frame);
            CheckTopTube(frame, std::string(mode.mName) == "Lightning");
            if (height != 1200)
                CheckScaledFrom(frame, frames[mode.mName][1200], height / 1200.0);
        }
    }
}

} // namespace
} // namespace Gliv
