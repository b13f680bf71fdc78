#pragma once

// The interfaces through which widgets report to their owner. Every report
// carries the id the owner gave the widget, so one owner can tell many widgets
// apart. Each operation has a neutral default; an owner overrides what it needs.
// Nothing is ever deleted through a listener pointer.

#include "widgets/KeyCode.h"

#include <string>

namespace Gliv {

class ButtonListener {
public:
    virtual void ButtonPress(int /*id*/) {}
    // Every press, whatever its click count, funnels into the one-argument form.
    virtual void ButtonPress(int id, int /*clickCount*/) { ButtonPress(id); }
    // Released over the button while the application has the focus: the click.
    virtual void ButtonDepress(int /*id*/) {}
    // Once per update frame while held with the mouse over it.
    virtual void ButtonDownTick(int /*id*/) {}
    virtual void ButtonMouseEnter(int /*id*/) {}
    virtual void ButtonMouseLeave(int /*id*/) {}
    // In the button's coordinates.
    virtual void ButtonMouseMove(int /*id*/, int /*x*/, int /*y*/) {}

protected:
    ~ButtonListener() = default;
};

class CheckboxListener {
public:
    virtual void CheckboxChecked(int /*id*/, bool /*checked*/) {}

protected:
    ~CheckboxListener() = default;
};

class DialogListener {
public:
    virtual void DialogButtonPress(int /*dialogId*/, int /*buttonId*/) {}
    virtual void DialogButtonDepress(int /*dialogId*/, int /*buttonId*/) {}

protected:
    ~DialogListener() = default;
};

class EditListener {
public:
    virtual void EditWidgetText(int /*id*/, const std::wstring& /*text*/) {}
    virtual bool AllowKey(int /*id*/, KeyCode /*key*/) { return true; }
    virtual bool AllowChar(int /*id*/, wchar_t /*ch*/) { return true; }
    virtual bool AllowText(int /*id*/, const std::wstring& /*text*/) { return true; }

protected:
    ~EditListener() = default;
};

class ListListener {
public:
    virtual void ListClicked(int /*id*/, int /*row*/, int /*clickCount*/) {}
    virtual void ListClosed(int /*id*/) {}
    virtual void ListHiliteChanged(int /*id*/, int /*oldRow*/, int /*newRow*/) {}

protected:
    ~ListListener() = default;
};

class ScrollListener {
public:
    virtual void ScrollPosition(int /*id*/, double /*position*/) {}

protected:
    ~ScrollListener() = default;
};

class SliderListener {
public:
    virtual void SliderVal(int /*id*/, double /*value*/) {}
    virtual void SliderReleased(int /*id*/, double /*value*/) {}

protected:
    ~SliderListener() = default;
};

} // namespace Gliv
