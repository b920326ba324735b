/*
 * Builds the modal box that shows the program icon beside the version text, the release date and
 * the maker, with a single OK button. Everything is assembled in the constructor from widgets that
 * the dialog owns, so the caller only has to run it.
 */
#include "CAboutDlg.h"
#include "ToolbarIcons.h"
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

const char* const CAboutDlg::kReleaseDate = "16.12.2026";

QString CAboutDlg::VersionText()
{
    return QStringLiteral("Vitrel2 wersja 2.0");
}

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Informacje o Vitrel2 ..."));
    setModal(true);

    auto* icon = new QLabel(this);
    icon->setPixmap(ToolbarIcons::ProgramIcon().pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop);

    auto* name = new QLabel(VersionText(), this);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    auto* date = new QLabel(QStringLiteral("Data wydania: %1").arg(QLatin1String(kReleaseDate)), this);
    auto* maker = new QLabel(QStringLiteral("QOR - software"), this);

    auto* texts = new QVBoxLayout;
    texts->addWidget(name);
    texts->addWidget(date);
    texts->addWidget(maker);
    // The stretch takes up the spare height below the texts, so they stay level with the
    // top-aligned icon.
    texts->addStretch(1);

    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addSpacing(12);
    top->addLayout(texts, 1);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    // The layout holds the dialog at its size hint: the user cannot resize it, and a longer text
    // widens it by itself.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
