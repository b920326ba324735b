#pragma once
#include "CountingElement.h"
#include <functional>
#include <string>
#include <vector>

// A counting element that writes every run-time call it gets into a shared log ("click 2",
// "up 2", "dbl 2", "menu 2", with its tag) and may be given something to do in the call: answer
// a click, delete itself, empty or replace the screen.
class ProbeElement : public CountingElement {
public:
    using Log = std::vector<std::string>;
    // What the element does inside a call; its result is the click's answer.
    using Act = std::function<int(ProbeElement&)>;

    ProbeElement(int tag, const CRect& rect, Log& log) : CountingElement(tag, rect), log_(log) {}

    int OnClick(int x, int y, int trigger) override
    {
        Note("click", x, y, trigger == KLIK_PODWOJNY ? " dbl" : "");
        return Run(onClick, clickAnswer);
    }
    void OnMouseUp(int keyFlags, int x, int y) override
    {
        Note("up", x, y, keyFlags ? " keys" : "");
        Run(onMouseUp, 0);
    }
    void OnDblClick(int x, int y) override
    {
        Note("dbl", x, y, "");
        Run(onDblClick, 0);
    }
    void ContextMenu(int x, int y) override
    {
        Note("menu", x, y, "");
        Run(onMenu, 0);
    }

    int clickAnswer = 0;
    Act onClick;
    Act onMouseUp;
    Act onDblClick;
    Act onMenu;
    // The click's point goes into the log too.
    bool logPoint = false;

private:
    Log& log_;

    void Note(const char* what, int x, int y, const char* extra)
    {
        std::string line = std::string(what) + " " + std::to_string(Tag()) + extra;
        if (logPoint)
            line += " at " + std::to_string(x) + "," + std::to_string(y);
        log_.push_back(line);
    }
    // The act runs from a copy: it may destroy this element, and with it the member it came from.
    // Nothing of the element is touched after it.
    int Run(const Act& member, int answer)
    {
        if (!member)
            return answer;
        const Act act = member;
        return act(*this);
    }
};
