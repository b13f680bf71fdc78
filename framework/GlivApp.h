#pragma once

// The application class between the framework's base and the game's: the
// maker's names, the build number and date, the partner properties file and
// the "-version" answer.

#include "framework/GlivAppBase.h"

#include <cstdint>
#include <map>
#include <string>

namespace Gliv {

class GlivApp : public GlivAppBase {
public:
    GlivApp();
    ~GlivApp() override;

    void WriteToRegistry() override;
    std::string GetDiagnosticsText() override;
    // "-version" shows the product and build and ends the process with 0.
    bool HandleCmdLineParam(const std::string& param, const std::string& value) override;
    void LoadPartnerProperties() override;

    virtual void StampVerCheckQueryTime();
    // Adds "buildnum" and "builddate"; keys already present keep their values.
    virtual void GetSEHWebParams(std::map<std::string, std::string>* params);

    // Seconds since 1970.
    int32_t mLastVerCheckQueryTime = 0;
    bool mVerifyPartnerFile = true;
    int mBuildNum = 0;
    std::string mBuildDate;
};

// The build number and date of a text block laid out as the build stamps it:
// the number in the first 8 characters, the date from the 9th on. A number of
// 0 gives no date.
void ParseBuildBlock(const char* block, int* buildNum, std::string* buildDate);

extern GlivApp* gGlivApp;

} // namespace Gliv
