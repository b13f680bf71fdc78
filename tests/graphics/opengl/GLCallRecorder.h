/*
 * Fills gGL with functions that append each call to a list as text and answer with zero, null or a
 * made-up value, so code that calls through the table runs without a driver. The constructor
 * installs them and the destructor puts the default table back, so the recorder must outlive the
 * code under test. Tests build expected text with GLCall, which the recorder uses too, and compare
 * it with what Take returns.
 */
#pragma once

// Replaces the GL call table with one that records every call as text, so the
// device and its state manager can be checked without a context.

#include "graphics/opengl/GLCalls.h"

#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

namespace Gliv::GLTesting {

// Overload resolution prefers this to the template for const char*, so strings are written out in
// quotes; the template would reduce them to ptr.
inline std::string FormatGLArg(const char* value)
{
    return value ? std::string("\"") + value + "\"" : "null";
}

template <typename T>
std::string FormatGLArg(T value)
{
    if constexpr (std::is_pointer_v<T>) {
        // Addresses differ from run to run, so only null or not null is written.
        return value ? "ptr" : "null";
    } else if constexpr (std::is_floating_point_v<T>) {
        char text[32];
        std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
        return text;
    } else {
        // One integer type for all, so GL_LINE_STRIP gives the same text whether it arrives as int
        // or unsigned.
        return std::to_string(static_cast<long long>(value));
    }
}

// "Name(arg, arg)": the form the recorder writes and tests expect.
template <typename... Args>
std::string GLCall(const char* name, Args... args)
{
    std::string text = std::string(name) + "(";
    bool first = true;
    ((text += (first ? "" : ", ") + FormatGLArg(args), first = false), ...);
    return text + ")";
}

class GLCallRecorder {
public:
    GLCallRecorder()
    {
        // The lambdas below capture nothing and find the recorder through Instance(), so only one
        // recorder can be in use at a time.
        Instance() = this;
#define GLIV_GL_CALL_RECORD(ret, name, params, args) \
    gGL.name = [] params -> ret { return Record<ret>{#name} args; };
        // Each listed entry first gets a recorder that returns zero or null. The assignments that
        // follow must stay after this, as they replace entries whose callers read a result or an
        // output parameter.
        GLIV_GL_CALLS(GLIV_GL_CALL_RECORD)
#undef GLIV_GL_CALL_RECORD
        gGL.GenTextures = [](int n, unsigned* names) { NextNames("GenTextures", n, names); };
        gGL.GenFramebuffersEXT = [](int n, unsigned* names) { NextNames("GenFramebuffersEXT", n, names); };
        gGL.GenRenderbuffersEXT = [](int n, unsigned* names) { NextNames("GenRenderbuffersEXT", n, names); };
        gGL.GetIntegerv = [](unsigned pname, int* data) {
            Instance()->mCalls.push_back(GLCall("GetIntegerv", pname, data));
            *data = 0;
        };
        gGL.CheckFramebufferStatusEXT = [](unsigned target) -> unsigned {
            Instance()->mCalls.push_back(GLCall("CheckFramebufferStatusEXT", target));
            return 0x8CD5;
        };
        gGL.GetString = [](unsigned name) -> const unsigned char* {
            Instance()->mCalls.push_back(GLCall("GetString", name));
            const std::string* text = Instance()->FindString(name);
            // The pointer leads into mStrings, so it can be relied on only until the next
            // SetString.
            return text ? reinterpret_cast<const unsigned char*>(text->c_str()) : nullptr;
        };
    }
    ~GLCallRecorder()
    {
        gGL = GetDefaultGLCalls();
        Instance() = nullptr;
    }
    GLCallRecorder(const GLCallRecorder&) = delete;
    GLCallRecorder& operator=(const GLCallRecorder&) = delete;

    // What GetString answers for name from now on.
    void SetString(unsigned name, const std::string& text)
    {
        for (auto& entry : mStrings) {
            if (entry.first == name) {
                entry.second = text;
                return;
            }
        }
        mStrings.push_back({name, text});
    }
    // The calls since the last Take, which are forgotten.
    std::vector<std::string> Take()
    {
        std::vector<std::string> calls;
        calls.swap(mCalls);
        return calls;
    }

    std::vector<std::string> mCalls;

private:
    template <typename Ret>
    struct Record {
        const char* mName;
        template <typename... Args>
        Ret operator()(Args... args) const
        {
            Instance()->mCalls.push_back(GLCall(mName, args...));
            if constexpr (!std::is_void_v<Ret>)
                return Ret{};
        }
    };

    static GLCallRecorder*& Instance()
    {
        static GLCallRecorder* instance = nullptr;
        return instance;
    }
    // Names run from 1 in one sequence shared by textures, framebuffers and renderbuffers: two
    // textures get 1 and 2, and a framebuffer after them gets 3.
    static void NextNames(const char* call, int n, unsigned* names)
    {
        Instance()->mCalls.push_back(GLCall(call, n, names));
        for (int i = 0; i < n; ++i)
            names[i] = ++Instance()->mLastName;
    }
    const std::string* FindString(unsigned name) const
    {
        for (const auto& entry : mStrings) {
            if (entry.first == name)
                return &entry.second;
        }
        return nullptr;
    }

    unsigned mLastName = 0;
    std::vector<std::pair<unsigned, std::string>> mStrings;
};

} // namespace Gliv::GLTesting
