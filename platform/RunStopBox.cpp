#include "platform/RunStopBox.h"
#include "platform/WindowParents.h"
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

RunStopBox::RunStopBox(QWidget* parent)
    : RunStopBox(QStringLiteral("Baza danych"), QStringLiteral("Trwa zapytanie do bazy danych..."), parent)
{
}

RunStopBox::RunStopBox(const QString& title, const QString& text, QWidget* parent) : QDialog(parent)
{
    WindowParents::MarkPassing(this);
    setWindowTitle(title);
    auto* label = new QLabel(text, this);
    // Alt+R: Alt+P opens the menu "Pliki" of the main window.
    stop_ = new QPushButton(QStringLiteral("Prze&rwij"), this);
    stop_->setAutoDefault(false);
    stop_->setDefault(false);
    // Space presses a button that has the focus.
    stop_->setFocusPolicy(Qt::NoFocus);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(stop_);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addLayout(buttons);
    connect(stop_, &QPushButton::clicked, this, [this] {
        stopped_ = true;
        reject();
    });
}

void RunStopBox::keyPressEvent(QKeyEvent* event)
{
    // Esc, Enter and Return reach no button here (QDialog's own handling would).
    event->accept();
}

void RunStopBox::closeEvent(QCloseEvent* event)
{
    // The window's close button is no way to stop a run: the box is up while it lasts.
    if (!ending_)
        event->ignore();
}

void RunStopBox::End()
{
    ending_ = true;
    done(QDialog::Accepted);
}
