/*
 * Loads an animation through a script that is read twice. LoadModFile creates the parser for the
 * length of the call and sets its pass number before each read, and HandleCommand picks the work
 * that belongs to that pass. The animation file has to be loaded between the two reads: its name
 * comes from the first, and the second edits the images and frame commands that loading brings in.
 * A command meant for the other pass answers true, so the same script serves both reads.
 */
#include "animation/QuilAnimModParser.h"

#include "animation/QuilAnim.h"

#include "foundation/DataElement.h"
#include "foundation/PathUtils.h"
#include "foundation/StrFormat.h"
#include "graphics/ImageAdjust.h"
#include "graphics/MemoryImage.h"

#include <cstdint>
#include <cwchar>

namespace Gliv {

namespace {

// Low byte of each character.
std::string Narrow(const std::wstring& text)
{
    std::string result;
    result.reserve(text.size());
    // Characters above 0xFF lose their high bits: U+0141 becomes 0x41, the letter A.
    for (wchar_t c : text)
        result += static_cast<char>(static_cast<unsigned>(c) & 0xFF);
    return result;
}

} // namespace

QuilAnimModParser::QuilAnimModParser()
{
    mCommandEnd = CMD_END_UNINDENTED;
}

QuilAnimModParser::~QuilAnimModParser() = default;

// Joins the prefix, the message and, if there is command text, its line number and wording. The
// fixed false result lets a handler report and fail in one return statement. Without an
// application object the text is dropped and just the result remains.
bool QuilAnimModParser::Error(const std::string& message)
{
    std::string text = mErrorPrefix + message;
    if (!mCommandText.empty())
        text += " on Line " + StrFormat("%d:\r\n\r\n", mCommandLineNum) + Narrow(mCommandText);
    if (gAnimApp)
        gAnimApp->ShowFatalError(text);
    return false;
}

// The target is emptied on failure, so a caller that goes on without checking the result does not
// work with an earlier value.
bool QuilAnimModParser::TextParam(DataElement* element, std::string* text)
{
    std::wstring wide;
    if (!DataToString(element, &wide)) {
        Error("Invalid Paramater Type");
        text->clear();
        return false;
    }
    *text = Narrow(wide);
    return true;
}

bool QuilAnimModParser::HandleCommand(ListDataElement* command)
{
    // An empty list has to leave here: the word is read from index 0, and the unsigned size minus
    // 1 would wrap round to a huge count.
    if (command->mItems.empty())
        return Error("Unknown Command");
    std::wstring wideWord;
    DataToString(command->mItems[0].get(), &wideWord);
    const std::string word = Narrow(wideWord);
    const size_t count = command->mItems.size() - 1;

    if (word == "SetQamFile") {
        if (mPass != 1)
            return true;
        if (count != 1)
            return Error("Invalid Number of Parameters");
        // The first name wins. A later SetQamFile, or one met when the animation already has a
        // name, succeeds without effect.
        if (!mQuilAnim->mName.empty())
            return true;
        std::string name;
        TextParam(command->mItems[1].get(), &name);
        mQuilAnim->mName = name;
        return true;
    }
    if (word == "Remap") {
        if (mPass != 1)
            return true;
        if (count != 2)
            return Error("Invalid Number of Parameters");
        std::string pattern, replacement;
        TextParam(command->mItems[1].get(), &pattern);
        TextParam(command->mItems[2].get(), &replacement);
        mQuilAnim->AddRemap(pattern, replacement);
        return true;
    }
    if (word == "Colorize" || word == "HueShift")
        return mPass != 2 || HandleImageCommand(command, word == "HueShift");
    if (word == "SetParam")
        return mPass != 2 || HandleSetParam(command);
    return Error("Unknown Command");
}

bool QuilAnimModParser::HandleImageCommand(ListDataElement* command, bool hueShift)
{
    if (command->mItems.size() < 3)
        return Error("Invalid Number of Parameters");
    std::string pattern;
    TextParam(command->mItems[1].get(), &pattern);
    DataElement* value = command->mItems[2].get();
    bool found = false;
    for (QAImage& entry : mQuilAnim->mImageEntries) {
        for (SharedImageRef& image : entry.mImages) {
            // The name is tested inside the image loop, so an entry without images does not count
            // as found even if its name matches.
            if (!MatchNamePattern(entry.mName, pattern))
                continue;
            if (hueShift) {
                int amount = 0;
                if (!DataToInt(value, &amount))
                    return false;
                if (MemoryImage* memory = image.GetMemoryImage())
                    HueShiftImage(memory, amount);
            } else {
                std::vector<int> channels;
                if (!DataToIntVector(value, &channels) || (channels.size() != 3 && channels.size() != 4))
                    Error("Invalid Paramater Type");
                if (channels.size() >= 3 && image.GetImage()) {
                    // Three channels mean an opaque colour: 255, 128, 0 is used as 255, 128, 0,
                    // 255.
                    const Color color(channels[0], channels[1], channels[2], channels.size() >= 4 ? channels[3] : 255);
                    ColorizeImage(image.GetImage(), color);
                }
            }
            found = true;
        }
    }
    return found || Error("Unable to locate specified element");
}

bool QuilAnimModParser::HandleSetParam(ListDataElement* command)
{
    if (command->mItems.size() != 3)
        return Error("Invalid Number of Parameters");
    std::wstring wideName;
    if (!DataToString(command->mItems[1].get(), &wideName))
        Error("Invalid Paramater Type");
    std::string value;
    TextParam(command->mItems[2].get(), &value);
    int occurrence = -1;
    // An optional bracket picks the occurrence: Speed[2] gives the name Speed and occurrence 2,
    // while a plain Speed keeps -1.
    const size_t bracket = wideName.find(L'[');
    if (bracket != std::wstring::npos) {
        const long parsed = std::wcstol(wideName.c_str() + bracket + 1, nullptr, 10);
        // A long can be wider than an int, so 5000000000 is limited to INT32_MAX here instead of
        // being cut down to its low bits.
        occurrence = parsed > INT32_MAX ? INT32_MAX : parsed < INT32_MIN ? INT32_MIN : static_cast<int>(parsed);
        wideName.resize(bracket);
    }
    const std::string name = Narrow(wideName);
    QADefinition* definition = mQuilAnim->mDefinition;
    // Occurrence 0 leaves the frames alone and still succeeds. Speed[] ends up here too, because
    // no digits parse as 0.
    if (occurrence != 0 && definition) {
        if (definition->mRootSprite)
            QuilAnim::ReplaceCommandParam(definition->mRootSprite->mFrames, name, occurrence, value);
        for (QASpriteDef& sprite : definition->mSprites)
            if (occurrence != 0)
                QuilAnim::ReplaceCommandParam(sprite.mFrames, name, occurrence, value);
    }
    return true;
}

bool QuilAnim::LoadModFile(const std::string& path)
{
    QuilAnimModParser parser;
    parser.mErrorPrefix = "QuilAnim Mod File Error in " + path + "\r\n";
    parser.mQuilAnim = this;
    parser.mPass = 1;
    if (!parser.LoadDescriptor(path))
        return false;
    if (mName.empty())
        return SetError("No Qam file specified");
    // The name comes from the script: it may only name a file below the data folder.
    if (!IsConfinedPath(mName)) {
        SetError("Unable to load file: " + mName);
        return parser.Error("Failed to load Qam: " + mName + "\r\n\r\n" + mErrorText);
    }
    // A relative name is resolved against the folder of the script, not the current directory.
    if (!LoadQam(ResolvePath(mName, GetFileDir(path, false))))
        return parser.Error("Failed to load Qam: " + mName + "\r\n\r\n" + mErrorText);
    parser.mPass = 2;
    return parser.LoadDescriptor(path);
}

} // namespace Gliv
