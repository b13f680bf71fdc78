// The quest definition files: one quest per command, its title and its
// key=value parameters, and the first error with its line.

#include "framework/AppTestSupport.h"
#include "foundation/StringUtils.h"
#include "game/app/QuestDataParser.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace Gliv {
namespace {

// Each test writes a small quest file into the working folder and has QuestDataParser read it by
// its relative name. The parser collects finished quests in mQuestData, each with a title and a
// map of parameters, until the text ends or the first error stops it. On failure LoadDescriptor
// returns false, GetErrorText tells why, and the quests read before the error remain. Tests that
// load several files use a new parser for each, so no result carries over.
class AppQuestData : public testing::Test {
protected:
    // Writes the text as the quest file and reads it; files are found from
    // the current folder, which the fixture's folders make a fresh one.
    bool Load(const std::string& text) {
        // Binary mode keeps line ends and bytes exactly as given. The temporary stream closes with
        // this statement, before the parser opens the file.
        std::ofstream(mFolders.WorkDir() / "quest.cfg", std::ios::binary) << text;
        return mParser.LoadDescriptor("quest.cfg");
    }

    Testing::ScopedHostFolders mFolders;
    QuestDataParser mParser;
};

TEST_F(AppQuestData, ReadsQuestsInFileOrder) {
    // The text mixes the allowed forms: the command in any case, commas or blanks between
    // parameters, single or double quotes, and a command that runs over a line end until its
    // semicolon.
    ASSERT_TRUE(Load("# the first two\n"
                     "Quest \"Clear Fifty\" Goal=\"CLEAR GEMS\" Gems=50;\n"
                     "QUEST Second Gems=10, Gems=20, Title=Other ; # trailing note\n"
                     "quest 'Line\\nBreak'\n  Time=90;\n"));
    ASSERT_EQ(mParser.mQuestData.size(), 3u);
    const QuestData& first = mParser.mQuestData[0];
    EXPECT_EQ(first.mTitle, L"Clear Fifty");
    // The title is also entered among the parameters, under the key Title.
    EXPECT_EQ(first.mParams, (std::map<std::string, std::wstring>{
                                 {"Title", L"Clear Fifty"}, {"Goal", L"CLEAR GEMS"}, {"Gems", L"50"}}));
    const QuestData& second = mParser.mQuestData[1];
    // The first value of a key stays: Gems=20 comes after Gems=10 and is dropped, and Title=Other
    // loses to the title already entered.
    EXPECT_EQ(second.mParams.at("Gems"), L"10");
    EXPECT_EQ(second.mParams.at("Title"), L"Second");
    // The file holds a backslash and an n, which the parser turns into a real line break.
    EXPECT_EQ(mParser.mQuestData[2].mTitle, L"Line\nBreak");
    EXPECT_EQ(mParser.mQuestData[2].mParams.at("Time"), L"90");
}

TEST_F(AppQuestData, KeysKeepTheirCase) {
    ASSERT_TRUE(Load("Quest Q Goal=a goal=b;"));
    EXPECT_EQ(mParser.mQuestData[0].mParams.at("Goal"), L"a");
    EXPECT_EQ(mParser.mQuestData[0].mParams.at("goal"), L"b");
}

TEST_F(AppQuestData, EmptyAndCommentOnlyFilesHaveNoQuests) {
    for (const char* text : {"", "# nothing\n   # at all\n\n"}) {
        SCOPED_TRACE(text);
        QuestDataParser parser;
        std::ofstream(mFolders.WorkDir() / "empty.cfg", std::ios::binary) << text;
        EXPECT_TRUE(parser.LoadDescriptor("empty.cfg"));
        EXPECT_TRUE(parser.mQuestData.empty());
        EXPECT_TRUE(parser.GetErrorText().empty());
    }
}

TEST_F(AppQuestData, FirstErrorStopsTheFileAndNamesItsLine) {
    struct Case {
        const char* text;
        // How many quests were complete before the error and must still be there.
        size_t kept;
        const wchar_t* error;
    };
    const Case cases[] = {
        {"Quest A X=1;\n\nQuests B X=1;\nQuest C X=1;", 1, L"Unknown command: Quests on line 3"},
        {"Quest A X=1;\nQuest B;\nQuests C;", 1, L"Not enough params on line 2"},
        {"Quest A X=1;\nQuest B X=\"open", 1, L"Unterminated Double Quotes on line 2"},
        {"\n\nQuest A bare;", 0, L"Expected key=value: bare on line 3"},
        {"Quest A X=(1 2);", 0, L"Expected key=value: X=(1, 2) on line 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QuestDataParser parser;
        std::ofstream(mFolders.WorkDir() / "bad.cfg", std::ios::binary) << c.text;
        EXPECT_FALSE(parser.LoadDescriptor("bad.cfg"));
        EXPECT_EQ(parser.mQuestData.size(), c.kept);
        EXPECT_EQ(parser.GetErrorText(), c.error);
    }
}

TEST_F(AppQuestData, ByteOrderMarksChooseTheEncoding) {
    // The same quest with a title outside Latin-1, written as UTF-8 and as
    // UTF-16 of both byte orders.
    const std::wstring title = L"Caf\u00e9 \u2605";
    const std::wstring text = L"Quest \"" + title + L"\" Gems=5;";
    // The byte order mark comes first in each variant, as it is what tells the parser the
    // encoding.
    std::string utf8 = "\xEF\xBB\xBF";
    utf8 += WStringToUTF8(text);
    std::string little = "\xFF\xFE";
    std::string big = "\xFE\xFF";
    for (const wchar_t ch : text) {
        // Each character becomes one 16-bit unit, low byte first here and high byte first in the
        // other string: U+2605 is 05 26 in little and 26 05 in big. This holds only for characters
        // below U+10000; a title beyond that would need surrogate pairs.
        little += static_cast<char>(ch & 0xFF);
        little += static_cast<char>(ch >> 8);
        big += static_cast<char>(ch >> 8);
        big += static_cast<char>(ch & 0xFF);
    }
    // Every pass overwrites the same file, and all three encodings must give the same title.
    for (const std::string& bytes : {utf8, little, big}) {
        QuestDataParser parser;
        std::ofstream(mFolders.WorkDir() / "marked.cfg", std::ios::binary) << bytes;
        ASSERT_TRUE(parser.LoadDescriptor("marked.cfg")) << WStringToUTF8(parser.GetErrorText());
        ASSERT_EQ(parser.mQuestData.size(), 1u);
        EXPECT_EQ(parser.mQuestData[0].mTitle, title);
        EXPECT_EQ(parser.mQuestData[0].mParams.at("Gems"), L"5");
    }
}

TEST_F(AppQuestData, ATitleThatIsAListFailsWithItsLine) {
    EXPECT_FALSE(Load("Quest A X=1;\nQuest (B C) X=1;"));
    EXPECT_EQ(mParser.mQuestData.size(), 1u);
    EXPECT_EQ(mParser.GetErrorText(), L"Invalid title on line 2");
}

TEST_F(AppQuestData, MissingFileHasNoLine) {
    EXPECT_FALSE(mParser.LoadDescriptor("properties\\nosuch.cfg"));
    // The name appears as it was passed, with its backslash, and no line is added because nothing
    // was read.
    EXPECT_EQ(mParser.GetErrorText(), L"Unable to open file: properties\\nosuch.cfg");
    EXPECT_TRUE(mParser.mQuestData.empty());
}

} // namespace
} // namespace Gliv
