// The widget tree's walks over 1,000 widgets: a frame of updates, a full
// screen draw, and hit tests; and a two-column list of 1,000 lines filled in
// order and sorted. No peer library does this same work.

#include "framework/ListWidget.h"
#include "graphics/Graphics.h"
#include "widgets/Widget.h"
#include "widgets/WidgetManager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Gliv;

// Counts its updates and fills its rectangle when drawn.
class BoxWidget : public Widget {
public:
    void Update() override
    {
        Widget::Update();
        ++mUpdates;
    }
    void Draw(Graphics* g) override { g->FillRect(0, 0, mWidth, mHeight); }

    int mUpdates = 0;
};

// 10 panels of 9 rows of 10 cells: 1,000 widgets over an 800 x 600 screen.
class WidgetForest {
public:
    // Positions are relative to the parent: each row starts at x 0 within its panel, and cell c at
    // c * 8 within its row. The total is 10 panels + 90 rows + 900 cells. Nine rows of 66 cover
    // 594 of the 600 pixels, so the lowest 6 of a panel hold no row.
    WidgetForest()
    {
        mManager.Resize(TRect<int>(0, 0, 800, 600), TRect<int>(0, 0, 800, 600));
        for (int p = 0; p < 10; ++p) {
            BoxWidget* panel = Make(p * 80, 0, 80, 600);
            mManager.AddWidget(panel);
            for (int r = 0; r < 9; ++r) {
                BoxWidget* row = Make(0, r * 66, 80, 66);
                panel->AddWidget(row);
                for (int c = 0; c < 10; ++c)
                    row->AddWidget(Make(c * 8, 0, 8, 66));
            }
        }
    }
    // Must empty the manager here: mWidgets is declared after mManager and so is destroyed first,
    // which would leave the manager with pointers to freed widgets.
    ~WidgetForest() { mManager.RemoveAllWidgets(false, true); }

    WidgetManager mManager{nullptr};

private:
    // The forest keeps ownership and hands out a plain pointer, which stays valid while mWidgets
    // grows because each box has its own heap allocation.
    BoxWidget* Make(int x, int y, int width, int height)
    {
        mWidgets.push_back(std::make_unique<BoxWidget>());
        mWidgets.back()->Resize(x, y, width, height);
        return mWidgets.back().get();
    }

    std::vector<std::unique_ptr<BoxWidget>> mWidgets;
};

void BM_UpdateFrame(benchmark::State& state)
{
    WidgetForest forest;
    for (auto _ : state)
        benchmark::DoNotOptimize(forest.mManager.UpdateFrame());
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_UpdateFrame);

void BM_DrawScreen(benchmark::State& state)
{
    WidgetForest forest;
    for (auto _ : state) {
        // Marked again on each pass, so that no draw profits from the one before it having left
        // the tree up to date.
        forest.mManager.MarkAllDirty();
        benchmark::DoNotOptimize(forest.mManager.DrawScreen());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_DrawScreen);

void BM_HitTest(benchmark::State& state)
{
    WidgetForest forest;
    int i = 0;
    for (auto _ : state) {
        // The steps share no factor with 800 or 600, so the points visit every column and row and
        // repeat after 2,400 probes. Probe 22 gives x = 814 % 800 = 14 and y = 1166 % 600 = 566.
        const int x = (i * 37) % 800;
        const int y = (i * 53) % 600;
        ++i;
        int localX = 0;
        int localY = 0;
        benchmark::DoNotOptimize(forest.mManager.GetWidgetAt(x, y, &localX, &localY));
    }
}
BENCHMARK(BM_HitTest);

// Scrambled but repeatable line texts.
std::wstring ListText(int i)
{
    // 7919 shares no factor with 1000, so i from 0 to 999 gives each number once: 0, 919, 838 and
    // so on.
    return std::to_wstring((i * 7919) % 1000);
}

void BM_ListAddSorted(benchmark::State& state)
{
    for (auto _ : state) {
        // A new list for each pass, so its construction and destruction are timed too.
        ListWidget list(1, nullptr, nullptr);
        for (int i = 0; i < 1000; ++i)
            list.AddLine(ListText(i), true);
        benchmark::DoNotOptimize(list.mLines.data());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ListAddSorted);

void BM_ListSortTwoColumns(benchmark::State& state)
{
    ListWidget first(1, nullptr, nullptr);
    ListWidget second(2, nullptr, nullptr);
    first.mChildList = &second;
    second.mParentList = &first;
    // The texts have one to three digits, and compared as plain text "10" would come before "9".
    first.mSortPadWidth = 3;
    for (int i = 0; i < 1000; ++i) {
        first.AddLine(ListText(i), false);
        // Tripling i gives the second column an order of its own: row 1 pairs 919 with 757.
        second.SetLine(i, ListText(i * 3));
    }
    bool ascending = true;
    for (auto _ : state) {
        first.Sort(ascending);
        // Flipped so that no pass is asked for the order the last one left.
        ascending = !ascending;
        benchmark::DoNotOptimize(first.mLines.data());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ListSortTwoColumns);

} // namespace
