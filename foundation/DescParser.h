#pragma once

#include "foundation/EncodingParser.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {

class DataElement;
class DataFile;
class ListDataElement;

// Reader of description scripts: commands of words, numbers, quoted strings, lists and
// name=value pairs. A subclass handles each command and may keep defines.
class DescParser : public EncodingParser {
public:
    enum CommandEnd {
        CMD_END_SEMICOLON = 1,  // a ';' outside quotes ends a command
        CMD_END_UNINDENTED = 2, // a line starting without whitespace starts a new command
    };

    DescParser();
    ~DescParser() override;

    // Keeps the first error only; always false, so a failing step can return it.
    virtual bool Error(const std::wstring& text);
    // Define names are case-blind. Null when there is none.
    virtual DataElement* GetDefine(const std::wstring& name);
    // The command's first item is its name; the list is deleted after the call.
    virtual bool HandleCommand(ListDataElement* command) = 0;
    virtual bool LoadDescriptor(const std::string& path);
    // The same from the bytes of the file at path, read already (null: the
    // file could not be opened).
    bool LoadDescriptorFrom(std::unique_ptr<DataFile> file, const std::string& path);

    const std::wstring& GetErrorText() const { return mErrorText; }

    bool DataToString(DataElement* source, std::wstring* out);
    bool DataToKeyAndValue(DataElement* source, std::wstring* key, DataElement** value);
    bool DataToInt(DataElement* source, int* out);
    bool DataToDouble(DataElement* source, double* out);
    bool DataToBool(DataElement* source, bool* out);
    bool DataToList(DataElement* source, ListDataElement* out);
    bool DataToWStringVector(DataElement* source, std::vector<std::wstring>* out);
    bool DataToIntVector(DataElement* source, std::vector<int>* out);
    bool DataToDoubleVector(DataElement* source, std::vector<double>* out);

    static std::wstring DataElementToString(const DataElement* element, bool enclose);
    static std::wstring Unquote(const std::wstring& token);
    static bool IsValueToken(const std::wstring& token);

protected:
    bool ParseCommand(const std::wstring& text);
    bool ParseToList(const std::wstring& text, ListDataElement* target, bool expectListEnd, size_t* pos);

    int mCommandEnd = CMD_END_SEMICOLON;
    std::wstring mErrorText;
    int mCommandLineNum = 0;
    std::wstring mCommandText;
    // Upper-cased names; the subclass that inserts owns the elements.
    std::map<std::wstring, DataElement*> mDefines;

private:
    // Reads the commands of the file open, then closes it.
    bool ReadCommands();
    bool TokenToString(const std::wstring& token, std::wstring* out);
    bool ResolveList(const ListDataElement* source, ListDataElement* out);
    bool DereferenceError(const std::wstring& token);
};

} // namespace Gliv
