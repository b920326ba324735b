/*
 * Turns the records of an archive section into sorted text lines and lets the user pick one.
 * ArchChoiceLines builds the lines, the constructor copies them into the list with each point as
 * item data, and accept reads the point back from the selected item. The section is read only
 * while the dialog is being built, apart from the null test in exec.
 */
#include "history/ui/XArchLst.h"
#include "core/ElementList.h"
#include "history/Tav_Rekord.h"
#include "history/TpArchiw.h"
#include "platform/DialogCheck.h"
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int kPointRole = Qt::UserRole;
}

std::vector<ArchChoiceLine> ArchChoiceLines(const TpArchiw& archives)
{
    // Stays empty when the section has no record list.
    std::vector<ArchChoiceLine> lines;
    if (const ElementList* records = archives.GetRecords()) {
        for (Tav_Element* item : *records) {
            auto* record = static_cast<Tav_Rekord*>(item);
            ArchChoiceLine line;
            record->GetDescription(line.text);
            line.point = record->GetPoint();
            lines.push_back(line);
        }
    }
    // Stable, so records with equal descriptions keep their order from the section. The list
    // widget does not sort, so this order is the one shown.
    std::stable_sort(lines.begin(), lines.end(), [](const ArchChoiceLine& a, const ArchChoiceLine& b) {
        return DialogCheck::PolishLess(a.text, b.text);
    });
    return lines;
}

XArchLst::XArchLst(const TpArchiw* archives, QWidget* parent) : QDialog(parent), archives_(archives)
{
    setWindowTitle(QStringLiteral("Wybór danych archiwalnych"));
    list_ = new QListWidget(this);
    list_->setMinimumSize(260, 220);
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { accept(); });

    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok_->setDefault(true);
    // ActionRole keeps this button from emitting accepted, so only its own handler below runs.
    none_ = buttons->addButton(QStringLiteral("&Bez wyboru"), QDialogButtonBox::ActionRole);
    none_->setAutoDefault(false);
    cancel_ = buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &XArchLst::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &XArchLst::reject);
    // Calls QDialog::accept and not the override, which would replace -1 with the point of a
    // selected line.
    connect(none_, &QPushButton::clicked, this, [this] {
        choice_ = -1;
        QDialog::accept();
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(buttons);

    if (archives_) {
        for (const ArchChoiceLine& line : ArchChoiceLines(*archives_)) {
            auto* item = new QListWidgetItem(line.text, list_);
            item->setData(kPointRole, line.point);
        }
    }
    // Starts with nothing selected, so pressing OK straight away gives -1 and not the first line's
    // point.
    list_->setCurrentRow(-1);
    list_->clearSelection();
}

int XArchLst::exec()
{
    if (!archives_)
        return QDialog::Rejected;
    return QDialog::exec();
}

void XArchLst::accept()
{
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    // A record that has no point also yields -1 here, which the caller cannot tell from no choice.
    choice_ = selected.isEmpty() ? -1 : selected.first()->data(kPointRole).toInt();
    QDialog::accept();
}
