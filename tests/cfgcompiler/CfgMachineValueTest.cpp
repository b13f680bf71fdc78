// Reading a configuration value as every type, and storing every type into it.

#include "CfgTestSupport.h"

#include <climits>
#include <cmath>
#include <limits>

namespace Gliv {
namespace {

using Testing::BoolValue;
using Testing::FloatValue;
using Testing::IntValue;
using Testing::SameValue;
using Testing::StringValue;

// Kept at namespace scope so that the captureless lambda in the store table below can name it.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct ReadCase {
    CfgMachineValue value;
    bool asBool;
    int asInt;
    double asFloat;
    std::wstring asString;
};

TEST(CfgMachineValue, ReadsEveryTypeAsEveryOther) {
    // Rows pin the conversion edges. Among the strings only "true" and "1" read as true, so "26"
    // is false although its int is 26. Strings with a leading space, a plus sign or trailing
    // letters read as zero. Hex is an integer form only: "0x1A" is 26 as an int and 0.0 as a
    // float. Floats truncate towards zero, so -2.9 gives -2, while 3e9 does not fit an int and
    // gives INT_MIN.
    const ReadCase cases[] = {
        {CfgMachineValue(CfgValueNone), false, 0, 0.0, L""},
        {BoolValue(true), true, 1, 1.0, L"true"},
        {BoolValue(false), false, 0, 0.0, L"false"},
        {IntValue(-7), true, -7, -7.0, L"-7"},
        {IntValue(0), false, 0, 0.0, L"0"},
        {FloatValue(1.5), true, 1, 1.5, L"1.500000"},
        {FloatValue(-2.9), true, -2, -2.9, L"-2.900000"},
        {FloatValue(-0.0), false, 0, -0.0, FloatValue(-0.0).ToString()},
        {FloatValue(3e9), true, INT_MIN, 3e9, L"3000000000.000000"},
        {FloatValue(-2147483648.5), true, INT_MIN, -2147483648.5, L"-2147483648.500000"},
        {FloatValue(2147483647.9), true, INT_MAX, 2147483647.9, L"2147483647.900000"},
        {StringValue(L"true"), true, 0, 0.0, L"true"},
        {StringValue(L"1"), true, 1, 1.0, L"1"},
        {StringValue(L"0x1A"), false, 26, 0.0, L"0x1A"},
        {StringValue(L"26"), false, 26, 26.0, L"26"},
        {StringValue(L"TRUE"), false, 0, 0.0, L"TRUE"},
        {StringValue(L"True"), false, 0, 0.0, L"True"},
        {StringValue(L"yes"), false, 0, 0.0, L"yes"},
        {StringValue(L" true"), false, 0, 0.0, L" true"},
        {StringValue(L"12abc"), false, 0, 0.0, L"12abc"},
        {StringValue(L"+5"), false, 0, 0.0, L"+5"},
        {StringValue(L" 5"), false, 0, 0.0, L" 5"},
        {StringValue(L""), false, 0, 0.0, L""},
        {StringValue(L"1e5"), false, 0, 0.0, L"1e5"},
        {StringValue(L".5"), false, 0, 0.5, L".5"},
        {StringValue(L"5."), false, 0, 5.0, L"5."},
        {StringValue(L"-12"), false, -12, -12.0, L"-12"},
        {StringValue(L"-xff"), false, 0, 0.0, L"-xff"},
        {StringValue(L"-XFF"), false, 0, 0.0, L"-XFF"},
        {StringValue(L"-0x10"), false, 0, 0.0, L"-0x10"},
        {StringValue(L"xff"), false, 0, 0.0, L"xff"},
    };
    for (const ReadCase& c : cases) {
        // The type goes into the trace because text alone is ambiguous: the bool true and the
        // string "true" print alike. The member ToString gives wide text, which the free function
        // turns into a narrow string for the message.
        SCOPED_TRACE(ToString(c.value.ToString()) + " of type " + std::to_string(c.value.mType));
        EXPECT_EQ(c.value.ToBool(), c.asBool);
        EXPECT_EQ(c.value.ToInt(), c.asInt);
        EXPECT_DOUBLE_EQ(c.value.ToFloat(), c.asFloat);
        EXPECT_EQ(c.value.ToString(), c.asString);
    }
}

// NaN compares unequal to everything, itself included, so it cannot be a row in the table above,
// whose float check would fail.
TEST(CfgMachineValue, NaNIsTrueAndHasNoInt) {
    const CfgMachineValue nan = FloatValue(kNaN);
    EXPECT_TRUE(nan.ToBool());
    EXPECT_EQ(nan.ToInt(), INT_MIN);
    EXPECT_EQ(FloatValue(INFINITY).ToInt(), INT_MIN);
    CfgMachineValue flag = BoolValue(false);
    // Storing into a bool follows the same rule as reading one: NaN is not zero, so the flag
    // becomes true.
    flag.SetFloat(kNaN);
    EXPECT_TRUE(flag.ToBool());
}

struct StoreCase {
    CfgMachineValue before;
    // A plain function pointer is enough because the lambdas capture nothing; each changes the
    // value it is given in place.
    void (*store)(CfgMachineValue&);
    CfgMachineValue after;
};

TEST(CfgMachineValue, StoringKeepsTheTypeAndConvertsTheContent) {
    // The target's type decides the conversion. For an int, "0X1f" is 1 * 16 + 15 = 31, but "-x1f"
    // and "abc" are no numbers and store 0. A bool takes 0.5 and -3 as true, and the text "yes" as
    // false.
    const StoreCase cases[] = {
        {IntValue(9), [](CfgMachineValue& v) { v.SetString(L"abc"); }, IntValue(0)},
        {IntValue(9), [](CfgMachineValue& v) { v.SetString(L"0X1f"); }, IntValue(31)},
        {IntValue(9), [](CfgMachineValue& v) { v.SetString(L"-x1f"); }, IntValue(0)},
        {StringValue(L"x"), [](CfgMachineValue& v) { v.SetInt(5); }, StringValue(L"5")},
        {StringValue(L"x"), [](CfgMachineValue& v) { v.SetFloat(0.25); }, StringValue(L"0.250000")},
        {StringValue(L"x"), [](CfgMachineValue& v) { v.SetBool(false); }, StringValue(L"false")},
        {BoolValue(false), [](CfgMachineValue& v) { v.SetFloat(0.5); }, BoolValue(true)},
        {BoolValue(false), [](CfgMachineValue& v) { v.SetInt(-3); }, BoolValue(true)},
        {BoolValue(true), [](CfgMachineValue& v) { v.SetString(L"yes"); }, BoolValue(false)},
        {IntValue(1), [](CfgMachineValue& v) { v.SetFloat(-2.9); }, IntValue(-2)},
        {IntValue(1), [](CfgMachineValue& v) { v.SetFloat(kNaN); }, IntValue(INT_MIN)},
        {FloatValue(1.0), [](CfgMachineValue& v) { v.SetInt(7); }, FloatValue(7.0)},
        {FloatValue(1.0), [](CfgMachineValue& v) { v.SetString(L"-"); }, FloatValue(-0.0)},
        {FloatValue(1.0), [](CfgMachineValue& v) { v.SetString(L"1.5x"); }, FloatValue(0.0)},
        {FloatValue(1.0), [](CfgMachineValue& v) { v.SetBool(true); }, FloatValue(1.0)},
    };
    for (const StoreCase& c : cases) {
        // The table is const, so the store works on a copy.
        CfgMachineValue value = c.before;
        c.store(value);
        EXPECT_TRUE(SameValue(value, c.after));
    }
}

TEST(CfgMachineValue, ValueOfNoTypeIgnoresEveryStore) {
    CfgMachineValue none(CfgValueNone);
    none.SetBool(true);
    none.SetInt(5);
    none.SetFloat(2.5);
    none.SetString(L"text");
    EXPECT_EQ(none.mType, CfgValueNone);
    // The fields are read directly, because a conversion such as ToInt gives 0 for this type and
    // would not show a leftover number.
    EXPECT_EQ(none.mInt, 0);
    EXPECT_EQ(none.mFloat, 0.0);
    EXPECT_EQ(none.mString, L"");
}

TEST(CfgMachineValue, CopiesShareNothing) {
    CfgMachineValue original = StringValue(L"kept");
    CfgMachineValue copy = original;
    copy.SetString(L"changed");
    EXPECT_EQ(original.mString, L"kept");
    EXPECT_EQ(copy.mString, L"changed");
    // Assignment replaces the type along with the content, unlike the setters: SetInt(3) on this
    // string value would have left the string "3".
    copy = IntValue(3);
    EXPECT_EQ(copy.mType, CfgValueInt);
    EXPECT_EQ(original.mType, CfgValueString);
}

} // namespace
} // namespace Gliv
