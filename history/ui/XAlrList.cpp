/*
 * Shows the alarm definitions of a chosen group and lets the user edit them. The AlrListEditor
 * does the work on the definitions; the dialog passes it the current row, then redraws the list
 * from its lines with ShowLines. After actions that may add or rename groups, FillFilter rebuilds
 * the drop-down as well. Row numbers of the list widget and of the editor's lines must match, so
 * each change to the lines is followed by a redraw.
 */
#include "history/ui/XAlrList.h"
#include "history/Tav_Alarm.h"
#include "history/TpAlarmy.h"
#include "history/ui/XAlrProg.h"
#include "history/ui/XFiltryAlarmow.h"
#include "platform/UiServices.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

XAlrList::XAlrList(TpAlarmy& section, QWidget* parent) : QDialog(parent), section_(section), editor_(section)
{
    setWindowTitle(QStringLiteral("Konfiguracja Alarmów"));
    list_ = new QListWidget(this);
    filter_ = new QComboBox(this);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(filter_);
    const std::pair<const char*, void (XAlrList::*)()> actions[] = {
        {"Nowy", &XAlrList::OnNew},     {"Zmień", &XAlrList::OnChange}, {"Usuń", &XAlrList::OnDelete},
        {"Filtry", &XAlrList::OnGroups}, {"Kopiuj", &XAlrList::OnCopy},  {"Wytnij", &XAlrList::OnCut},
        {"Wstaw", &XAlrList::OnPaste},
    };
    for (const auto& [text, slot] : actions) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        // Push buttons in a QDialog are auto-default, so without this Enter could press one of
        // them.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, slot);
    }
    buttons->addStretch(1);
    auto* end = new QPushButton(QStringLiteral("Koniec"), this);
    end->setAutoDefault(false);
    buttons->addWidget(end);
    connect(end, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    resize(700, 420);

    FillFilter();
    editor_.Fill();
    ShowLines();
    connect(filter_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (editor_.ChooseFilter(text))
            ShowLines();
    });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { OnChange(); });
}

int XAlrList::Run(TpAlarmy* section, QWidget* parent)
{
    if (!section)
        return QDialog::Rejected;
    XAlrList dialog(*section, parent);
    return UiServices::Get().RunModal(dialog);
}

QPushButton* XAlrList::Button(const QString& text) const
{
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

void XAlrList::FillFilter()
{
    // The list's filter is a group id: a renamed group stays chosen under its new name, and a
    // deleted one gives way to "Wszystkie" in the drop-down and in the list alike.
    const int group = editor_.GetFilter();
    // A negative id means no group is chosen; the empty name then selects "Wszystkie" below.
    const QString current = group >= 0 ? section_.GetGroupName(group) : QString();
    {
        // Clearing and refilling change the current text. Unblocked, the handler would pass these
        // passing texts to ChooseFilter and the chosen group would be lost.
        const QSignalBlocker block(filter_);
        filter_->clear();
        filter_->addItems(editor_.GroupFilters());
        const int at = filter_->findText(current.isEmpty() ? QStringLiteral("Wszystkie") : current);
        filter_->setCurrentIndex(at >= 0 ? at : filter_->findText(QStringLiteral("Wszystkie")));
    }
    if (editor_.ChooseFilter(filter_->currentText()))
        ShowLines();
}

// Clearing the list drops its current row, so callers pass the row to choose again; the default -1
// chooses none.
void XAlrList::ShowLines(int select)
{
    list_->clear();
    for (const AlrListEditor::Line& line : editor_.Lines())
        list_->addItem(line.text);
    if (select >= 0)
        list_->setCurrentRow(select);
}

void XAlrList::OnNew()
{
    // The new definition lives here until OK; on cancel it never reaches the editor.
    Tav_Alarm alarm;
    if (!XAlrProg::Edit(&alarm, section_, this))
        return;
    const int row = editor_.Add(alarm);
    ShowLines(row);
    // The property dialog may have created a group from typed text, which the drop-down must now
    // offer.
    FillFilter();
}

void XAlrList::OnChange()
{
    const int row = list_->currentRow();
    Tav_Alarm* alarm = editor_.AlarmAt(row);
    if (!alarm || !XAlrProg::Edit(alarm, section_, this))
        return;
    editor_.Changed(row);
    ShowLines(row);
    FillFilter();
}

void XAlrList::OnDelete()
{
    const int row = list_->currentRow();
    editor_.Delete(row);
    // Keeps the cursor near the deleted row: deleting row 4 of five leaves four lines, so min(4,
    // 3) chooses row 3. With no lines left the result is -1 and nothing is chosen.
    ShowLines(std::min(row, int(editor_.Lines().size()) - 1));
}

void XAlrList::OnCopy() { editor_.Copy(list_->currentRow()); }

void XAlrList::OnCut()
{
    const int row = list_->currentRow();
    editor_.Cut(row);
    ShowLines(std::min(row, int(editor_.Lines().size()) - 1));
}

void XAlrList::OnPaste()
{
    const int row = editor_.Paste(list_->currentRow());
    // A negative row means nothing was pasted, so the list stays as it is.
    if (row < 0)
        return;
    ShowLines(row);
    FillFilter();
}

void XAlrList::OnGroups()
{
    XFiltryAlarmow::Run(&section_, this);
    FillFilter();
}
