/*
 * Converts a tagged configuration value between bool, int, float and text. The type tag picks the
 * field in use: bool and int share mInt, a float uses mFloat and text uses mString. Getters
 * convert from the stored type to the one asked for; setters convert the incoming value to the
 * stored type and leave the tag alone. Both directions go through the same helpers, so they agree
 * on edge cases. Type none reads as false, zero or empty text.
 */
#include "foundation/CfgMachineValue.h"

#include "foundation/StrFormat.h"
#include "foundation/StringUtils.h"

#include <climits>
#include <cmath>

namespace Gliv {

namespace {

// The match is exact and case-sensitive: "True", "2" and empty text all count as false.
bool IsTrueText(const std::wstring& text) {
    return text == L"1" || text == L"true";
}

// Only a value that compares equal to zero is false, so NaN counts as true.
bool FloatIsTrue(double value) {
    return !(value == 0.0);
}

// A sign goes only before decimal digits: the general reading also takes "-x1f"
// as hexadecimal, which the machine's texts do not.
int TextToInt(const std::wstring& text) {
    if (text.size() >= 2 && text[0] == L'-' && (text[1] == L'x' || text[1] == L'X'))
        return 0;
    int value = 0;
    // Text that StringToInt rejects reads as 0, whatever may have been left in value.
    if (!StringToInt(text, &value))
        return 0;
    return value;
}

double TextToFloat(const std::wstring& text) {
    double value = 0.0;
    if (!StringToDouble(text, &value))
        return 0.0;
    return value;
}

} // namespace

int CfgFloatToInt(double value) {
    const double truncated = std::trunc(value);
    // The range test is negated because NaN fails both comparisons and so lands here too; casting
    // NaN or an out-of-range double to int is undefined. Truncating first lets 2147483647.9
    // through as 2147483647, while 2147483648.0 gives INT_MIN.
    if (!(truncated >= -2147483648.0 && truncated <= 2147483647.0))
        return INT_MIN;
    return static_cast<int>(truncated);
}

bool CfgMachineValue::ToBool() const {
    switch (mType) {
    case CfgValueBool:
    case CfgValueInt:
        return mInt != 0;
    case CfgValueFloat:
        return FloatIsTrue(mFloat);
    case CfgValueString:
        return IsTrueText(mString);
    default:
        return false;
    }
}

int CfgMachineValue::ToInt() const {
    switch (mType) {
    case CfgValueBool:
        // mInt is public and may hold something other than 0 or 1, so a bool is normalised on
        // reading.
        return mInt != 0 ? 1 : 0;
    case CfgValueInt:
        return mInt;
    case CfgValueFloat:
        return CfgFloatToInt(mFloat);
    case CfgValueString:
        return TextToInt(mString);
    default:
        return 0;
    }
}

double CfgMachineValue::ToFloat() const {
    switch (mType) {
    case CfgValueBool:
        return mInt != 0 ? 1.0 : 0.0;
    case CfgValueInt:
        return mInt;
    case CfgValueFloat:
        return mFloat;
    case CfgValueString:
        return TextToFloat(mString);
    default:
        return 0.0;
    }
}

std::wstring CfgMachineValue::ToString() const {
    switch (mType) {
    case CfgValueBool:
        return mInt != 0 ? L"true" : L"false";
    case CfgValueInt:
        return WStrFormat(L"%d", mInt);
    case CfgValueFloat:
        // SetFloat uses the same format, so a float gives the same text whether read here or
        // stored into a string value.
        return WStrFormat(L"%f", mFloat);
    case CfgValueString:
        return mString;
    default:
        return std::wstring();
    }
}

void CfgMachineValue::SetBool(bool value) {
    switch (mType) {
    case CfgValueBool:
    case CfgValueInt:
        mInt = value ? 1 : 0;
        break;
    case CfgValueFloat:
        mFloat = value ? 1.0 : 0.0;
        break;
    case CfgValueString:
        mString = value ? L"true" : L"false";
        break;
    default:
        break;
    }
}

void CfgMachineValue::SetInt(int value) {
    switch (mType) {
    case CfgValueBool:
        mInt = value != 0 ? 1 : 0;
        break;
    case CfgValueInt:
        mInt = value;
        break;
    case CfgValueFloat:
        mFloat = value;
        break;
    case CfgValueString:
        mString = WStrFormat(L"%d", value);
        break;
    default:
        break;
    }
}

void CfgMachineValue::SetFloat(double value) {
    switch (mType) {
    case CfgValueBool:
        mInt = FloatIsTrue(value) ? 1 : 0;
        break;
    case CfgValueInt:
        mInt = CfgFloatToInt(value);
        break;
    case CfgValueFloat:
        mFloat = value;
        break;
    case CfgValueString:
        mString = WStrFormat(L"%f", value);
        break;
    default:
        break;
    }
}

void CfgMachineValue::SetString(const std::wstring& value) {
    switch (mType) {
    case CfgValueBool:
        // Text goes by IsTrueText, not by its number: storing "5" gives false, though SetInt(5)
        // gives true.
        mInt = IsTrueText(value) ? 1 : 0;
        break;
    case CfgValueInt:
        mInt = TextToInt(value);
        break;
    case CfgValueFloat:
        mFloat = TextToFloat(value);
        break;
    case CfgValueString:
        mString = value;
        break;
    default:
        break;
    }
}

} // namespace Gliv
