/*
 * Builds a small dialog with one centred button and remembers how it was closed: a finish counts
 * as a stop unless it came through End().
 */
#include "platform/DaoStopBox.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DaoStopBox::DaoStopBox(QWidget* parent)
    : DaoStopBox(QStringLiteral("Baza danych"), QStringLiteral("Trwa zapytanie do bazy danych..."), parent)
{
}

DaoStopBox::DaoStopBox(const QString& title, const QString& text, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(title);
    auto* label = new QLabel(text, this);
    stop_ = new QPushButton(QStringLiteral("Przerwij"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(stop_);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addLayout(buttons);
    connect(stop_, &QPushButton::clicked, this, &QDialog::reject);
    // Esc and the close button end the box as "Przerwij" does.
    connect(this, &QDialog::finished, this, [this] {
        if (!ending_)
            stopped_ = true;
    });
}

void DaoStopBox::End()
{
    // Has to come before done(), which emits finished at once and so runs the handler that reads
    // ending_; set later, a query that ended by itself would count as stopped.
    ending_ = true;
    done(QDialog::Accepted);
}
