/*
 * Keeps one animated number: a place within an in-range and the rule that turns it into an output.
 * A caller sets a curve, easing or constant and picks a mode, then either steps the value with
 * IncInValue or lets an update counter or a driver move it, and reads GetOutValue. Those getters
 * are not const because reading stores the last output and may parse changed curve text.
 */
#pragma once

#include <string>

namespace Gliv {

// A value that runs along a curve as its in-value advances; the curve is an easing
// or a curve string whose sampled table is cached for the life of the program.
class CurvedVal {
public:
    enum Mode { MODE_CLAMP = 0, MODE_WRAP = 1, MODE_PING_PONG = 2 };
    // GetOutValue tests for the easings by range, so they must stay in one run that ends with
    // TYPE_EASE_OUT_IN.
    enum Type {
        TYPE_UNSET = 0,
        TYPE_LINEAR = 1,
        TYPE_EASE_IN = 2,
        TYPE_EASE_OUT = 3,
        TYPE_EASE_IN_OUT = 4,
        TYPE_EASE_OUT_IN = 5,
        TYPE_CURVE_DATA = 6,
    };

    struct DataPoint {
        float mX;
        float mY;
        float mAngle; // degrees
    };
    struct CurveCacheRecord; // foundation/CurveCacheRecord.h

    static constexpr int TABLE_SIZE = 8192;

    CurvedVal();
    explicit CurvedVal(const std::string& curve, CurvedVal* driver = nullptr);
    explicit CurvedVal(const char** curveRef, CurvedVal* driver = nullptr);

    // The application installs its update counter here; values built afterwards follow it.
    static void SetUpdateCounter(int* counter);

    void SetCurve(const std::string& curve, CurvedVal* driver = nullptr);
    void SetCurveScaled(const std::string& curve, CurvedVal* driver = nullptr);
    void SetCurveMatched(const std::string& curve, CurvedVal* matchSource = nullptr, double stepFraction = 0.01,
                         bool stopAtFirstMinimum = false);
    void SetCurveRef(const char** curveRef, CurvedVal* driver = nullptr);
    void SetCurveRefScaled(const char** curveRef, CurvedVal* driver = nullptr);
    void SetCurveRefMatched(const char** curveRef, double stepFraction = 0.01, bool stopAtFirstMinimum = false);
    void SetConstant(double value);
    void SetMode(int mode) { mMode = mode; }
    void SetCurveType(int type) { mType = type; }
    void SetOutRange(double min, double max);
    void SetInRange(double min, double max);
    bool IsInitialized() const { return mType != TYPE_UNSET; }

    double GetInValue();
    double GetOutValue();
    double GetOutValue(double inValue);
    double GetOutValueDelta();
    bool IsRunning();
    bool HasReachedEnd();
    bool CrossedInValue(double inValue);
    bool CrossedUpdatesBeforeEnd(int updates);
    int GetLengthInUpdates() const;
    double GetInValueAtUpdate(int update) const;
    double FindInValueForOut(double target, double stepFraction, double fromFraction = 0.0, double toFraction = 1.0,
                             bool stopAtFirstMinimum = false);

    bool IncInValue();
    bool IncInValue(double amount);
    bool SetInValue(double inValue, bool shiftTime = false);
    bool ClampInValue();
    void ClearEndFlag() { mEnded = false; }

    void ParseCurve(const std::string& curve);
    void CheckCurveRef();

    int mMode = MODE_CLAMP;
    int mType = TYPE_UNSET;
    double mIncrement = 0.0;
    double mOutMin = 0.0;
    double mOutMax = 1.0;
    const char** mCurveTextRef = nullptr;
    const char* mCurveTextSeen = nullptr;
    // The counter reading at which a time-based curve stands at mInMin.
    int mStartUpdateCount = 0;
    int* mUpdateCountSource = nullptr;
    // Not owned: it must outlive this value or be replaced first. While set, it overrides both the
    // update count and mInValue.
    CurvedVal* mDriver = nullptr;
    // Points into the shared cache, so copies of a value use the same record.
    CurveCacheRecord* mCacheRecord = nullptr;
    double mLastOutValue = 0.0;
    double mOutValueBeforeStep = 0.0;
    double mInMin = 0.0;
    double mInMax = 1.0;
    bool mUnclamped = false;
    // When set, ApplyEndRule returns false for the first step past the end and true for those
    // after it.
    bool mReportEndOnce = false;
    // Read by the values that this one drives, not by this one.
    bool mDriveByOutput = false;
    bool mEnded = false;
    bool mHermite = false;
    bool mTimeBased = false;
    // Where the last step began; CrossedInValue tests the span from here to mInValue.
    double mPrevInValue = 0.0;
    double mInValue = 0.0;

private:
    bool ApplyEndRule();
    void WrapInValue();
    bool SearchInValue(double target, double stepFraction, double from, double to, bool stopAtFirstMinimum,
                       double* found);
    double EvaluateCurveData(double inValue);
    void BeginCurveRef(const char** curveRef, CurvedVal* driver);
};

} // namespace Gliv
