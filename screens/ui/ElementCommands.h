#pragma once
#include "screens/ui/PopupMenu.h"
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class ElementHost;
class Tav_ObrElem;

// What every element's pop-up menu shares: the commands it ends with ("Kopiuj", "Usuń",
// "Na wierzch", "Na spód" and the screen's save), the point entry, and the way a chosen command is
// carried out: as one edit of the host's current screen (ScreenEdit), which takes one undo
// snapshot when the command changed the screen and none when it changed nothing (a cancelled
// dialog, the same colour chosen again, the top element brought to the top). The caller of the
// menu marks the project and the screen modified and refreshes the views afterwards.
namespace ElementCommands {

enum Command : int {
    CMD_KOPIUJ = 32801,
    CMD_USUN = 32802,
    CMD_ZAPISZ_PLANSZE = 32804,
    CMD_NA_WIERZCH = 32830,
    CMD_NA_SPOD = 32831,
};

// How a menu lays out the shared entries: the text of its save entry, and whether a separator
// goes before "Kopiuj".
struct Tail {
    QString save = QStringLiteral("Zapisz Planszę");
    bool separatorBefore = true;
};
// "Kopiuj", "Usuń", "Na wierzch", "Na spód", a separator and the save entry.
void AppendTail(std::vector<PopupItem>& items, const Tail& tail = {});

// What the shared commands need of the menu: the question "Usuń" asks, and where "Kopiuj" moves
// the copy.
struct Shared {
    QString deleteQuestion;
    int copyDx = -10;
    int copyDy = -10;
};

// One command of the menu opened on the element: the shared ones here, any other through own.
// The screen's save runs outside any edit. False when the element is gone ("Usuń", "Na wierzch",
// "Na spód"): the caller must not touch it any more.
bool Execute(int command, ElementHost& host, Tav_ObrElem& element, const Shared& shared,
             const std::function<void(int command)>& own);

// Shows the entries at (x, y) of the host's window; the command chosen, 0 for none.
int Track(ElementHost& host, const std::vector<PopupItem>& items, int x, int y);

// "Kopiuj": the copy (already moved by the element's rule) appended to the current screen. False,
// and the copy dropped, without a screen.
bool AddCopy(ElementHost& host, std::unique_ptr<Tav_ObrElem> copy);

// "Usuń": the Yes/No question; Yes removes every selection frame and deletes the element from the
// current screen. True when the element was deleted.
bool Delete(ElementHost& host, Tav_ObrElem& element, const QString& question);

// "Na wierzch" / "Na spód": the element is replaced by a copy of it at the end (drawn last) or at
// the head (drawn first) of the current screen; the selection frames are removed first. True when
// the element was replaced (and so destroyed). Nothing happens to an element that is not in the
// current screen.
bool MoveToTop(ElementHost& host, Tav_ObrElem& element);
bool MoveToBottom(ElementHost& host, Tav_ObrElem& element);

// The menu entry of an element's point: its name, or "Wartość" without a point or a name.
QString PointEntry(ElementHost& host, int32_t point);

}   // namespace ElementCommands
