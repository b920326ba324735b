#pragma once
#include "screens/ui/PopupMenu.h"
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class ElementHost;
class Tav_ObrElem;

// The commands every element's pop-up menu ends with, on the host's current screen: "Kopiuj",
// The menu entry of an element's point: its name, or "Wartość" without a point or a name.
QString PointEntry(ElementHost& host, int32_t point);

// "Usuń", "Na wierzch", "Na spód" and "Zapisz Planszę". The caller marks the project and the screen
// modified and refreshes the views afterwards.
namespace ElementCommands {

enum Command : int {
    CMD_KOPIUJ = 32801,
    CMD_USUN = 32802,
    CMD_ZAPISZ_PLANSZE = 32804,
    CMD_NA_WIERZCH = 32830,
    CMD_NA_SPOD = 32831,
};

// The five entries with the separators between them and before them.
void AppendTail(std::vector<PopupItem>& items);

// "Kopiuj": the copy (already moved by the element's rule) appended to the current screen. False,
// and the copy dropped, without a screen.
bool AddCopy(ElementHost& host, std::unique_ptr<Tav_ObrElem> copy);

// "Usuń": the Yes/No question; Yes removes every selection frame and deletes the element from the
// current screen. True when the element was deleted (the caller must not touch it any more).
bool Delete(ElementHost& host, Tav_ObrElem& element, const QString& question);

// "Na wierzch" / "Na spód": the element is replaced by a copy of it at the end (drawn last) or at
// the head (drawn first) of the current screen; the selection frames are removed first. True when
// the element was replaced (and so destroyed). Nothing happens to an element that is not in the
// current screen.
bool MoveToTop(ElementHost& host, Tav_ObrElem& element);
bool MoveToBottom(ElementHost& host, Tav_ObrElem& element);

// The menu entry of an element's point: its name, or "Wartość" without a point or a name.
QString PointEntry(ElementHost& host, int32_t point);

// "Usuń", "Na wierzch", "Na spód" and "Zapisz Planszę", as every element's menu runs them. True
// when the command is one of these; alive then tells whether the element still exists.
bool RunShared(int command, ElementHost& host, Tav_ObrElem& element, const QString& deleteQuestion, bool& alive);

}   // namespace ElementCommands
