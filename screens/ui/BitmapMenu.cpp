#include "screens/ui/BitmapMenu.h"
#include "platform/ImageEditor.h"
#include "platform/Prompt.h"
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
    using namespace ElementCommands;
    // The common commands follow "Edytuj" without a separator, and the save is "Zapisz Obraz".
    return {
        PopupItem::Cmd(QStringLiteral("Bitmapa"), CMD_BITMAPA),
        PopupItem::Sep(),
        PopupItem::Cmd(QStringLiteral("Animacje"), CMD_ANIMACJE),
        PopupItem::Sep(),
        PopupItem::Cmd(QStringLiteral("Orginał"), CMD_ORGINAL),
        PopupItem::Cmd(QStringLiteral("Edytuj"), CMD_EDYTUJ),
        PopupItem::Cmd(QStringLiteral("Kopiuj"), CMD_KOPIUJ),
        PopupItem::Cmd(QStringLiteral("Usuń"), CMD_USUN),
        PopupItem::Cmd(QStringLiteral("Na wierzch"), CMD_NA_WIERZCH),
        PopupItem::Cmd(QStringLiteral("Na spód"), CMD_NA_SPOD),
        PopupItem::Sep(),
        PopupItem::Cmd(QStringLiteral("Zapisz Obraz"), CMD_ZAPISZ_PLANSZE),
    };
}

void BitmapMenu::Run(int x, int y)
{
    if (const int command = PopupMenu::Track(Items(), Window(), x, y))
        Execute(command);
}

bool BitmapMenu::Execute(int command)
{
    bool alive = true;
    if (ElementCommands::RunShared(command, host_, bitmap_, QStringLiteral("Kasować wskazaną bitmapę"), alive))
        return alive;
    switch (command) {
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
    case ElementCommands::CMD_KOPIUJ:
        Copy();
        break;
    default:
        break;
    }
    return true;
}

void BitmapMenu::EditAnimations()
{
    XAnimacja dialog(Window());
    dialog.SetDocument(host_.Project());
    dialog.SetList(&bitmap_.Animations().GetOrCreate());
    dialog.SetMode(kAnimationMode);
    dialog.SetText(bitmap_.GetFileName());
    dialog.SetPictureChooser([](QString& name, QWidget* parent) { return BitmapFileDialog::Choose(name, parent); });
    dialog.exec();
}

// The editor runs to its end; the caller's refresh then shows the picture as it was saved.
void BitmapMenu::EditPicture()
{
    const QString path = bitmap_.PicturePath();
    if (path.isEmpty() || !ImageEditor::Edit(path))
        Prompt::Show(QStringLiteral("Nie mogę otworzyć programu Paint"), Prompt::Ok | Prompt::IconWarning, QString(),
                     Window());
}

void BitmapMenu::Copy()
{
    std::unique_ptr<Tav_BitMapa> copy = bitmap_.Clone();
    copy->Offset(-kCopyShift, -kCopyShift);
    ElementCommands::AddCopy(host_, std::move(copy));
}
