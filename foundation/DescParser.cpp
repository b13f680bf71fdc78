/*
 * Reads a text file of commands, cuts it into single commands and converts their arguments.
 * ReadCommands gathers one command in mCommandText, ParseCommand has ParseToList turn it into a
 * tree of tokens and lists, and HandleCommand receives that tree. The DataTo methods then replace
 * names by entries of mDefines and convert the text. Parsed tokens keep their quotes and escapes
 * until Unquote runs, since the opening quote tells a literal from a name.
 */
#include "foundation/DescParser.h"

#include "foundation/DataElement.h"
#include "foundation/DataFile.h"
#include "foundation/StringUtils.h"

#include <memory>

namespace Gliv {

namespace {

// Carriage returns are not listed because ReadCommands drops them; newlines are, since a command
// may span lines.
bool IsSeparator(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\n' || c == L',';
}

bool IsQuote(wchar_t c)
{
    return c == L'\'' || c == L'"';
}

// A number has to begin with a sign or a digit, so ".5" is taken for a name.
bool StartsNumber(wchar_t c)
{
    return c == L'+' || c == L'-' || (c >= L'0' && c <= L'9');
}

} // namespace

DescParser::DescParser() = default;

DescParser::~DescParser() = default;

// Keeps the first message, so the original cause is not overwritten on the way out, and returns
// false so that callers can fail in one statement.
bool DescParser::Error(const std::wstring& text)
{
    if (mErrorText.empty())
        mErrorText = text;
    return false;
}

// Names are looked up in upper case, so the keys of mDefines must be upper case too.
DataElement* DescParser::GetDefine(const std::wstring& name)
{
    auto it = mDefines.find(StringToUpper(name));
    return it == mDefines.end() ? nullptr : it->second;
}

bool DescParser::LoadDescriptor(const std::string& path)
{
    mCommandLineNum = 0;
    mErrorText.clear();
    mCommandText.clear();
    if (!OpenFile(path))
        return Error(L"Unable to open file: " + StringToWString(path));
    return ReadCommands();
}

bool DescParser::LoadDescriptorFrom(std::unique_ptr<DataFile> file, const std::string& path)
{
    mCommandLineNum = 0;
    mErrorText.clear();
    mCommandText.clear();
    if (!OpenData(std::move(file)))
        return Error(L"Unable to open file: " + StringToWString(path));
    return ReadCommands();
}

// Each pass of the outer loop collects one command and runs it. mCommandEnd decides what ends a
// command: a semicolon outside quotes, an unindented line, or either. The end of the data closes
// the last one, and a command that fails stops the loop.
bool DescParser::ReadCommands()
{
    int lineCounter = 0;
    bool ok = true;
    bool endOfData = false;
    while (ok && !endOfData && !EndOfFile()) {
        bool inComment = false, atLineStart = true, inSingle = false, inDouble = false;
        bool escape = false, indented = false;
        // Puts back the backslash held in escape before adding c, and notes the line, counted from
        // 1, of the command's first character.
        auto append = [&](wchar_t c) {
            if (escape)
                mCommandText += L'\\';
            if (mCommandText.empty())
                mCommandLineNum = lineCounter + 1;
            mCommandText += c;
            escape = false;
        };
        for (;;) {
            wchar_t c = 0;
            GetCharReturnType result = GetChar(&c);
            if (result == GETCHAR_END) {
                // Nothing more will come, whatever the end test says.
                endOfData = true;
                break;
            }
            if (result == GETCHAR_INVALID)
                return Error(L"Invalid Character");
            if (result != GETCHAR_OK)
                return Error(L"Internal Error");
            if (c == L'\r')
                continue;
            if (c == L'\n')
                ++lineCounter;

            if (atLineStart) {
                if (c == L' ' || c == L'\t') {
                    indented = true;
                    continue;
                }
                if (c == L'\n')
                    continue;
                // The character belongs to the next command, so it goes back to be read again.
                // This test comes before the comment test, so an unindented '#' line ends a
                // command too.
                if ((mCommandEnd & CMD_END_UNINDENTED) && !indented && !mCommandText.empty()) {
                    PutChar(c);
                    break;
                }
                atLineStart = false;
                if (c == L'#') {
                    inComment = true;
                    continue;
                }
            }

            if (c == L'\n') {
                atLineStart = true;
                indented = false;
                if (inComment)
                    inComment = false;
                else
                    append(c);
                continue;
            }
            if (inComment)
                continue;
            if (c == L'\\') {
                // Inside quotes a backslash waits for the next character, so an escaped quote does
                // not close the string. Both characters are kept for Unquote.
                if ((inSingle || inDouble) && !escape)
                    escape = true;
                else
                    append(c);
                continue;
            }
            if (c == L'\'') {
                if (!inDouble && !escape)
                    inSingle = !inSingle;
            } else if (c == L'"') {
                if (!inSingle && !escape)
                    inDouble = !inDouble;
            } else if (c == L';' && (mCommandEnd & CMD_END_SEMICOLON) && !inSingle && !inDouble) {
                break;
            }
            append(c);
        }
        if (!mCommandText.empty()) {
            ok = ParseCommand(mCommandText);
            mCommandText.clear();
        }
    }
    mCommandText.clear();
    mCommandLineNum = 0;
    CloseFile();
    return ok;
}

// An empty command succeeds without being handled, while one that starts with a list has no name
// and fails. The tree lives in this stack frame, so a handler that keeps an element must duplicate
// it.
bool DescParser::ParseCommand(const std::wstring& text)
{
    ListDataElement command;
    size_t pos = 0;
    if (!ParseToList(text, &command, false, &pos))
        return false;
    if (command.mItems.empty())
        return true;
    if (command.mItems.front()->mIsList)
        return Error(L"Missing Command");
    return HandleCommand(&command);
}

// Parses from *pos and moves it along, so a nested call hands the rest of the text back to its
// caller. current is the token being extended, separated says that the next character starts a new
// one, and pendingName is a name waiting for its value. In a=1, b (c d) the '=' makes a pending,
// so 1 becomes its mValue; b follows as a token and (c d) as a list, three items in all.
bool DescParser::ParseToList(const std::wstring& text, ListDataElement* target, bool expectListEnd, size_t* pos)
{
    bool inSingle = false, inDouble = false, escape = false, separated = false;
    // Plain pointers to elements that the tree owns. They stay valid when mItems grows, because
    // the vector moves its unique_ptrs and not the elements.
    SingleDataElement* pendingName = nullptr;
    SingleDataElement* current = nullptr;

    auto place = [&](std::unique_ptr<DataElement> element) {
        if (pendingName) {
            pendingName->mValue = std::move(element);
            pendingName = nullptr;
        } else {
            target->mItems.push_back(std::move(element));
        }
    };
    auto startToken = [&] {
        auto token = std::make_unique<SingleDataElement>();
        current = token.get();
        place(std::move(token));
    };
    auto tokenChar = [&](wchar_t c) {
        if (separated) {
            separated = false;
            startToken();
        }
        if (!current)
            startToken();
        current->mToken += c;
    };

    while (*pos < text.size()) {
        wchar_t c = text[(*pos)++];
        if (escape) {
            if (!current)
                startToken();
            current->mToken += L'\\';
            current->mToken += c;
            escape = false;
            continue;
        }
        if (c == L'\'' || c == L'"') {
            if (c == L'\'' && !inDouble)
                inSingle = !inSingle;
            else if (c == L'"' && !inSingle)
                inDouble = !inDouble;
            tokenChar(c);
            continue;
        }
        if (c == L'\\') {
            escape = true;
            continue;
        }
        if (inSingle || inDouble) {
            tokenChar(c);
            continue;
        }
        if (c == L')') {
            if (expectListEnd)
                return true;
            return Error(L"Unexpected List End");
        }
        if (c == L'(') {
            // A list may follow '=' directly, because that sign sets separated; straight after a
            // token, as in a(b), it is an error.
            if (current && !separated)
                return Error(L"Unexpected List Start");
            auto list = std::make_unique<ListDataElement>();
            if (!ParseToList(text, list.get(), true, pos))
                return false;
            place(std::move(list));
            current = nullptr;
            separated = false;
            continue;
        }
        if (c == L'=') {
            // With no token before it current is null, and the sign acts as a plain separator.
            pendingName = current;
            separated = true;
            continue;
        }
        if (IsSeparator(c)) {
            if (current && !current->mToken.empty())
                separated = true;
            continue;
        }
        tokenChar(c);
    }
    if (inSingle)
        return Error(L"Unterminated Single Quotes");
    if (inDouble)
        return Error(L"Unterminated Double Quotes");
    if (expectListEnd)
        return Error(L"Unterminated List");
    return true;
}

// Drops the first and last characters and decodes what is between them: an escaped n or t becomes
// a newline or tab, other escaped characters stand for themselves. In 'it''s' the first inner
// quote just sets keepQuote and the second is written, which gives it's. A token without an
// opening quote comes back unchanged.
std::wstring DescParser::Unquote(const std::wstring& token)
{
    if (token.empty() || !IsQuote(token[0]))
        return token;
    if (token.size() <= 2)
        return std::wstring();
    const wchar_t quote = token[0];
    std::wstring out;
    bool keepQuote = true;
    bool escape = false;
    for (size_t i = 1; i + 1 < token.size(); ++i) {
        wchar_t c = token[i];
        if (escape) {
            out += c == L'n' ? L'\n' : c == L't' ? L'\t' : c;
            escape = false;
        } else if (c == quote) {
            // A doubled quote stands for one.
            if (keepQuote)
                out += c;
            else
                keepQuote = true;
        } else if (c == L'\\') {
            keepQuote = false;
            escape = true;
        } else {
            out += c;
            keepQuote = false;
        }
    }
    return out;
}

bool DescParser::IsValueToken(const std::wstring& token)
{
    return !token.empty() && (IsQuote(token[0]) || StartsNumber(token[0]));
}

// The token is looked up as written, quotes included, before it is unquoted. A define is followed
// one level: its text is not looked up again, and a list fails without an error text.
bool DescParser::TokenToString(const std::wstring& token, std::wstring* out)
{
    if (DataElement* define = GetDefine(token)) {
        if (define->mIsList)
            return false;
        *out = Unquote(static_cast<SingleDataElement*>(define)->mToken);
        return true;
    }
    *out = Unquote(token);
    return true;
}

bool DescParser::DataToString(DataElement* source, std::wstring* out)
{
    out->clear();
    if (!source || source->mIsList)
        return false;
    auto* single = static_cast<SingleDataElement*>(source);
    if (single->mValue)
        return false;
    return TokenToString(single->mToken, out);
}

// The key goes through the defines, but the value is handed back unresolved, as a pointer into
// source that is good for as long as source keeps it.
bool DescParser::DataToKeyAndValue(DataElement* source, std::wstring* key, DataElement** value)
{
    if (!source || source->mIsList)
        return false;
    auto* single = static_cast<SingleDataElement*>(source);
    if (!single->mValue)
        return false;
    if (!TokenToString(single->mToken, key))
        return false;
    *value = single->mValue.get();
    return true;
}

bool DescParser::DataToInt(DataElement* source, int* out)
{
    *out = 0;
    std::wstring text;
    return DataToString(source, &text) && StringToInt(text, out);
}

bool DescParser::DataToDouble(DataElement* source, double* out)
{
    *out = 0.0;
    std::wstring text;
    return DataToString(source, &text) && StringToDouble(text, out);
}

// The return value says whether the text was understood, and out says what it meant: "no" returns
// true with out false.
bool DescParser::DataToBool(DataElement* source, bool* out)
{
    *out = false;
    std::wstring text;
    if (!DataToString(source, &text))
        return false;
    text = StringToLower(text);
    if (text == L"false" || text == L"no" || text == L"0")
        return true;
    if (text == L"true" || text == L"yes" || text == L"1") {
        *out = true;
        return true;
    }
    return false;
}

bool DescParser::DereferenceError(const std::wstring& token)
{
    return Error(L"Unable to Dereference \"" + token + L"\"");
}

// Copies source with quotes removed and names replaced by deep copies of their defines, so
// changing out does not touch mDefines. A missing name stops it with out partly filled. out is
// cleared first, so it must not be source itself.
bool DescParser::ResolveList(const ListDataElement* source, ListDataElement* out)
{
    out->mItems.clear();
    for (const auto& item : source->mItems) {
        if (item->mIsList) {
            auto nested = std::make_unique<ListDataElement>();
            ListDataElement* target = nested.get();
            out->mItems.push_back(std::move(nested));
            if (!ResolveList(static_cast<const ListDataElement*>(item.get()), target))
                return false;
            continue;
        }
        const std::wstring& token = static_cast<const SingleDataElement*>(item.get())->mToken;
        if (token.empty())
            continue;
        if (IsQuote(token[0])) {
            out->mItems.push_back(std::make_unique<SingleDataElement>(Unquote(token)));
        } else if (StartsNumber(token[0])) {
            out->mItems.push_back(std::make_unique<SingleDataElement>(token));
        } else {
            DataElement* define = GetDefine(token);
            if (!define)
                return DereferenceError(token);
            out->mItems.push_back(define->Duplicate());
        }
    }
    return true;
}

bool DescParser::DataToList(DataElement* source, ListDataElement* out)
{
    if (!source)
        return false;
    if (source->mIsList)
        return ResolveList(static_cast<ListDataElement*>(source), out);
    DataElement* define = GetDefine(static_cast<SingleDataElement*>(source)->mToken);
    if (!define || !define->mIsList)
        return false;
    *out = *static_cast<ListDataElement*>(define);
    return true;
}

// Accepts flat lists: a nested one makes it fail with out empty. items points at either the local
// resolved list or the define's own, which saves a copy; the define's tokens are taken as stored.
bool DescParser::DataToWStringVector(DataElement* source, std::vector<std::wstring>* out)
{
    out->clear();
    if (!source)
        return false;
    ListDataElement resolved;
    const ListDataElement* items = &resolved;
    if (source->mIsList) {
        if (!ResolveList(static_cast<ListDataElement*>(source), &resolved))
            return false;
    } else {
        const std::wstring& token = static_cast<SingleDataElement*>(source)->mToken;
        DataElement* define = GetDefine(token);
        if (!define)
            return DereferenceError(token);
        if (!define->mIsList)
            return false;
        items = static_cast<ListDataElement*>(define);
    }
    for (const auto& item : items->mItems) {
        if (item->mIsList) {
            out->clear();
            return false;
        }
        out->push_back(static_cast<const SingleDataElement*>(item.get())->mToken);
    }
    return true;
}

// When a text does not convert, the values before it stay in out although the call fails.
bool DescParser::DataToIntVector(DataElement* source, std::vector<int>* out)
{
    out->clear();
    std::vector<std::wstring> texts;
    if (!DataToWStringVector(source, &texts))
        return false;
    for (const std::wstring& text : texts) {
        int value = 0;
        if (!StringToInt(text, &value))
            return false;
        out->push_back(value);
    }
    return true;
}

bool DescParser::DataToDoubleVector(DataElement* source, std::vector<double>* out)
{
    out->clear();
    std::vector<std::wstring> texts;
    if (!DataToWStringVector(source, &texts))
        return false;
    for (const std::wstring& text : texts) {
        double value = 0.0;
        if (!StringToDouble(text, &value))
            return false;
        out->push_back(value);
    }
    return true;
}

// enclose matters for the outermost list; nested ones get parentheses and commas in any case. A
// list of a=1, b and (c, d) becomes a=1 b (c, d) without it and (a=1, b, (c, d)) with it.
std::wstring DescParser::DataElementToString(const DataElement* element, bool enclose)
{
    if (!element)
        return std::wstring();
    if (!element->mIsList) {
        auto* single = static_cast<const SingleDataElement*>(element);
        if (!single->mValue)
            return single->mToken;
        return single->mToken + L"=" + DataElementToString(single->mValue.get(), true);
    }
    const auto& items = static_cast<const ListDataElement*>(element)->mItems;
    std::wstring out = enclose ? L"(" : L"";
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += enclose ? L", " : L" ";
        out += DataElementToString(items[i].get(), true);
    }
    if (enclose)
        out += L")";
    return out;
}

} // namespace Gliv
