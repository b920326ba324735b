/*
 * Runs the one-line text box. The setters only fill form_; the first show copies its limit and
 * text into the edit and places the window, and accept() stores the typed text back through the
 * form. Text, limit and position therefore have to be set before the first show. The TekstEdBox
 * helpers work on any QDialog, so both text boxes use them.
 */
#include "screens/ui/XTekstEd.h"
#include "screens/ElementHost.h"
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace TekstEdBox {

void MakeCaptionless(QDialog* dialog)
{
    // This replaces all window flags, so Qt::Dialog is given again to keep the box a window of its
    // own despite its parent.
    dialog->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    dialog->setStyleSheet(QStringLiteral("XTekstEd, XTekstEdL { border: 2px outset palette(mid); }"));
    dialog->setAttribute(Qt::WA_StyledBackground);
}

void MoveToPosition(QDialog* dialog, const TekstEdForm& form)
{
    if (!form.HasPosition())
        return;
    QWidget* anchor = dialog->parentWidget();
    const QPoint wanted = anchor ? anchor->mapToGlobal(form.Position()) : form.Position();
    QScreen* screen = anchor ? anchor->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The size has to be settled first, since Place() gets it to fit the box into the screen's
    // available area.
    dialog->adjustSize();
    dialog->move(TekstEdForm::Place(wanted, dialog->frameGeometry().size(), screen->availableGeometry()));
}

}   // namespace TekstEdBox

XTekstEd::XTekstEd(QWidget* parent) : QDialog(parent)
{
    TekstEdBox::MakeCaptionless(this);
    form_.SetProject(ElementHost::Current().Project());

    edit_ = new QLineEdit(this);
    // 183 dialog units: a quarter of the average character each.
    edit_->setMinimumWidth(edit_->fontMetrics().averageCharWidth() * 183 / 4);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &XTekstEd::accept);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(edit_, 1);
    layout->addWidget(ok_);
    setTabOrder(edit_, ok_);
}

void XTekstEd::showEvent(QShowEvent* event)
{
    // A later show skips the loading, which would overwrite what was typed with the form's text.
    if (!opened_) {
        opened_ = true;
        edit_->setMaxLength(form_.Limit());
        edit_->setText(form_.GetText());
        edit_->selectAll();
        edit_->setFocus();
        TekstEdBox::MoveToPosition(this, form_);
    }
    QDialog::showEvent(event);
}

void XTekstEd::accept()
{
    form_.Store(edit_->text());
    QDialog::accept();
}
