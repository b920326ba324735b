/*
 * Offers the pop-up menu of a bitmap element and carries out its commands. Run shows the entries
 * and passes a non-zero choice to Execute, where ElementCommands deals with the shared commands
 * and calls back for the bitmap's own. Choosing a file and restoring the original size are left to
 * the element, while animations and picture editing open their tools from here.
 */
#include "screens/ui/BitmapMenu.h"
#include "platform/ImageEditor.h"
#include "platform/Prompt.h"
#include "platform/UiServices.h"
#include "screens/ElementHost.h"
#include "screens/Tav_BitMapa.h"
#include "screens/ui/BitmapFileDialog.h"
#include "screens/ui/ElementCommands.h"
#include "screens/ui/XAnimacja.h"
#include <memory>

QWidget* BitmapMenu::Window() const
{
    return host_.Window();
}

std::vector<PopupItem> BitmapMenu::Items() const
{
    std::vector<PopupItem> items{
        PopupItem::Cmd(QStringLiteral("Bitmapa"), CMD_BITMAPA),
        PopupItem::Sep(),
        PopupItem::Cmd(QStringLiteral("Animacje"), CMD_ANIMACJE),
        PopupItem::Sep(),
        PopupItem::Cmd(QStringLiteral("Orginał"), CMD_ORGINAL),
        PopupItem::Cmd(QStringLiteral("Edytuj"), CMD_EDYTUJ),
    };
    // The common commands follow "Edytuj" without a separator, and the save is "Zapisz Obraz".
    ElementCommands::AppendTail(items, {QStringLiteral("Zapisz Obraz"), false});
    return items;
}

void BitmapMenu::Run(int x, int y)
{
    if (const int command = ElementCommands::Track(host_, Items(), x, y))
        Execute(command);
}

bool BitmapMenu::Execute(int command)
{
    const ElementCommands::Shared shared{QStringLiteral("Kasować wskazaną bitmapę"), -kCopyShift, -kCopyShift};
    return ElementCommands::Execute(command, host_, bitmap_, shared, [this](int own) {
        switch (own) {
        case CMD_BITMAPA:
            bitmap_.ChooseFile(Window());
            break;
        case CMD_ANIMACJE:
            EditAnimations();
            break;
        case CMD_ORGINAL:
            bitmap_.SetOriginalSize();
            break;
        case CMD_EDYTUJ:
            EditPicture();
            break;
        default:
            break;
        }
    });
}

void BitmapMenu::EditAnimations()
{
    XAnimacja dialog(Window());
    dialog.SetDocument(host_.Project());
    // The dialog gets the address of the bitmap's own list, created if need be, so the bitmap must
    // stay alive until RunModal returns.
    dialog.SetList(&bitmap_.Animations().GetOrCreate());
    dialog.SetMode(kAnimationMode);
    dialog.SetText(bitmap_.GetFileName());
    // The chooser hands the picked name back through its reference argument; on false that name is
    // unchanged.
    dialog.SetPictureChooser([](QString& name, QWidget* parent) { return BitmapFileDialog::Choose(name, parent); });
    // The modal run comes last, because document, list, mode, text and chooser have to be in place
    // before the dialog is used.
    UiServices::Get().RunModal(dialog);
}

// The editor runs to its end; the caller's refresh then shows the picture as it was saved.
void BitmapMenu::EditPicture()
{
    const QString path = bitmap_.PicturePath();
    // The empty path is tested first, so the editor is not started without a file; both cases end
    // in the same message.
    if (path.isEmpty() || !ImageEditor::Edit(path))
        Prompt::Show(QStringLiteral("Nie mogę otworzyć programu Paint"), Prompt::Ok | Prompt::IconWarning, QString(),
                     Window());
}
