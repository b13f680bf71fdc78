// Reading the adaptive music definition, "properties\music.xml".

#include "audio/CustomBassMusicInterface.h"

#include "audio/bass/BassLibrary.h"
#include "foundation/StringUtils.h"
#include "foundation/XMLParser.h"

#include <algorithm>
#include <climits>
#include <cwctype>

namespace Gliv {

namespace {

// Caps the far end of a range, so a list such as "1-2000000000" adds 65536 entries at most instead
// of filling memory.
constexpr int kHighestIndex = 0xFFFF;

// Gives a pointer into the element's own map, or null when the attribute is absent. The pointer
// holds only while that element is left unchanged; ReadSong still uses its name after ReadEvents
// has run, which works because the nested readers fill elements of their own.
const std::wstring* FindAttribute(const XMLElement& element, const wchar_t* name) {
    auto it = element.mDecodedAttributes.find(name);
    return it == element.mDecodedAttributes.end() ? nullptr : &it->second;
}

// Leading blanks, an optional sign and the digits that follow; 0 without
// digits, saturated at the int range.
long long ReadLeadingInteger(const std::wstring& text, size_t* end = nullptr) {
    size_t i = 0;
    while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+'))
        negative = text[i++] == L'-';
    long long value = 0;
    while (i < text.size() && text[i] >= L'0' && text[i] <= L'9') {
        // Stopping at INT_MAX + 1 rather than INT_MAX keeps -2147483648 reachable and keeps the
        // product from overflowing however many digits follow. "99999999999" sticks at 2147483648
        // here and leaves as 2147483647 after the clamp.
        value = std::min<long long>(value * 10 + (text[i] - L'0'), static_cast<long long>(INT_MAX) + 1);
        ++i;
    }
    // The index of the first character not used, by which ParseIndexList finds the '-' of a range.
    if (end)
        *end = i;
    return std::clamp<long long>(negative ? -value : value, INT_MIN, INT_MAX);
}

int ReadInteger(const std::wstring& text) {
    return static_cast<int>(ReadLeadingInteger(text));
}

} // namespace

// Keeps the order of the text and any duplicates: "2-4, 7,, -1" gives 1, 2, 3, 6, -1, the empty
// item being skipped.
std::vector<int> ParseIndexList(const std::wstring& text) {
    std::vector<int> indexes;
    const std::wstring list = Trim(text);
    size_t start = 0;
    // An item may start right at the end of the text, as after a trailing comma; it is empty and
    // skipped. The last round sets start to size + 1, which ends the loop.
    while (start <= list.size()) {
        size_t comma = list.find(L',', start);
        if (comma == std::wstring::npos)
            comma = list.size();
        const std::wstring item = Trim(list.substr(start, comma - start));
        start = comma + 1;
        if (item.empty())
            continue;
        // Must come before the range test: "-1" read as an ordinary item would fail the check for
        // 1 or more and be dropped, and the row -1 could no longer be asked for.
        if (item[0] == L'-') {
            indexes.push_back(ReadInteger(item));
            continue;
        }
        size_t end = 0;
        const long long first = ReadLeadingInteger(item, &end);
        if (end < item.size() && item[end] == L'-') {
            // The end is capped at 65536, which is stored as 65535. A missing end, as in "3-",
            // reads as 0 and so adds nothing, as does an end below the start.
            const long long last = std::min<long long>(ReadLeadingInteger(item.substr(end + 1)), kHighestIndex + 1);
            if (first >= 1)
                for (long long n = first; n <= last; ++n)
                    indexes.push_back(static_cast<int>(n - 1));
        } else if (first >= 1) {
            indexes.push_back(static_cast<int>(first - 1));
        }
    }
    return indexes;
}

// The message is built for a reader of the code; the player keeps only the flag.
bool CustomBassMusicInterface::Fail(const std::wstring&) {
    // The flag stays up until the next LoadMusicXML, while the false result lets a reader fail and
    // return in one statement. ReadSong also raises it without returning false, so that reading
    // can go on.
    mHasError = true;
    return false;
}

// Success is judged by the flag and not by ReadMusic's result, because a duplicate song raises the
// flag while reading still runs to the end. Songs and events of an earlier load are not cleared
// here.
bool CustomBassMusicInterface::LoadMusicXML() {
    mHasError = false;
    XMLParser parser;
    if (!parser.OpenFile("properties\\music.xml"))
        return Fail(parser.GetErrorText());
    ReadMusic(&parser);
    return !mHasError;
}

// Handles only the top level. ReadSong and ReadEvents consume everything up to and including the
// end of their own element, so an end seen in this loop closes Music itself.
bool CustomBassMusicInterface::ReadMusic(XMLParser* parser) {
    XMLElement element;
    bool inMusic = false;
    while (parser->NextElement(&element)) {
        switch (element.mType) {
            case XMLElement::ITEM_START:
                if (!inMusic && element.mValue == L"Music") {
                    inMusic = true;
                } else if (inMusic && element.mValue == L"Song") {
                    if (!ReadSong(parser, element))
                        return false;
                } else if (inMusic && element.mValue == L"DefaultEvents") {
                    if (!ReadEvents(parser, &mDefaultEvents))
                        return false;
                } else {
                    return Fail(L"Invalid Section '" + element.mValue + L"'");
                }
                break;
            case XMLElement::ITEM_END:
                inMusic = false;
                break;
            case XMLElement::ITEM_TEXT:
                return Fail(L"Element Not Expected '" + element.mValue + L"'");
            default:
                break;
        }
    }
    if (parser->HasFailed())
        return Fail(parser->GetErrorText());
    // Running out of elements is an error only while Music is still open.
    return !inMusic || Fail(L"Unexpected End of File");
}

// Serves both DefaultEvents and Song, whose start has already been taken by the caller. Success
// means that the enclosing end has been consumed too; a file that stops before it is an error.
bool CustomBassMusicInterface::ReadEvents(XMLParser* parser, std::multimap<std::wstring, SongEventInfo>* events) {
    XMLElement element;
    while (parser->NextElement(&element)) {
        switch (element.mType) {
            case XMLElement::ITEM_START: {
                if (element.mValue != L"Event")
                    return Fail(L"Invalid Section '" + element.mValue + L"'");
                SongEventInfo event;
                if (!ReadEvent(parser, element, &event))
                    return false;
                // The key is copied before the event is moved, since a pair builds its first
                // member before its second. Events that share a name are all kept, in file order.
                events->emplace(event.mName, std::move(event));
                break;
            }
            case XMLElement::ITEM_END:
                return true;
            case XMLElement::ITEM_TEXT:
                return Fail(L"Element Not Expected '" + element.mValue + L"'");
            default:
                break;
        }
    }
    return Fail(parser->HasFailed() ? parser->GetErrorText() : L"Unexpected End of File");
}

// Volume, tempo and offset stay as text here, because they may be curves that are only resolved
// when the event is applied. After the attributes it reads on to the end of the Event, and a child
// element or text inside it is an error.
bool CustomBassMusicInterface::ReadEvent(XMLParser* parser, const XMLElement& start, SongEventInfo* event) {
    const std::wstring* name = FindAttribute(start, L"Name");
    if (!name)
        return Fail(L"'Name' not specified on Event");
    event->mName = StringToUpper(*name);
    if (const std::wstring* value = FindAttribute(start, L"Volume"))
        event->mVolume = NarrowString(*value);
    if (const std::wstring* value = FindAttribute(start, L"Tempo"))
        event->mTempo = NarrowString(*value);
    if (const std::wstring* value = FindAttribute(start, L"Offset"))
        event->mOffset = NarrowString(*value);
    // Only the presence of the attribute counts, so MultVolume="0" switches it on as well.
    event->mMultVolume = FindAttribute(start, L"MultVolume") != nullptr;
    if (const std::wstring* value = FindAttribute(start, L"Tracks"))
        event->mTracks = ParseIndexList(*value);
    if (const std::wstring* value = FindAttribute(start, L"RowSync"))
        event->mRowSync = ParseIndexList(*value);

    XMLElement element;
    while (parser->NextElement(&element)) {
        switch (element.mType) {
            case XMLElement::ITEM_START:
                return Fail(L"Invalid Section '" + element.mValue + L"'");
            case XMLElement::ITEM_END:
                return true;
            case XMLElement::ITEM_TEXT:
                return Fail(L"Element Not Expected '" + element.mValue + L"'");
            default:
                break;
        }
    }
    return Fail(parser->HasFailed() ? parser->GetErrorText() : L"Unexpected End of File");
}

// The order matters: the music has to be loaded before its tempo and track volumes can be asked
// for, and the events come last because they are the element's children, still waiting in the
// parser.
bool CustomBassMusicInterface::ReadSong(XMLParser* parser, const XMLElement& start) {
    const std::wstring* name = FindAttribute(start, L"Name");
    if (!name)
        return Fail(L"'Name' not specified on Song");
    auto song = std::make_unique<SongInfo>();
    // As with MultVolume, presence alone decides: NoLoop="0" still stops the looping.
    song->mLoop = FindAttribute(start, L"NoLoop") == nullptr;
    song->mSfx = FindAttribute(start, L"Sfx") != nullptr;
    if (const std::wstring* value = FindAttribute(start, L"Offset"))
        song->mOffset = ReadInteger(*value);
    const std::wstring* file = FindAttribute(start, L"File");
    if (!file)
        return Fail(L"'File' not specified on Song");
    if (const std::wstring* value = FindAttribute(start, L"Volume")) {
        double volume = 0.0;
        // Text that is not a number leaves the song at its default volume of 1.
        if (StringToDouble(*value, &volume))
            song->mVolume = static_cast<float>(volume);
    }

    // Songs that name the same file, in whatever case, share one loaded music and one id.
    const std::wstring key = StringToUpper(*file);
    auto known = mMusicIds.find(key);
    int id;
    if (known != mMusicIds.end()) {
        id = known->second;
    } else {
        // Takes the next id by counting, which relies on the ids in mMusicMap running from 0
        // without gaps.
        id = static_cast<int>(mMusicMap.size());
        if (!LoadMusic(id, NarrowString(*file)))
            return Fail(L"Unable to load music: " + *file);
        mMusicIds[key] = id;
        // Set once per loaded file, since a song that shares the file takes the branch above; a
        // second sync would report each row twice. The all-ones parameter asks for every order and
        // row, and mix time makes the callback run while the data is mixed, not when it is heard.
        // It receives this object, which must outlive the sync.
        mBass->ChannelSetSync(mMusicMap[id].mMusicHandle, Bass::kSyncMusicPosition | Bass::kSyncMixTime,
                              0xFFFFFFFFu, &CustomBassMusicInterface::OnMusicRow, this);
    }
    song->mMusicId = id;
    const uint32_t music = mMusicMap[id].mMusicHandle;

    // The Tempo attribute wins over the module's own tempo. If neither is there, as for a stream,
    // the tempo stays 0.
    float level = 0.0f;
    if (const std::wstring* value = FindAttribute(start, L"Tempo"))
        song->mTempo = ReadInteger(*value);
    else if (mBass->ChannelGetAttribute(music, Bass::kAttribMusicBpm, &level))
        song->mTempo = static_cast<int>(level);
    // The number of channels is not asked for: the loop runs until the library refuses a channel,
    // so a module with 4 channels ends at track 4 with four entries, and a stream ends at once
    // with none.
    for (uint32_t track = 0;; ++track) {
        if (!mBass->ChannelGetAttribute(music, Bass::kAttribMusicChannelVolume + track, &level) || level < 0.0f)
            break;
        song->mTracks.emplace_back();
        song->mTracks.back().mVolume = static_cast<float>(RoundToHundredths(level));
    }

    // The first song of a name is kept. The second one's events are still read, to bring the
    // parser past its end so that later songs load. Song names are compared exactly, unlike event
    // and file names.
    const bool duplicate = mSongs.count(*name) != 0;
    if (duplicate)
        Fail(L"Song with name " + *name + L" already specified!");

    if (!ReadEvents(parser, &song->mEvents))
        return false;
    if (!duplicate)
        mSongs[*name] = std::move(song);
    return true;
}

} // namespace Gliv
