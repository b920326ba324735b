/*
 * Fills the set of callbacks with the program's real dialogs, each opened when its callback is
 * called. The colour and the pen width are presets going in and are written back only after
 * Accepted, so a cancelled dialog leaves them as they were.
 */
#include "screens/ui/ElementDialogs.h"
#include "core/ui/XBaza.h"
#include "platform/Dc.h"
#include "platform/UiServices.h"
#include "screens/ElementHost.h"
#include "screens/ui/XAnimacja.h"
#include "screens/ui/XPen.h"
#include <QColorDialog>

ElementDialogs ElementDialogs::Program(ElementHost& host)
{
    ElementDialogs dialogs;
    dialogs.colour = [](COLORREF& colour, QWidget* parent) {
        QColorDialog dialog(Dc::ToQColor(colour), parent);
        dialog.setWindowTitle(QStringLiteral("Kolor"));
        if (UiServices::Get().RunModal(dialog) != QDialog::Accepted)
            return false;
        colour = Dc::FromQColor(dialog.currentColor());
        return true;
    };
    dialogs.pen = [](int& width, QWidget* parent) {
        XPen dialog(parent);
        dialog.SetWidth(width);
        if (UiServices::Get().RunModal(dialog) != QDialog::Accepted)
            return false;
        width = dialog.GetWidth();
        return true;
    };
    // The host is captured by reference and asked for its project at each call, so it must outlive
    // the returned callbacks.
    dialogs.animations = [&host](ElementList& list, int mode, QWidget* parent) {
        XAnimacja dialog(parent);
        dialog.SetDocument(host.Project());
        dialog.SetList(&list);
        dialog.SetMode(mode);
        return UiServices::Get().RunModal(dialog) == QDialog::Accepted;
    };
    dialogs.point = [&host](Adres preselected, QWidget* parent) {
        BazaDocument* project = host.Project();
        return project ? XBaza::PickPoint(*project, preselected, parent) : Adres(-1);
    };
    return dialogs;
}
