#pragma once
#include "screens/ElementHost.h"
#include <ostream>
#include <vector>

class BazaDocument;
class EditedScreen;
class QWidget;

// The program around the screen elements in a test: the mode, the cycle tick, the print mapping
// (x·scale + margin), the defaults, a current screen and a project, all set by the test. Every
// repaint request is recorded (and passed on to the view, when there is one). Active while it
// lives; the host before it comes back afterwards.
class TestElementHost final : public ElementHost {
public:
    struct Request {
        CRect rect;
        bool erase = false;
        bool validate = false;   // a Validate (erase unused)
        bool operator==(const Request&) const = default;
    };
    static Request Paint(const CRect& rect, bool erase) { return {rect, erase, false}; }
    static Request Skip(const CRect& rect) { return {rect, false, true}; }

    TestElementHost() : previous_(SetActive(this)) {}
    ~TestElementHost() override { SetActive(previous_); }
    TestElementHost(const TestElementHost&) = delete;
    TestElementHost& operator=(const TestElementHost&) = delete;

    BazaDocument* project = nullptr;
    int runTime = 0;
    int tick = 0;
    double printScale = 1.0;
    int marginX = 0;
    int marginY = 0;
    ElementDefaults defaults;
    EditedScreen* screen = nullptr;
    QWidget* window = nullptr;
    int deselects = 0;
    int saves = 0;
    std::vector<Request> requests;

    BazaDocument* Project() override { return project; }
    int IsRunTime() const override { return runTime; }
    int GetTick() const override { return tick; }
    void Invalidate(CVitrel2View* view, const CRect& rect, bool erase) override
    {
        requests.push_back(Paint(rect, erase));
        ElementHost::Invalidate(view, rect, erase);
    }
    void Validate(CVitrel2View* view, const CRect& rect) override
    {
        requests.push_back(Skip(rect));
        ElementHost::Validate(view, rect);
    }
    void ScaleForPrint(int& x, int& y) const override
    {
        x = int(x * printScale) + marginX;
        y = int(y * printScale) + marginY;
    }
    double GetPrintScale() const override { return printScale; }
    ElementDefaults GetDefaults() const override { return defaults; }
    void SetDefaults(const ElementDefaults& d) override { defaults = d; }
    EditedScreen* CurrentScreen() override { return screen; }
    void DeselectAll() override { ++deselects; }
    int SaveScreen() override
    {
        ++saves;
        return 1;
    }
    QWidget* Window() const override { return window; }

    // The requests since the last call, and none kept.
    std::vector<Request> TakeRequests()
    {
        std::vector<Request> taken;
        taken.swap(requests);
        return taken;
    }

private:
    ElementHost* previous_;
};

inline void PrintTo(const TestElementHost::Request& r, std::ostream* os)
{
    *os << (r.validate ? "Validate(" : r.erase ? "Invalidate+erase(" : "Invalidate(") << r.rect.left << ','
        << r.rect.top << ',' << r.rect.right << ',' << r.rect.bottom << ')';
}
