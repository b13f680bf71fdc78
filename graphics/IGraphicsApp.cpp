/*
 * Provides the global application pointer and the fallbacks for an application with no file layer
 * or shared images of its own; file bytes are collected locally and reach the buffer after the
 * read succeeds.
 */
#include "graphics/IGraphicsApp.h"

#include "foundation/Buffer.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace Gliv {

IGraphicsApp* gGraphicsApp = nullptr;

bool IGraphicsApp::ReadBufferFromFile(const std::string& fileName, Buffer* buffer)
{
    std::ifstream file(fileName, std::ios::binary);
    if (!file)
        return false;
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Reaching the end of the file does not set bad().
    if (file.bad())
        return false;
    buffer->SetData(bytes);
    return true;
}

SharedImageRef IGraphicsApp::GetSharedImage(const std::string&, const std::string&, bool*, bool)
{
    return SharedImageRef();
}

} // namespace Gliv
