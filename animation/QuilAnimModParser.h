#pragma once

// Reads an animation modification script: pass 1 names the .qam file and adds
// remap rules, pass 2 recolours images and sets frame-command parameters.

#include "foundation/DescParser.h"

#include <string>

namespace Gliv {

class QuilAnim;

class QuilAnimModParser : public DescParser {
public:
    QuilAnimModParser();
    ~QuilAnimModParser() override;

    bool HandleCommand(ListDataElement* command) override;
    using DescParser::Error;
    // Shows the message (with the line being read) and answers false.
    virtual bool Error(const std::string& message);

    int mPass = 1;
    QuilAnim* mQuilAnim = nullptr;
    std::string mErrorPrefix;

private:
    bool TextParam(DataElement* element, std::string* text);
    bool HandleImageCommand(ListDataElement* command, bool hueShift);
    bool HandleSetParam(ListDataElement* command);
};

} // namespace Gliv
