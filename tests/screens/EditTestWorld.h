#pragma once
// What the edit-field and run-time input tests share: a host that changes screens, a document for
// the view, and a run-time world in which a real view (offscreen, shown and active) shows a screen
// of edit fields over a small project.
#include "CountingElement.h"
#include "TextDispTestHost.h"
#include "UiDrive.h"
#include "screens/CVitrel2View.h"
#include "screens/ElementHost.h"
#include "screens/TagAkcja.h"
#include "screens/Tav_Akcja.h"
#include "screens/Tav_Edit.h"
#include "screens/ui/KolorEdit.h"
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <functional>
#include <memory>
#include <vector>

// The program around the elements: the mode, a project, the current screen, and screen changes
// done by the test's own function.
class EditTestHost final : public ElementHost {
public:
    EditTestHost() : previous_(SetActive(this)) {}
    ~EditTestHost() override { SetActive(previous_); }
    EditTestHost(const EditTestHost&) = delete;
    EditTestHost& operator=(const EditTestHost&) = delete;

    BazaDocument* project = nullptr;
    int runTime = 1;
    EditedScreen* screen = nullptr;
    QWidget* window = nullptr;
    ElementDefaults defaults;
    std::vector<int> opened;
    std::function<void(int)> openScreen;

    BazaDocument* Project() override { return project; }
    int IsRunTime() const override { return runTime; }
    int GetTick() const override { return 0; }
    void ScaleForPrint(int&, int&) const override {}
    double GetPrintScale() const override { return 1.0; }
    ElementDefaults GetDefaults() const override { return defaults; }
    void SetDefaults(const ElementDefaults& d) override { defaults = d; }
    EditedScreen* CurrentScreen() override { return screen; }
    void DeselectAll() override {}
    int SaveScreen() override { return 1; }
    QWidget* Window() const override { return window; }
    void OpenScreen(int n) override
    {
        opened.push_back(n);
        if (openScreen)
            openScreen(n);
    }
    bool HasAccess(int) const override { return true; }

private:
    ElementHost* previous_;
};

// The open project as the view sees it: the test screen's elements, and what the view asks of the
// main window.
class EditViewDocument final : public ViewDocument {
public:
    explicit EditViewDocument(TestScreen& screen) : screen_(screen) {}
    ElementList* GetScreenElements() override { return &screen_.Elements(); }
    void DrawScreen(Dc* dc, int hint) override { screen_.Elements().DrawAll(dc, hint); }
    COLORREF GetBackground() const override { return screen_.GetBackground(); }
    Grid GetGrid() const override { return {}; }
    void SetDrawingToScreen(int) override {}
    void SetPrintScale(double, int, int) override {}
    void SetStatusText(const QString& text) override { statusTexts.push_back(text); }
    void FocusMainWindow() override
    {
        ++mainWindowFocused;
        if (onFocusMainWindow)
            onFocusMainWindow();
    }

    std::vector<QString> statusTexts;
    int mainWindowFocused = 0;
    // What the program's main window does besides (empty: nothing).
    std::function<void()> onFocusMainWindow;

private:
    TestScreen& screen_;
};

// A screen of edit fields in run time over the text and display project (poziom: format 2,
// licznik and stan: format 0), shown by a real view.
struct EditWorld {
    TextDispProject project;
    TestScreen screen;
    EditTestHost host;
    std::unique_ptr<CVitrel2View> view;
    EditViewDocument* doc = nullptr;

    EditWorld()
    {
        host.project = &project;
        host.screen = &screen;
        view = std::make_unique<CVitrel2View>();
        auto document = std::make_unique<EditViewDocument>(screen);
        doc = document.get();
        view->SetDocument(std::move(document));
        view->SetScreen(&screen);
        view->resize(400, 300);
        view->OnModeChanged(1);
        view->show();
        view->activateWindow();
        UiDrive::Pump();
        host.window = view.get();
    }
    ~EditWorld()
    {
        // The controls go with the view; the fields then find theirs gone.
        view.reset();
        screen.Elements().Clear();
    }

    // A new field of the screen (it takes the next id, 2002 on), on the point with the Tab order.
    Tav_Edit* Add(const CRect& rect, Adres point, int tabOrder = 0)
    {
        auto field = std::make_unique<Tav_Edit>();
        Tav_Edit* raw = field.get();
        field->SetRect(rect);
        field->SetPoint(point);
        Tav_Edit::Params params = field->GetParams();
        params.tabOrder = tabOrder;
        field->SetParams(params);
        screen.AddElement(std::move(field));
        return raw;
    }
    // The view paints: the fields make their controls.
    void Paint()
    {
        view->Invalidate(true);
        view->UpdateCanvas();
    }
    // The run-time cycle's refresh.
    void Refresh(int hint = CVitrel2View::HINT_ODSWIEZ) { view->OnUpdate(hint); }

    static QWidget* EditorOf(Tav_Edit* field) { return field->Control() ? field->Control()->Editor() : nullptr; }
    static QString TextOf(Tav_Edit* field) { return field->Control() ? field->Control()->Text() : QString(); }
    // Types into whatever has the keyboard focus.
    static void Type(const QString& text) { UiDrive::TypeText(QApplication::focusWidget(), text); }
    static void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(QApplication::focusWidget(), &press);
    }
    static bool Focused(Tav_Edit* field)
    {
        QWidget* editor = EditorOf(field);
        return editor && QApplication::focusWidget() == editor;
    }
};

// An action list of one action (kind, point, argument), as the fields' actions carry it.
inline Tav_Akcja EditAction(int32_t kind, int32_t point, int32_t argument = 0)
{
    Tav_Akcja action;
    ElementList list;
    list.AddTail(new TagAkcja(point, kind, argument, QString()));
    action.SetActions(&list);
    return action;
}
