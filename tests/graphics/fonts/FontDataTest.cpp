// The font descriptor language: commands, layers, character maps, kerning,
// error reports with their lines, the character table and the legacy width file.

#include "FontTestSupport.h"

#include "foundation/DataElement.h"
#include "graphics/fonts/FontData.h"

#include <gmock/gmock.h>

#include <set>

namespace Gliv {
namespace {

using Testing::FontFolderTest;
using ::testing::ElementsAre;

// Writes a small descriptor script into the test's folder, loads it through FontData and compares
// the layers, defines, character records and error texts it leaves behind. One FontData takes one
// load, so a test that needs several scripts makes local FontData objects, while the shared mApp
// keeps collecting their reports. A script with a bad command still leaves the effects of the
// commands before it, so failing cases check both the reports and the partial state. The later
// tests drive CharDataHashTable directly, then feed LoadLegacy a plain width file and an image
// owned by the test.
class FontDataTest : public FontFolderTest {
protected:
    // Loads the script as "font.txt"; the outcome is in mData.mLoaded.
    void Load(const std::string& script)
    {
        WriteFile("font.txt", script);
        // A script with errors still makes Load return true, so callers must look at mLoaded
        // themselves. A failed ASSERT here leaves this helper, not the calling test.
        ASSERT_TRUE(mData.Load(&mApp, "font.txt"));
    }

    // The name is passed in capitals: a layer the script calls Main is looked up as MAIN.
    FontLayer& Layer(const std::string& name)
    {
        auto it = mData.mLayerMap.find(name);
        EXPECT_NE(it, mData.mLayerMap.end()) << name;
        return *it->second;
    }

    // Passing false keeps the lookup from creating the record it is asking about.
    bool HasChar(const std::string& layer, wchar_t ch) { return Layer(layer).mCharTable.GetCharData(ch, false); }

    // The record of a character, which must exist.
    const CharData& Char(const std::string& layer, wchar_t ch)
    {
        // Static, so that the reference returned for a missing record stays valid after the call;
        // ADD_FAILURE records the failure and lets the test go on.
        static const CharData kMissing{};
        const CharData* record = Layer(layer).mCharTable.GetCharData(ch, false);
        if (!record)
            ADD_FAILURE() << "no record for " << static_cast<int>(ch) << " in " << layer;
        return record ? *record : kMissing;
    }

    // Turns a define back into text, so that nested lists can be compared as one string.
    std::wstring DefineText(const std::wstring& name)
    {
        return DescParser::DataElementToString(mData.GetDefine(name), true);
    }

    // The message part of each report, without the header and the command.
    std::vector<std::wstring> Messages() const
    {
        std::vector<std::wstring> messages;
        const std::wstring header = L"Font Descriptor Error in font.txt\r\n";
        for (const std::wstring& report : mApp.mReports) {
            // The header names font.txt, so a report about another file keeps its header and will
            // not equal a bare message. Tests that load other files search mReports directly.
            std::wstring rest = report.substr(0, header.size()) == header ? report.substr(header.size()) : report;
            messages.push_back(rest.substr(0, rest.find(L" on Line ")));
        }
        return messages;
    }

