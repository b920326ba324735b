#pragma once
#include "core/Adres.h"
#include "platform/DcTypes.h"
#include "platform/LogFont.h"
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class AddressSpace;
class BazaDocument;
class CVitrel2View;
class EditedScreen;
class QWidget;

// What new screen elements take from the project defaults, and what their menus write back.
struct ElementDefaults {
    COLORREF lineColour = 0x000000;
    int penWidth = 1;
    COLORREF fillColour = 0xFFFFFF;
    COLORREF textColour = 0x000000;
    LogFont font;
};

// What a screen element reaches of the program beyond its own record: the open project, the mode
// and the cycle tick its refresh follows, the view's repaint requests, the print mapping, the
// project defaults and, for its editor pop-up menu, the current screen. The document hands itself
// out as this (SetActive); tests put a double in its place.
//
// Elements never keep the host: they ask Current() each time, so that a host may come and go.
class ElementHost {
public:
    virtual ~ElementHost() = default;

    // The active host, or a quiet one when none is set: the editor, tick 0, no print mapping, the
    // constructor's defaults, no screen, no window, and the main window's active document.
    // A global that stays: elements are read, drawn and clicked through calls that carry no host.
    static ElementHost& Current();
    // Returns the previous one (null: none); null clears it.
    static ElementHost* SetActive(ElementHost* host);

    // Values, names, formats and the point picker's project; null without a project. The base
    // gives the main window's active document.
    virtual BazaDocument* Project();
    // The project's values; null without a project.
    AddressSpace* PointValues();
    virtual int IsRunTime() const = 0;
    // The run-time cycle's tick, 0 to 9 (0 is the once-a-second tick).
    virtual int GetTick() const = 0;

    // An element's repaint request in the view: that part is drawn again on the next paint; with
    // erase its background first (a complete paint of it), otherwise the element draws over what
    // is there. A null view (a print page) takes nothing.
    virtual void Invalidate(CVitrel2View* view, const CRect& rect, bool erase);
    // Nothing changed there: the part is left out of the next paint.
    virtual void Validate(CVitrel2View* view, const CRect& rect);

    // A point of the screen on the printed page (x·scale + margin x, y·scale + margin y), and the
    // scale of the print under way.
    virtual void ScaleForPrint(int& x, int& y) const = 0;
    virtual double GetPrintScale() const = 0;

    virtual ElementDefaults GetDefaults() const = 0;
    virtual void SetDefaults(const ElementDefaults& defaults) = 0;

    // The editor's current screen (null: none), where the pop-up menus copy, reorder and delete.
    virtual EditedScreen* CurrentScreen() = 0;
    // Every selection frame removed (before an element leaves the screen).
    virtual void DeselectAll() = 0;
    // "Zapisz planszę": the current screen to its file; 1 when written.
    virtual int SaveScreen() = 0;
    // The widget whose client coordinates the elements' are (the view): pop-up menus are placed
    // through it and dialogs open over it. May be null.
    virtual QWidget* Window() const = 0;

    // ---- What the operator's actions reach of the program. Each base body is what a host
    // without that part of the program does: nothing there, nothing done, access granted. ----

    // Screen file n made current, then every view refreshed completely (hint 5). The elements of
    // the old screen are gone afterwards.
    virtual void OpenScreen(int n);
    // The title of screen file n; a null text when there is none.
    virtual QString ScreenName(int n) const;
    // The screen picker preselected on file number n: the chosen one, -1 when cancelled.
    virtual int PickScreen(int preselected, QWidget* parent);

    // A device point's current value handed to its device (run time only). The address space's
    // SetValue already does this for every device point it stores, so a value stored through it
    // needs no second call.
    virtual void QueueWrite(Adres address);
    // The journal option of the users section, and one line to the operator journal (the date and
    // time are put before it; nothing is written while the option is off).
    virtual bool IsJournalOn() const;
    virtual void WriteJournal(const QString& text);

    // The script at that 0-based index run once; nothing when there is none.
    virtual void RunScript(int index);
    // Its name; a null text when there is no such script.
    virtual QString ScriptName(int index) const;
    // Every script's name, in index order.
    virtual QStringList ScriptNames() const;
    // The script list as a picker ("Wybierz program"), preselected on that index (new scripts may
    // be made in it): true and the chosen index (-1: none selected) on OK.
    virtual bool PickScript(int& index, QWidget* parent);

    // One entry of a text list.
    struct TextListEntry {
        QString text;
        int32_t value = 0;
        bool operator==(const TextListEntry&) const = default;
    };
    // The entries of the text list with that id, in list order; none when there is no such list.
    virtual std::vector<TextListEntry> TextListEntries(int32_t id) const;
    // Its name; a null text when there is no such list.
    virtual QString TextListName(int32_t id) const;
    // The text-list picker preselected on the id (new lists may be made in it); true and the
    // chosen id on OK.
    virtual bool PickTextList(int32_t& id, QWidget* parent);

    // The access rule of the users section for a required level (a lower level has more rights).
    virtual bool HasAccess(int requiredLevel) const;
    // The logged-in user's level; -1 when nobody is logged in (a host without users: 0).
    virtual int AccessLevel() const;

    // The program's main window (a parent for dialogs and menus when there is no view). May be
    // null.
    virtual QWidget* MainWindow() const;
};
