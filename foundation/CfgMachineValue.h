#pragma once

// The one value type of the configuration machine: nothing, a bool, an int, a
// float or a wide string, with fixed rules for reading it as any other type and
// for storing any type into it. It sits here, beside the other value types,
// because the application's machine slot (platform/macos/ICfgMachine.h) hands
// results out in it below the compiler.

#include <cstdint>
#include <string>

namespace Gliv {

// The order of the codes matters: a binary operation works in the larger type.
enum ECfgMachineValueType : int32_t {
    CfgValueNone = 0,
    CfgValueBool = 1,
    CfgValueInt = 2,
    CfgValueFloat = 3,
    CfgValueString = 4,
};

class CfgMachineValue {
public:
    explicit CfgMachineValue(ECfgMachineValueType type = CfgValueNone) : mType(type) {}
    CfgMachineValue(const CfgMachineValue&) = default;
    CfgMachineValue& operator=(const CfgMachineValue&) = default;

    bool ToBool() const;
    int ToInt() const;
    double ToFloat() const;
    std::wstring ToString() const;

    // Storing keeps the value's type and converts the new content into it; a
    // value of type none ignores every store.
    void SetBool(bool value);
    void SetInt(int value);
    void SetFloat(double value);
    void SetString(const std::wstring& value);

    ECfgMachineValueType mType = CfgValueNone;
    int32_t mInt = 0;
    double mFloat = 0.0;
    std::wstring mString;
};

// Truncates toward zero; NaN and anything outside 32 bits give INT32_MIN, never a
// saturated maximum.
int CfgFloatToInt(double value);

} // namespace Gliv
