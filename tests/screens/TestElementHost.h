#pragma once
#include "screens/ElementHost.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <vector>

class BazaDocument;
class EditedScreen;
class QWidget;

// The program around the screen elements in a test: the mode, the cycle tick, the print mapping
// (x·scale + margin), the defaults, a current screen and a project, all set by the test. Every
// repaint request is recorded (and passed on to the view, when there is one). Active while it
// lives; the host before it comes back afterwards.
//
// The operator's services are kept here too: screens opened, device writes queued, journal lines,
// scripts run and the access rule are recorded or set by the test; the screen titles, scripts and
// text lists are the test's; the screen and text-list pickers give the queued answers.
class TestElementHost : public ElementHost {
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

    // ---- operator services ----
    std::vector<int> openedScreens;
    // What a screen change does besides being recorded (a test deletes the old screen's elements).
    std::function<void(int)> onOpenScreen;
    std::map<int, QString> screenNames;
    std::vector<int> screenPicks;              // answers, in order (-1: cancelled; none left: -1)
    std::vector<int> screenPicksAsked;         // the preselected screens
    std::vector<Adres> queuedWrites;
    bool journalOn = false;
    QStringList journal;
    std::vector<int> scriptsRun;
    QStringList scripts;
    std::vector<std::optional<int>> scriptPicks;   // answers (nullopt: cancelled)
    std::vector<int> scriptPicksAsked;             // the preselected indexes
    struct TextList {
        QString name;
        std::vector<TextListEntry> entries;
    };
    std::map<int32_t, TextList> textLists;
    std::vector<std::optional<int32_t>> textListPicks;   // answers (nullopt: cancelled)
    std::vector<int32_t> textListPicksAsked;
    // The access rule: granted while access control is off, else to a logged-in user (level 0 or
    // more) whose level is at most the required one.
    bool accessControl = false;
    int userLevel = -1;
    QWidget* mainWindow = nullptr;

    void OpenScreen(int n) override
    {
        openedScreens.push_back(n);
        if (onOpenScreen)
            onOpenScreen(n);
    }
    QString ScreenName(int n) const override
    {
        const auto it = screenNames.find(n);
        return it == screenNames.end() ? QString() : it->second;
    }
    int PickScreen(int preselected, QWidget*) override
    {
        screenPicksAsked.push_back(preselected);
        if (screenPicks.empty())
            return -1;
        const int answer = screenPicks.front();
        screenPicks.erase(screenPicks.begin());
        return answer;
    }
    void QueueWrite(Adres address) override { queuedWrites.push_back(address); }
    bool IsJournalOn() const override { return journalOn; }
    void WriteJournal(const QString& text) override
    {
        if (journalOn)
            journal << text;
    }
    void RunScript(int index) override { scriptsRun.push_back(index); }
    QString ScriptName(int index) const override
    {
        return index >= 0 && index < scripts.size() ? scripts[index] : QString();
    }
    QStringList ScriptNames() const override { return scripts; }
    bool PickScript(int& index, QWidget*) override
    {
        scriptPicksAsked.push_back(index);
        if (scriptPicks.empty())
            return false;
        const std::optional<int> answer = scriptPicks.front();
        scriptPicks.erase(scriptPicks.begin());
        if (answer)
            index = *answer;
        return answer.has_value();
    }
    std::vector<TextListEntry> TextListEntries(int32_t id) const override
    {
        const auto it = textLists.find(id);
        return it == textLists.end() ? std::vector<TextListEntry>() : it->second.entries;
    }
    QString TextListName(int32_t id) const override
    {
        const auto it = textLists.find(id);
        return it == textLists.end() ? QString() : it->second.name;
    }
    bool PickTextList(int32_t& id, QWidget*) override
    {
        textListPicksAsked.push_back(id);
        if (textListPicks.empty())
            return false;
        const std::optional<int32_t> answer = textListPicks.front();
        textListPicks.erase(textListPicks.begin());
        if (answer)
            id = *answer;
        return answer.has_value();
    }
    bool HasAccess(int requiredLevel) const override
    {
        return !accessControl || (userLevel >= 0 && userLevel <= requiredLevel);
    }
    int AccessLevel() const override { return userLevel; }
    QWidget* MainWindow() const override { return mainWindow; }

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