    FontData mData;
};

TEST_F(FontDataTest, CommandWordsAndLayerNamesMatchWithoutCase)
{
    Load("CreateLayer Main;\n"
         "layersetascent main 12;\n"
         "LAYERSETHEIGHT MAIN 20;\n"
         "LayerSetSpacing mAiN -1;\n"
         "SetDefaultPointSize 18;\n");
    EXPECT_TRUE(mData.mLoaded);
    EXPECT_TRUE(mApp.mReports.empty());
    EXPECT_EQ(Layer("MAIN").mAscent, 12);
    EXPECT_EQ(Layer("MAIN").mHeight, 20);
    EXPECT_EQ(Layer("MAIN").mSpacing, -1);
    EXPECT_EQ(mData.mDefaultPointSize, 18);
}

TEST_F(FontDataTest, LayerFieldCommandsSetTheirFields)
{
    // The lists mix quote styles, and k is given twice, to pin down how tags and extra info are
    // stored.
    Load("CreateLayer L;\n"
         "LayerPointRange L 12 -1;\n"
         "LayerSetPointSize L 24;\n"
         "LayerSetAscentPadding L 3;\n"
         "LayerSetLineSpacingOffset L -2;\n"
         "LayerSetBaseOrder L 7;\n"
         "LayerSetDrawMode L 1;\n"
         "LayerSetOffset L (4 -5);\n"
         "LayerSetColorMult L (1 0.5 0 1);\n"
         "LayerSetColorAdd L 0x00FF0000;\n"
         "LayerRequireTags L (\"bold\" 'Big');\n"
         "LayerExcludeTags L ('small');\n"
         "LayerSetExInfo L ('k' 'k2') ('v1' 'v2');\n"
         "LayerSetExInfo L ('k') ('later');\n"
         "LayerSetAlphaCorrection L 0;\n");
    ASSERT_TRUE(mData.mLoaded) << (mApp.mReports.empty() ? L"" : mApp.mReports[0]);
    const FontLayer& layer = Layer("L");
    EXPECT_EQ(layer.mMinPointSize, 12);
    EXPECT_EQ(layer.mMaxPointSize, -1);
    EXPECT_EQ(layer.mPointSize, 24);
    EXPECT_EQ(layer.mAscentPadding, 3);
    EXPECT_EQ(layer.mLineSpacingOffset, -2);
    EXPECT_EQ(layer.mBaseOrder, 7);
    EXPECT_EQ(layer.mDrawMode, 1);
    EXPECT_EQ(layer.mOffset, TPoint<int>(4, -5));
    // Fractions are scaled by 255 and truncated: 0.5 gives 127.5, stored as 127.
    EXPECT_EQ(layer.mColorMult, Color(255, 127, 0, 255));
    // The packed value has a zero alpha byte, yet the colour comes out opaque with alpha 255.
    EXPECT_EQ(layer.mColorAdd, Color(255, 0, 0, 255));
    // Tags are stored in capitals, whichever quotes the script used.
    EXPECT_THAT(layer.mRequiredTags, ElementsAre("BOLD", "BIG"));
    EXPECT_THAT(layer.mExcludedTags, ElementsAre("SMALL"));
    // The second LayerSetExInfo offers 'later' for k, but the value set first stays.
    EXPECT_EQ(layer.mExInfo.at(L"k"), L"v1");
    EXPECT_EQ(layer.mExInfo.at(L"k2"), L"v2");
    EXPECT_FALSE(layer.mUseAlphaCorrection);
}

TEST_F(FontDataTest, ColorsFromListsAndPackedValues)
{
    struct Case {
        const char* mValue;
        bool mAccepted;
        Color mColor;
    };
    // Packed values read as alpha, red, green, blue: 0x80102030 has alpha 0x80 and red 0x10. Zero
    // alpha means opaque in a packed value but stays 0 in a list, as the fourth case shows, where
    // 0.25 * 255 = 63.75 is cut to 63. A list of three numbers or a bare word makes the load fail.
    const Case cases[] = {
        {"(1 0.5 0 1)", true, Color(255, 127, 0, 255)},
        {"0x00FF0000", true, Color(255, 0, 0, 255)},
        {"0x80102030", true, Color(0x10, 0x20, 0x30, 0x80)},
        {"(0.25 0.25 0.25 0)", true, Color(63, 63, 63, 0)},
        {"(1 1 1)", false, Color()},
        {"red", false, Color()},
    };
    for (const Case& c : cases) {
        // A fresh object per case, because a FontData refuses a second load.
        FontData data;
        WriteFile("color.txt", std::string("CreateLayer L;\nLayerSetColorMult L ") + c.mValue + ";\n");
        data.Load(&mApp, "color.txt");
        EXPECT_EQ(data.mLoaded, c.mAccepted) << c.mValue;
        if (c.mAccepted) {
            EXPECT_EQ(data.mLayerMap.at("L")->mColorMult, c.mColor) << c.mValue;
        }
    }
}

TEST_F(FontDataTest, DefinesFollowTheirNamingAndCopyRules)
{
    Load("Define a 1;\n"
         "Define A 2;\n"
         "Define X 'x';\n"
         "Define Pair (X \"q r\" 5);\n"
         "Define Nested (Pair (1 2));\n"
         "Define Copy Pair;\n"
         "Define Word \"quoted\";\n");
    ASSERT_TRUE(mData.mLoaded);
    // a and A are the same name, and the later Define wins.
    EXPECT_EQ(DefineText(L"a"), L"2");
    // The bare word X is replaced by its define, which keeps its single quotes in the text, while
    // the double-quoted q r prints bare inside a list.
    EXPECT_EQ(DefineText(L"Pair"), L"('x', q r, 5)");
    // Pair is expanded as a list inside the list, not spliced into it, so the result has two
    // elements.
    EXPECT_EQ(DefineText(L"Nested"), L"(('x', q r, 5), (1, 2))");
    EXPECT_EQ(DefineText(L"COPY"), L"('x', q r, 5)");
    // At the top level a double-quoted string prints with its quotes, unlike q r inside Pair.
    EXPECT_EQ(DefineText(L"word"), L"\"quoted\"");
}

TEST_F(FontDataTest, DefineNameStartingWithADigitIsRefused)
{
    Load("Define 9lives 1;\nCreateLayer Never;\n");
    EXPECT_FALSE(mData.mLoaded);
    EXPECT_THAT(Messages(), ElementsAre(L"Invalid Paramater Type"));
    // Reading stops at the refused command, so the CreateLayer after it has no effect.
    EXPECT_TRUE(mData.mLayerList.empty());
}

TEST_F(FontDataTest, IntParametersTakeLiteralsOnlyButFlagsTakeDefines)
{
    Load("Define Zero 0;\nCreateLayer L;\nLayerSetAlphaCorrection L Zero;\n");
    EXPECT_TRUE(mData.mLoaded);
    // The flag follows the define Zero to 0 and is cleared.
    EXPECT_FALSE(Layer("L").mUseAlphaCorrection);

    FontData data;
    WriteFile("int.txt", "Define Five 5;\nCreateLayer L;\nLayerSetAscent L Five;\n");
    data.Load(&mApp, "int.txt");
    EXPECT_FALSE(data.mLoaded);
    ASSERT_EQ(mApp.mReports.size(), 1u);
    // Searched for directly, since Messages strips the header of font.txt and this report is about
    // int.txt.
    EXPECT_NE(mApp.mReports[0].find(L"Invalid Paramater Type"), std::wstring::npos);
}

TEST_F(FontDataTest, HorizontalSpanRectListLaysRectanglesSideBySide)
{
    Load("CreateHorzSpanRectList Spans (10 20 0 16) (4 5 6);\n"
         "CreateHorzSpanRectList None (0 0 0 0) ();\n");
    ASSERT_TRUE(mData.mLoaded);
    // The first list gives the start x, the y and the height; its width of 0 is not used. The
    // widths 4, 5 and 6 move x along: 10, then 10 + 4 = 14, then 14 + 5 = 19.
    EXPECT_EQ(DefineText(L"SPANS"), L"((10, 20, 4, 16), (14, 20, 5, 16), (19, 20, 6, 16))");
    // No widths give an empty list, not an error.
    EXPECT_EQ(DefineText(L"none"), L"()");
}

TEST_F(FontDataTest, LayerNameTakenTwiceKeepsTheFirstAndBothLayers)
{
    Load("CreateLayer Main;\nCreateLayer main;\nLayerSetAscent Main 9;\n");
    // A duplicate name is reported but does not stop the load, unlike the other command errors
    // tested here.
    EXPECT_TRUE(mData.mLoaded);
    EXPECT_THAT(Messages(), ElementsAre(L"Layer Already Exists"));
    ASSERT_EQ(mData.mLayerList.size(), 2u);
    EXPECT_EQ(mData.mLayerList.front().mBaseOrder, 0);
    EXPECT_EQ(mData.mLayerList.back().mBaseOrder, 1);
    // The name still leads to the first layer, so the ascent of 9 lands there. The second stays in
    // mLayerList, out of reach by name.
    EXPECT_EQ(mData.mLayerList.front().mAscent, 9);
    EXPECT_EQ(mData.mLayerList.back().mAscent, 0);
}

TEST_F(FontDataTest, CreateLayerFromCopiesAllButTheImageFileName)
{
    WriteBlankImage("glyphs.png", 100, 20);
    Load("CreateLayer Body;\n"
         "LayerSetImage Body glyphs.png;\n"
         "LayerSetImageMap Body ('A' 'B') ((0 0 10 20) (10 0 8 20));\n"
         "LayerSetCharWidths Body ('A' 'B') (11 9);\n"
         "LayerSetKerningPairs Body ('AB') (-2);\n"
         "CreateLayerFrom Glow Body;\n");
    ASSERT_TRUE(mData.mLoaded) << (mApp.mReports.empty() ? L"" : mApp.mReports[0]);
    const FontLayer& body = Layer("BODY");
    FontLayer& glow = Layer("GLOW");
    EXPECT_EQ(body.mImageFileName, "glyphs.png");
    EXPECT_EQ(glow.mImageFileName, "");
    // Both layers point at the same image object; the pixels are not loaded again.
    EXPECT_EQ(glow.mImage, body.mImage);
    // The base order comes from the place in creation order and is not copied: Body has 0, Glow 1.
    EXPECT_EQ(glow.mBaseOrder, 1);
    EXPECT_EQ(glow.mCharTable.GetCharData(L'B', false)->mImageRect, TRect<int>(10, 0, 8, 20));
    EXPECT_EQ(glow.mCharTable.GetCharData(L'A', false)->mWidth, 11);
    ASSERT_EQ(glow.mKerningPairs.size(), 1u);
    // A kerning entry stores the second character of its pair; the first one is known through the
    // range in its own record.
    EXPECT_EQ(glow.mKerningPairs[0].mChar, L'B');
    EXPECT_EQ(glow.mKerningPairs[0].mOffset, -2);
}

TEST_F(FontDataTest, ImageMapChecksRectanglesAgainstTheImage)
{
    WriteBlankImage("glyphs.png", 100, 20);
    // In an image of 100 by 20, z passes with x -5 and height 30 because its width is 0. C fails
    // because 95 + 10 = 105 exceeds 100. For the default height, A counts 12 + 3 = 15 and z counts
    // 30.
    Load("CreateLayer L;\n"
         "LayerSetImage L glyphs.png;\n"
         "LayerSetCharOffsets L ('A') ((0 3));\n"
         "LayerSetImageMap L ('A' 'z') ((0 0 10 12) (-5 0 0 30));\n"
         "LayerSetImageMap L ('B' 'C' 'D') ((20 0 10 20) (95 0 10 20) (0 0 5 5));\n");
    EXPECT_FALSE(mData.mLoaded);
    EXPECT_THAT(Messages(), ElementsAre(L"Image rectangle out of bounds"));
    EXPECT_EQ(Char("L", L'z').mImageRect, TRect<int>(-5, 0, 0, 30));
    // Entries before the bad rectangle stay in force; C and those after it are dropped.
    EXPECT_EQ(Char("L", L'B').mImageRect, TRect<int>(20, 0, 10, 20));
    EXPECT_EQ(HasChar("L", L'C'), false);
    EXPECT_EQ(HasChar("L", L'D'), false);
    // From the first map: the tallest rectangle plus its offset.
    EXPECT_EQ(Layer("L").mDefaultHeight, 30);
}

TEST_F(FontDataTest, DefaultHeightCountsTheOffsetsAsTheyStandAtTheMap)
{
    WriteBlankImage("glyphs.png", 40, 20);
    Load("CreateLayer L;\n"
         "LayerSetImage L glyphs.png;\n"
         "LayerSetCharOffsets L ('a') ((0 4));\n"
         "LayerSetImageMap L ('a' 'b') ((0 0 5 10) (5 0 5 12));\n"
         "LayerSetCharOffsets L ('b') ((0 6));\n");
    ASSERT_TRUE(mData.mLoaded);
    // When the map runs, a counts 10 + 4 = 14 and b counts 12 + 0 = 12. The later offset of 6
    // would give b 18, but the height is not worked out again.
    EXPECT_EQ(Layer("L").mDefaultHeight, 14);
}

TEST_F(FontDataTest, KerningPairsAreSortedAndIndexedByFirstCharacter)
{
    Load("CreateLayer L;\nLayerSetKerningPairs L ('AV' 'AT' 'To' 'x') (-2 -1 -3 5);\n");
    EXPECT_FALSE(mData.mLoaded);
    EXPECT_THAT(Messages(), ElementsAre(L"Invalid Paramater Type"));
    const FontLayer& layer = Layer("L");
    // 'x' is no pair, so it is skipped and fails the load, while the other three are still stored.
    ASSERT_EQ(layer.mKerningPairs.size(), 3u);
    EXPECT_EQ(layer.mKerningPairs[0].mChar, L'T');
    EXPECT_EQ(layer.mKerningPairs[0].mOffset, -1);
    EXPECT_EQ(layer.mKerningPairs[1].mChar, L'V');
    EXPECT_EQ(layer.mKerningPairs[1].mOffset, -2);
    EXPECT_EQ(layer.mKerningPairs[2].mChar, L'o');
    EXPECT_EQ(layer.mKerningPairs[2].mOffset, -3);
    // Entries are grouped by first character and sorted by the second within a group. A owns
    // entries 0 and 1 (T, V), and T owns entry 2 (o). A record's first index and count must
    // describe exactly its own run.
    EXPECT_EQ(Char("L", L'A').mKerningFirst, 0);
    EXPECT_EQ(Char("L", L'A').mKerningCount, 2);
    EXPECT_EQ(Char("L", L'T').mKerningFirst, 2);
    EXPECT_EQ(Char("L", L'T').mKerningCount, 1);
}

TEST_F(FontDataTest, SecondKerningTableReplacesTheFirstWhole)
{
    Load("CreateLayer L;\n"
         "LayerSetKerningPairs L ('AV' 'AT' 'To' 'Wa' 'We') (-2 -1 -3 -4 -5);\n"
         "LayerSetKerningPairs L ('To') (-6);\n");
    ASSERT_TRUE(mData.mLoaded);
    const FontLayer& layer = Layer("L");
    ASSERT_EQ(layer.mKerningPairs.size(), 1u);
    EXPECT_EQ(Char("L", L'T').mKerningFirst, 0);
    EXPECT_EQ(Char("L", L'T').mKerningCount, 1);
    // Characters absent from the new table must have their counts reset, or their old ranges would
    // refer to pairs that are gone: A held two entries, and the list now has one.
    for (wchar_t ch : {L'A', L'W'})
        EXPECT_EQ(Char("L", ch).mKerningCount, 0) << static_cast<char>(ch);
}

TEST_F(FontDataTest, CharMapKeepsTheFirstMappingOfACharacter)
{
    Load("SetCharMap ('a' 'a' 'b') ('b' 'c' 'd');\n");
    ASSERT_TRUE(mData.mLoaded);
    EXPECT_EQ(mData.mCharMap.size(), 2u);
    // The second mapping of a, to c, is dropped without an error. Mappings do not chain in the
    // table either: a stays b although b maps to d.
    EXPECT_EQ(mData.mCharMap.at(L'a'), L'b');
    EXPECT_EQ(mData.mCharMap.at(L'b'), L'd');
}

TEST_F(FontDataTest, PairedListsSkipUnusableItemsAndThenFail)
{
    Load("CreateLayer L;\nLayerSetCharWidths L ('a' 'bc' 'd') (1 2 3);\nCreateLayer Later;\n");
    EXPECT_FALSE(mData.mLoaded);
    EXPECT_THAT(Messages(), ElementsAre(L"Invalid Paramater Type"));
    EXPECT_EQ(Char("L", L'a').mWidth, 1);
    // Skipping 'bc' also skips its width 2, so the lists stay in step and d gets 3. The command
    // then counts as failed, and Later is not created.
    EXPECT_EQ(Char("L", L'd').mWidth, 3);
    EXPECT_EQ(mData.mLayerMap.count("LATER"), 0u);
}

// Each script fails at its last command, whose line the report names.
TEST_F(FontDataTest, ErrorsAreReportedWithTheLineOfTheirCommand)
{
    WriteBlankImage("small.png", 10, 10);
    struct Case {
        const char* mScript;
        std::vector<std::wstring> mMessages;
        int mLine;
    };
    const Case cases[] = {
        {"Frobnicate 1;", {L"Unknown Command"}, 1},
        {"CreateLayer;", {L"Invalid Number of Parameters"}, 1},
        {"CreateLayer A B;", {L"Invalid Number of Parameters"}, 1},
        {"\nLayerSetAscent Nowhere 5;", {L"Undefined Layer", L"Invalid Paramater Type"}, 2},
        {"CreateLayer L;\n\n\nLayerSetCharWidths L ('a' 'b') (1);", {L"List Size Mismatch"}, 4},
        {"CreateLayer L;\nLayerSetImageMap L ('a') ((0 0 1 1));", {L"Layer image not set"}, 2},
        {"CreateLayer L;\nLayerSetImage L missing.png;", {L"Failed to Load Image"}, 2},
        {"CreateLayer L;\nLayerSetImage L ../small.png;", {L"Failed to Load Image"}, 2},
        {"CreateLayer L;\nLayerSetImage L small.png;\nLayerSetImageMap L ('a') ((5 5 6 1));",
         {L"Image rectangle out of bounds"}, 3},
        {"CreateLayer L;\nLayerSetDrawMode L 2;", {L"Invalid Paramater Type"}, 2},
        {"CreateLayer L;\nLayerSetOffset L (1 2 3);", {L"Invalid Paramater Type"}, 2},
        {"CreateLayer L;\nLayerSetCharWidths L Undefined (1);", {L"Unable to Dereference \"Undefined\"",
                                                                  L"Invalid Paramater Type"}, 2},
        {"Define Bad (1 Unknown);", {L"Unable to Dereference \"Unknown\""}, 1},
    };
    for (const Case& c : cases) {
        // mApp is shared by all cases, so the reports of the last one must go before Messages is
        // compared.
        mApp.mReports.clear();
        FontData data;
        WriteFile("font.txt", c.mScript);
        data.Load(&mApp, "font.txt");
        EXPECT_FALSE(data.mLoaded) << c.mScript;
        EXPECT_EQ(Messages(), c.mMessages) << c.mScript;
        // When a command gives two reports, both must carry its line.
        for (const std::wstring& report : mApp.mReports)
            EXPECT_NE(report.find(L" on Line " + std::to_wstring(c.mLine) + L":\r\n\r\n"), std::wstring::npos)
                << c.mScript;
    }
}

TEST_F(FontDataTest, ReportShowsHeaderMessageLineAndTheCommandAsWritten)
{
    Load("CreateLayer L;\n# a comment\nLayerSetAscent\n    L\n    x;\n");
    ASSERT_EQ(mApp.mReports.size(), 1u);
    // The line is the one where the command starts, with the comment line counted. The command
    // text keeps its line breaks but loses the indentation and the closing semicolon.
    EXPECT_EQ(mApp.mReports[0], L"Font Descriptor Error in font.txt\r\n"
                                L"Invalid Paramater Type on Line 3:\r\n\r\n"
                                L"LayerSetAscent\nL\nx");
}

TEST_F(FontDataTest, ReaderErrorsAreReportedToo)
{
    Load("CreateLayer (L;\n");
    EXPECT_FALSE(mData.mLoaded);
    EXPECT_THAT(Messages(), ElementsAre(L"Unterminated List"));

    FontData missing;
    missing.Load(&mApp, "absent.txt");
    EXPECT_FALSE(missing.mLoaded);
    // A file that cannot be opened has no line to name. back() is needed because the report of the
    // first load is still in the list.
    EXPECT_EQ(mApp.mReports.back(), L"Font Descriptor Error in absent.txt\r\nUnable to open file: absent.txt");
}

TEST_F(FontDataTest, SecondLoadIsRefused)
{
    Load("CreateLayer L;\n");
    ASSERT_TRUE(mData.mLoaded);
    EXPECT_FALSE(mData.Load(&mApp, "font.txt"));
    // The count shows that the script did not run again: even a repeated layer name would have
    // added a second layer.
    EXPECT_EQ(mData.mLayerList.size(), 1u);
}

TEST_F(FontDataTest, ImagePathsResolveAgainstTheDescriptorFolder)
{
    WriteBlankImage("fonts/art/glyphs.png", 8, 8);
    WriteFile("fonts/body.txt", "CreateLayer L;\nLayerSetImage L ./art/glyphs.png;\n");
    // Calls mData.Load directly, because the helper writes font.txt in the current folder and this
    // test needs a descriptor in a subfolder.
    ASSERT_TRUE(mData.Load(&mApp, "fonts/body.txt"));
    ASSERT_TRUE(mData.mLoaded);
    // The folder of fonts/body.txt is put in front and the "./" is dropped.
    EXPECT_EQ(Layer("L").mImageFileName, "fonts/art/glyphs.png");
    ASSERT_TRUE(Layer("L").mImage);
    EXPECT_EQ(Layer("L").mImage->mWidth, 8);
}

TEST(CharDataHashTableTest, FindsEveryCharacterAmongCollisions)
{
    for (bool direct : {false, true}) {
        // The table takes its mode from this static when it is constructed, so the static is set
        // just before and put back right after, leaving the default for other tests.
        CharDataHashTable::sDefaultDirectIndex = direct;
        CharDataHashTable table;
        CharDataHashTable::sDefaultDirectIndex = false;
        // Starts at 1 because character 0 gets no record. The width doubles as a tag that shows
        // which character a record belongs to.
        for (wchar_t ch = 1; ch <= 3000; ++ch)
            table.GetCharData(ch, true)->mWidth = static_cast<int>(ch);
        // A table starts with 1024 entries, so 3000 characters have to spill into added ones.
        EXPECT_GT(table.mHashEntries.size(), 1024u);
        std::set<int> entries;
        for (wchar_t ch = 1; ch <= 3000; ++ch) {
            CharData* record = table.GetCharData(ch, false);
            ASSERT_NE(record, nullptr) << static_cast<int>(ch);
            EXPECT_EQ(record->mWidth, static_cast<int>(ch));
            EXPECT_EQ(table.GetRecordChar(*record), ch);
            entries.insert(record->mHashEntryIndex);
        }
        // 3000 different indices prove that no two records share a hash entry.
        EXPECT_EQ(entries.size(), 3000u);
        EXPECT_EQ(table.mCharData.size(), 3000u);
    }
}

TEST(CharDataHashTableTest, LookupWithoutCreateAddsNothing)
{
    CharDataHashTable table;
    table.GetCharData(L'A', true);
    EXPECT_EQ(table.GetCharData(L'B', false), nullptr);
    EXPECT_EQ(table.mCharData.size(), 1u);
    // One record fits in the starting 1024 entries, and the failed lookup must not grow them.
    EXPECT_EQ(table.mHashEntries.size(), 1024u);
}

TEST(CharDataHashTableTest, CharactersOutsideSixteenBitsHaveNoRecords)
{
    CharDataHashTable table;
    // Even with creation asked for, 0 and values above 0xFFFF give null and leave the table empty;
    // 0xFFFF itself is the last that works.
    for (wchar_t ch : {wchar_t(0), wchar_t(0x10000), wchar_t(0x1F600)})
        EXPECT_EQ(table.GetCharData(ch, true), nullptr);
    EXPECT_TRUE(table.mCharData.empty());
    ASSERT_NE(table.GetCharData(wchar_t(0xFFFF), true), nullptr);
}

// LoadLegacy is given no application, so a failure shows in its return value and in mLoaded, not
// in mReports.
class LegacyWidthFileTest : public FontFolderTest {};

TEST_F(LegacyWidthFileTest, GlyphsLieSideBySideAndLettersBorrowTheirOtherCase)
{
    // The first two numbers are the width of the space and the ascent; pairs of a character and
    // its width follow.
    WriteFile("widths.txt", "8 12\nA 9\nB 10\nc 4\n");
    // The layer refers to this very object instead of a copy. Declared before data, it is
    // destroyed after it.
    MemoryImage image;
    image.Create(40, 16);
    FontData data;
    ASSERT_TRUE(data.LoadLegacy(&image, "widths.txt"));
    EXPECT_TRUE(data.mLoaded);
    EXPECT_EQ(data.mDescriptorPath, "widths.txt");
    FontLayer& layer = *data.mLayerMap.at("MAIN");
    EXPECT_EQ(layer.mImage.get(), &image);
    EXPECT_EQ(layer.mAscent, 12);
    EXPECT_EQ(layer.mDefaultHeight, 16);
    EXPECT_EQ(layer.mCharTable.GetCharData(L' ', false)->mWidth, 8);
    EXPECT_EQ(layer.mCharTable.GetCharData(L'A', false)->mImageRect, TRect<int>(0, 0, 9, 16));
    // x is the sum of the widths before it: B starts at 9 and c at 9 + 10 = 19. The height of 16
    // is the image's own.
    EXPECT_EQ(layer.mCharTable.GetCharData(L'B', false)->mImageRect, TRect<int>(9, 0, 10, 16));
    EXPECT_EQ(layer.mCharTable.GetCharData(L'B', false)->mWidth, 10);
    EXPECT_EQ(layer.mCharTable.GetCharData(L'c', false)->mImageRect, TRect<int>(19, 0, 4, 16));
    // Borrowing works both ways: a and b use the capitals, and C uses the small c. Neither case of
    // d has a glyph, so d gets no mapping.
    EXPECT_EQ(data.mCharMap.at(L'a'), L'A');
    EXPECT_EQ(data.mCharMap.at(L'b'), L'B');
    EXPECT_EQ(data.mCharMap.at(L'C'), L'c');
    EXPECT_EQ(data.mCharMap.count(L'd'), 0u);
    // The fallback made empty records for every letter it looked at.
    EXPECT_NE(layer.mCharTable.GetCharData(L'z', false), nullptr);
}

TEST_F(LegacyWidthFileTest, MissingFileLeavesTheFontUnloaded)
{
    MemoryImage image;
    image.Create(4, 4);
    FontData data;
    EXPECT_FALSE(data.LoadLegacy(&image, "absent.txt"));
    EXPECT_FALSE(data.mLoaded);
    EXPECT_TRUE(mApp.mReports.empty());
}

TEST_F(LegacyWidthFileTest, ListEndsAtAWidthThatCannotBePlaced)
{
    WriteFile("widths.txt", "3 5\nA 4 B -2 C 6\n");
    MemoryImage image;
    image.Create(20, 8);
    FontData data;
    // A negative width ends the list without failing the load. C 6 comes after it and is not
    // applied, so B and C have records of width 0.
    ASSERT_TRUE(data.LoadLegacy(&image, "widths.txt"));
    FontLayer& layer = *data.mLayerMap.at("MAIN");
    EXPECT_EQ(layer.mCharTable.GetCharData(L'A', false)->mWidth, 4);
    EXPECT_EQ(layer.mCharTable.GetCharData(L'B', false)->mWidth, 0);
    EXPECT_EQ(layer.mCharTable.GetCharData(L'C', false)->mWidth, 0);
}

TEST_F(LegacyWidthFileTest, TokensNeedNoSpaceBetweenThemAndHugeWidthsEndTheList)
{
    // A number ends at the first character that cannot belong to it, so 5A4B+2 reads as 5, A 4, B
    // 2; a plus sign and a tab are accepted too.
    WriteFile("widths.txt", "3 5A4B+2\tC 99999999999 D 1");
    MemoryImage image;
    image.Create(20, 8);
    FontData data;
    ASSERT_TRUE(data.LoadLegacy(&image, "widths.txt"));
    FontLayer& layer = *data.mLayerMap.at("MAIN");
    EXPECT_EQ(layer.mAscent, 5);
    EXPECT_EQ(layer.mCharTable.GetCharData(L'A', false)->mImageRect, TRect<int>(0, 0, 4, 8));
    EXPECT_EQ(layer.mCharTable.GetCharData(L'B', false)->mImageRect, TRect<int>(4, 0, 2, 8));
    // The huge width saturates and cannot be placed after the others.
    EXPECT_EQ(layer.mCharTable.GetCharData(L'C', false)->mWidth, 0);
    // D has a usable width of 1 but comes after the entry that ended the list.
    EXPECT_EQ(layer.mCharTable.GetCharData(L'D', false)->mWidth, 0);
}

TEST_F(LegacyWidthFileTest, SecondLoadIsRefused)
{
    WriteFile("widths.txt", "3 5\n");
    // Left without pixels: the file lists no glyphs, and the load still succeeds.
    MemoryImage image;
    FontData data;
    ASSERT_TRUE(data.LoadLegacy(&image, "widths.txt"));
    EXPECT_FALSE(data.LoadLegacy(&image, "widths.txt"));
    EXPECT_EQ(data.mLayerList.size(), 1u);
}

} // namespace
} // namespace Gliv
