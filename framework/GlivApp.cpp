/*
 * Adds build identity, partner settings and a version-check time to the application base class.
 * The constructor publishes the instance in gGlivApp and parses the build block once; the
 * diagnostics text, the version box and the web parameters then report those values.
 */
#include "framework/GlivApp.h"

#include "foundation/StrFormat.h"
#include "foundation/StringUtils.h"

#include <cstring>
#include <ctime>

namespace Gliv {

GlivApp* gGlivApp = nullptr;

namespace {

// The build stamper finds this block by its marker and writes the build
// number and date over it; volatile keeps the compiler from folding the
// digits into the code.
constexpr size_t kBuildBlockSize = 80;
volatile const char kBuildBlock[kBuildBlockSize] =
    "00000000GLIV-BUILD-STAMP:the-build-number-and-date-go-here";

} // namespace

// Reads up to eight leading digits as the number and takes the rest as the date: "00001234Jan 5"
// gives 1234 and "Jan 5". A number of 0 leaves the date empty, so the marker text of an unstamped
// block is not reported as a date.
void ParseBuildBlock(const char* block, int* buildNum, std::string* buildDate) {
    constexpr size_t kNumberDigits = 8;
    const size_t length = strnlen(block, kBuildBlockSize);
    int number = 0;
    for (size_t i = 0; i < kNumberDigits && i < length && block[i] >= '0' && block[i] <= '9'; ++i)
        number = number * 10 + (block[i] - '0');
    *buildNum = number;
    buildDate->clear();
    if (number != 0 && length > kNumberDigits)
        buildDate->assign(block + kNumberDigits, length - kNumberDigits);
}

GlivApp::GlivApp() {
    gGlivApp = this;
    mVendorName = "Vorpex";
    mVendorFullName = "Vorpex Games";
    char block[kBuildBlockSize];
    // Copied byte by byte, because the volatile block cannot be passed as a plain const char
    // pointer.
    for (size_t i = 0; i < kBuildBlockSize; ++i)
        block[i] = kBuildBlock[i];
    block[kBuildBlockSize - 1] = '\0';
    ParseBuildBlock(block, &mBuildNum, &mBuildDate);
}

GlivApp::~GlivApp() {
    // A later instance may have taken over the pointer, which must then stay.
    if (gGlivApp == this)
        gGlivApp = nullptr;
}

void GlivApp::WriteToRegistry() {
    RegistryWriteInteger("LastVerCheckQueryTime", mLastVerCheckQueryTime);
    // Last, as it writes the batch out.
    GlivAppBase::WriteToRegistry();
}

std::string GlivApp::GetDiagnosticsText() {
    return GlivAppBase::GetDiagnosticsText() + "Build Num: " + StrFormat("%d", mBuildNum) + "\r\n" +
           "Build Date: " + mBuildDate + "\r\n";
}

bool GlivApp::HandleCmdLineParam(const std::string& param, const std::string& value) {
    if (param == "-version") {
        const std::string text = "Product: " + mProductName + "\r\n" + "Version: " + mVersionText + "\r\n" +
                                 "Build Num: " + StrFormat("%d", mBuildNum) + "\r\n" + "Build Date: " + mBuildDate;
        MsgBox(text, "Version Info", 0);
        DoExit(0);
    }
    // Returns false without asking the base class.
    if (param == "-betasite")
        return false;
    return GlivAppBase::HandleCmdLineParam(param, value);
}

void GlivApp::LoadPartnerProperties() {
    // Loaded first, since the lookups below read from it. Current values serve as their defaults,
    // so a missing entry changes nothing.
    LoadProperties("properties\\partner.xml", false, mVerifyPartnerFile);
    mProductName = ToString(GetString("ProdName", ToWString(mProductName)));
    if (!mFullscreenForced)
        mWantWindowed = GetBoolean("DefaultWindowed", mWantWindowed);
    const std::wstring title = GetString("Title", std::wstring());
    // A title "Foo" with version "1.2" becomes "Foo 1.2".
    if (!title.empty())
        mTitle = title + L" " + ToWString(mVersionText);
}

void GlivApp::StampVerCheckQueryTime() {
    mLastVerCheckQueryTime = static_cast<int32_t>(std::time(nullptr));
}

void GlivApp::GetSEHWebParams(std::map<std::string, std::string>* params) {
    // emplace keeps an entry that already exists under the same key.
    params->emplace("buildnum", StrFormat("%d", mBuildNum));
    params->emplace("builddate", mBuildDate);
}

} // namespace Gliv
