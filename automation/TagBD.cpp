/*
 * Keeps one project database: the definitions of its tables and, while a file is open, the
 * connection that records pass through. Read, Write, CopyFrom and Edit handle the definitions,
 * while Open and SyncStructure make the connection and Close drops it. SelectRecord runs the
 * picker and hands the chosen id to LoadRecord, which fills the fields of the table and makes the
 * record current; AddRecord goes the other way, from fields to file. A connection may outlive
 * Close while its own query still runs, so a non-null connection_ does not mean an open file:
 * IsOpen tests both.
 */
#include "automation/TagBD.h"
#include "automation/TagBDPole.h"
#include "automation/TagBDTbl.h"
#include "automation/TpBD.h"
#include "automation/ui/XSelBD.h"
#include "core/FormatPkt.h"
#include "core/ui/ListEditor.h"
#include "core/ui/XLista.h"
#include "core/ui/XNazwaProf.h"
#include "platform/Archive.h"
#include "platform/Dao.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include "platform/UiServices.h"
#include "platform/WindowParents.h"
#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <optional>
#include <utility>

namespace {
void ShowDataFailure()
{
    Prompt::Show(QStringLiteral("Błąd danych"), Prompt::Ok | Prompt::IconWarning);
}
}   // namespace

// A query stopped by the operator or its time limit says why, in the box and the journal; one
// refused for what it would call or read, or past a bound of its values, says why in the box;
// other failures say "Błąd danych" as ever.
void TagBD::ShowQueryFailure(const DaoError& e) const
{
    if (e.GetKind() == DaoError::Refused || e.GetKind() == DaoError::TooBig) {
        Prompt::Show(QStringLiteral("Błąd danych\n%1").arg(e.Description()), Prompt::Ok | Prompt::IconWarning);
        return;
    }
    if (e.GetKind() != DaoError::Stopped && e.GetKind() != DaoError::TimedOut) {
        ShowDataFailure();
        return;
    }
    // Without a section nothing goes to the journal and the box alone tells the reason. With no
    // connection the path passed on is empty, because FilePath gives nothing for an empty folder.
    if (section_)
        section_->TellQueryEnd(connection_ ? connection_->Path() : FilePath(QString()), e);
    Prompt::Show(QStringLiteral("Błąd danych\n%1").arg(e.Description()), Prompt::Ok | Prompt::IconWarning);
}

TagBD::TagBD() = default;

TagBD::TagBD(TpBD* section) : section_(section) {}

TagBD::TagBD(const TagBD& other) : Tav_Element(other) { CopyFrom(other); }

TagBD::~TagBD()
{
    delete tables_;
    // Close walks tables_, so the pointer must be null once the list is deleted.
    tables_ = nullptr;
    Close();
}

void TagBD::CopyFrom(const Tav_Element& other)
{
    const auto* src = dynamic_cast<const TagBD*>(&other);
    // Copying onto itself must stop here: the Clear below would empty the very list that is then
    // copied.
    if (!src || src == this)
        return;
    id_ = src->id_;
    name_ = src->name_;
    language_ = src->language_;
    section_ = src->section_;
    // The old tables go even when the source has none, so the copy never mixes two definitions.
    // Each table is then cloned, and the two databases share no table objects.
    if (tables_)
        tables_->Clear();
    if (!src->tables_)
        return;
    for (Tav_Element* item : *src->tables_)
        GetTables()->AddTail(new TagBDTbl(*static_cast<TagBDTbl*>(item)));
}

void TagBD::SetSection(TpBD* section)
{
    section_ = section;
    // The tables carry a section pointer of their own, so a change that stopped at this object
    // would leave them with the former one.
    if (tables_)
        for (Tav_Element* item : *tables_)
            static_cast<TagBDTbl*>(item)->SetSection(section);
}

ElementList* TagBD::GetTables()
{
    // The list belongs to this object and is deleted in the destructor. Const methods cannot
    // create it, which is why they test tables_ for null instead of calling this.
    if (!tables_)
        tables_ = new ElementList;
    return tables_;
}

TagBDTbl* TagBD::FindTable(int id) const
{
    if (tables_)
        for (Tav_Element* item : *tables_)
            if (item->GetId() == id)
                return static_cast<TagBDTbl*>(item);
    return nullptr;
}

QString TagBD::FilePath(const QString& folder, const QString& name) const
{
    const QString file = name.isEmpty() ? name_ : name;
    // The name is tested before the extension is added, so a name that is not one plain file name
    // never becomes a path. Callers take the empty result as a refusal. With the name "klienci"
    // the file is "klienci.db" in the folder.
    if (folder.isEmpty() || !Dao::IsPlainFileName(file))
        return QString();
    return Paths::Resolve(Paths::Join(folder, file + QLatin1String(kExtension)));
}

bool TagBD::IsOpen() const { return connection_ && connection_->IsOpen(); }

int TagBD::Open(const QString& folder, const QString& name)
{
    const QString path = FilePath(folder, name);
    // An open connection is never switched to another file: the caller has to Close first. Both
    // paths are made absolute before comparing, so that two spellings of one location count as the
    // same file.
    if (IsOpen())
        return !path.isEmpty() && QFileInfo(path).absoluteFilePath() == QFileInfo(connection_->Path()).absoluteFilePath()
            ? 1
            : 0;
    // Closed in the middle of its own query: it goes when the query has ended.
    if (path.isEmpty() || (connection_ && connection_->IsBusy()))
        return 0;
    if (!connection_)
        connection_ = std::make_unique<DaoDatabase>();
    // Stays empty when the opening failed for a reason other than damage, for instance when there
    // is no file; TellDamage then says nothing and the caller sees just the 0.
    QString damage;
    if (connection_->Open(path, &damage))
        return 1;
    TellDamage(damage);
    return 0;
}

void TagBD::TellDamage(const QString& damage) const
{
    // A file that is there but cannot be used is said at every opening, naming it: a missing end
    // would otherwise be found only by the query that reaches it, or never.
    if (!damage.isEmpty() && section_)
        section_->TellDamage(damage);
}

void TagBD::Close()
{
    if (!connection_)
        return;
    // The tables are closed before the connection they work on.
    if (tables_)
        for (Tav_Element* item : *tables_)
            static_cast<TagBDTbl*>(item)->CloseTable();
    connection_->Close();
    // A query of this connection that turns the window meanwhile still holds it; it closes when
    // that query ends.
    if (!connection_->IsBusy())
        connection_.reset();
}

int TagBD::SyncStructure(const QString& folder, const QString& name)
{
    // Nothing has been closed yet at this point, so a database without a table list leaves an open
    // connection as it was.
    if (!tables_)
        return 0;
    const QString path = FilePath(folder, name);
    // The work is done on a fresh connection, so one opened by a script is closed here and is not
    // opened again afterwards. If connection_ is still set after Close, its query has not ended
    // and the file must be left alone.
    Close();
    if (path.isEmpty() || connection_)
        return 0;
    connection_ = std::make_unique<DaoDatabase>();
    QString damage;
    if (!connection_->Open(path, &damage)) {
        // A damaged file is neither brought into line nor made anew: its records are to be saved.
        if (!damage.isEmpty()) {
            connection_.reset();
            TellDamage(damage);
            return 0;
        }
        // No damage was reported, so the file is taken as missing. The folder has to exist before
        // Create can put a file in it.
        Paths::MakeFolder(QFileInfo(path).path());
        if (!connection_->Create(path)) {
            connection_.reset();
            return 0;
        }
    }
    // What could not be brought into line is told, naming it; the rest goes on.
    QStringList failed;
    std::optional<DaoError> first;
    // Gathers one line per failure for the message and keeps the first error itself, which
    // TellFailure is given along with the joined text.
    const auto fail = [&](const QString& what, const DaoError& e) {
        failed << QStringLiteral("%1: %2").arg(what, e.Description());
        if (!first)
            first = e;
    };
    const QString database = name.isEmpty() ? name_ : name;
    std::vector<QString> present;
    try {
        present = connection_->TableNames();
    } catch (const DaoError& e) {
        fail(database, e);
    }
    // If the table names could not be read, present is empty and every table would look missing,
    // so the whole loop is skipped.
    if (!first)
        for (Tav_Element* item : *tables_) {
            auto* t = static_cast<TagBDTbl*>(item);
            // A table without fields is not made; one that cannot be made was told at the loading.
            if (!t->HasFields() || !t->CannotBeMade().isEmpty())
                continue;
            // Each table has its own try, so one that fails does not keep those after it from
            // being brought into line. A name found in the file is adjusted in place; one that is
            // absent is created from its columns.
            try {
                if (std::find(present.begin(), present.end(), t->GetName()) != present.end())
                    t->SyncDefinition(connection_.get());
                else
                    connection_->CreateTable(t->GetName(), t->Columns());
            } catch (const DaoError& e) {
                fail(database + QStringLiteral(" / ") + t->GetName(), e);
            }
        }
    // The path is taken now because Close may free the connection, and the message below still
    // needs it.
    const QString file = connection_->Path();
    Close();
    if (first) {
        const QString text = QStringLiteral("Tych tabelek nie można dostosować do definicji w pliku bazy "
                                            "(pozostały bez zmian):\n")
            + failed.join(QLatin1Char('\n'));
        if (section_)
            section_->TellFailure(file, *first, text);
        else
            Prompt::Show(text, Prompt::Ok | Prompt::IconWarning);
    }
    // The result is 1 even when single tables failed: it says that the file was opened or made and
    // worked through, and the message has named the tables left behind.
    return 1;
}

int TagBD::DeleteTable(const QString& name)
{
    if (!IsOpen())
        return 0;
    try {
        connection_->DeleteTable(name);
        return 1;
    } catch (const DaoError&) {
        return 0;
    }
}

int TagBD::GetTableRecordId(int tableId) const
{
    // An unknown table id gives 0, the same answer that LoadRecord and AddRecord use for no
    // record.
    const TagBDTbl* table = FindTable(tableId);
    return table ? table->GetCurrentRecord() : 0;
}

bool TagBD::FillListView(RecordRows& rows, int tableId, const QString& table, int sortFieldId, const QString& tail)
{
    rows = RecordRows{};
    TagBDTbl* t = FindTable(tableId);
    // An unknown table or one without fields is no failure: the result is true, with no titles and
    // no rows.
    if (!t || !t->HasFields())
        return true;
    std::vector<TagBDPole*> shown;
    for (Tav_Element* item : *t->GetFields()) {
        auto* field = static_cast<TagBDPole*>(item);
        if (field->IsShown())
            shown.push_back(field);
    }
    // Fields of equal position keep their order in the definition, because the sort is stable.
    // Positions 2, 0, 1 come out as 0, 1, 2, and titles, columns and cells below all follow this
    // order.
    std::stable_sort(shown.begin(), shown.end(),
                     [](TagBDPole* a, TagBDPole* b) { return a->GetPosition() < b->GetPosition(); });
    QString sortName;
    for (TagBDPole* field : shown) {
        rows.titles << field->GetCaption();
        // Only shown fields are searched, so the id of a hidden field leaves sortName empty, just
        // as 0 does.
        if (field->GetId() == sortFieldId && sortFieldId > 0)
            sortName = field->GetName();
    }
    // Rows come from the field of position 0; without one there are none.
    if (shown.empty() || shown.front()->GetPosition() != 0)
        return true;
    try {
        // Thrown rather than returned, so that a closed database is reported by the same catch as
        // a failing query.
        if (!IsOpen())
            throw DaoError(QStringLiteral("Baza nie jest otwarta"));
        DaoDatabase::Query query(*connection_, table, tail, 0, sortName);
        // The column numbers are looked up once, before the rows, and columns[i] belongs to
        // shown[i] throughout.
        std::vector<int> columns;
        for (TagBDPole* field : shown)
            columns.push_back(query.ColumnIndex(field->GetName()));
        TagBDPole scratch;
        // Dates repeat their day from row to row: one day's text serves the whole local day.
        int64_t dayStart = 1, dayEnd = 0;
        QString dayText;
        while (query.Next()) {
            // Tested after Next has found a record, so more is set only when there is one beyond
            // the limit: exactly 100000 matches leave it false, and the next one sets it.
            if (rows.RowCount() >= kMaxRows) {
                rows.more = true;
                break;
            }
            // The row is gathered here and added only when complete. An error in the middle of a
            // row therefore leaves ids and cells in step, which RecordRows::Cell relies on when it
            // computes its index.
            std::vector<QString> cells;
            for (size_t i = 0; i < shown.size(); ++i) {
                const DaoValue value = query.Value(columns[i]);
                QString text;
                if (!value.IsNull()) {
                    if (shown[i]->GetType() == POLE_DATA) {
                        scratch.SetType(POLE_DATA);
                        // The column holds seconds since 1970 as a number. A value that does not
                        // convert leaves the cell empty, and the row is still listed.
                        if (scratch.SetValueText(VariantToText(value))) {
                            const int64_t v = scratch.GetValue();
                            if (v < dayStart || v >= dayEnd) {
                                const QDate day = QDateTime::fromSecsSinceEpoch(v).date();
                                // Both ends are local midnights, the second taken from the next
                                // calendar day and not by adding 86400 seconds, so days of 23 or
                                // 25 hours at a clock change are also right.
                                dayStart = QDateTime(day, QTime(0, 0)).toSecsSinceEpoch();
                                dayEnd = QDateTime(day.addDays(1), QTime(0, 0)).toSecsSinceEpoch();
                                dayText = FormatValue(int32_t(v), FORMAT_DATA);
                            }
                            text = dayText;
                        }
                    } else {
                        text = VariantToText(value);
                    }
                }
                cells.push_back(text);
            }
            rows.ids.push_back(int32_t(query.Id()));
            for (QString& cell : cells)
                rows.cells.push_back(std::move(cell));
        }
    } catch (const DaoError& e) {
        ShowQueryFailure(e);
        // A stopped query's rows are not the answer: nothing to pick from.
        if (e.GetKind() == DaoError::Stopped || e.GetKind() == DaoError::TimedOut) {
            rows = RecordRows{};
            return false;
        }
    }
    return true;
}

int TagBD::LoadRecord(int tableId, const QString& table, int recordId)
{
    TagBDTbl* t = FindTable(tableId);
    if (!t)
        return 0;
    try {
        if (!IsOpen())
            throw DaoError(QStringLiteral("Baza nie jest otwarta"));
        std::vector<QString> names;
        std::vector<DaoValue> values;
        if (!connection_->LoadRecord(table, recordId, names, values))
            return 0;
        t->LoadFields(names, values);
        // The current record moves only after the fields are filled. When the record is not found,
        // both the fields and the current record stay as they were.
        t->SetCurrentRecord(recordId);
        return recordId;
    } catch (const DaoError& e) {
        ShowQueryFailure(e);
        return 0;
    }
}

int TagBD::SelectRecord(int tableId, const QString& table, const QString& tail, const QString& caption)
{
    if (!IsOpen()) {
        ShowDataFailure();
        return 0;
    }
    // The picker works on this object's open connection, so the database must be open before the
    // dialog runs. The id is read after an accepted dialog, and a negative one counts as no
    // choice.
    XSelBD picker(WindowParents::ForModal());
    picker.SetDatabase(this);
    picker.SetTable(tableId, table);
    picker.SetQueryTail(tail);
    picker.SetCaption(caption);
    if (UiServices::Get().RunModal(picker) != QDialog::Accepted || picker.GetChosenId() < 0)
        return 0;
    return LoadRecord(tableId, table, picker.GetChosenId());
}

int TagBD::AddRecord(int tableId, const QString& table)
{
    TagBDTbl* t = FindTable(tableId);
    if (!t)
        return 0;
    try {
        if (!IsOpen())
            throw DaoError(QStringLiteral("Baza nie jest otwarta"));
        std::vector<QString> names;
        std::vector<DaoValue> values;
        t->FieldValues(names, values);
        const int64_t id = connection_->AddRecord(table, names, values);
        // Reported once the record is in the file; when AddRecord throws, control goes straight to
        // the catch and the current record is unchanged.
        if (section_)
            section_->WriteWorked(connection_->Path());
        t->SetCurrentRecord(int32_t(id));
        return int32_t(id);
    } catch (const DaoError& e) {
        const QString text = QStringLiteral("Niekompletne dane tabelki: %1\npole: %2\nkomunikat: %3")
                                 .arg(table, e.Column(), e.Description());
        if (section_)
            section_->TellFailure(connection_ ? connection_->Path() : QString(), e, text);
        else
            Prompt::Show(text, Prompt::Ok | Prompt::IconWarning);
        return 0;
    }
}

void TagBD::Write(Archive& ar) const
{
    ar.WriteLine(name_);
    ar.WriteInt32(id_);
    ar.WriteInt32(tables_ ? tables_->Count() : 0);
    if (tables_)
        for (Tav_Element* item : *tables_)
            static_cast<TagBDTbl*>(item)->Write(ar);
    // This version number stands after the tables, and Read decides by it whether a language
    // follows. Both methods must keep the same order of items.
    ar.WriteInt32(1);
    ar.WriteInt32(language_);
}

void TagBD::Read(Archive& ar)
{
    name_ = ar.ReadLine();
    id_ = ar.ReadInt32();
    const int32_t count = ar.ReadInt32();
    // A negative count means the data is not a database definition; it is refused before the
    // present tables are cleared.
    if (count < 0)
        throw FileError(FileError::BadFormat, QString(), QStringLiteral("liczba tabelek bazy"));
    ElementList* tables = GetTables();
    tables->Clear();
    for (int32_t i = 0; i < count; ++i) {
        // The table is held by the unique_ptr while it is read, so that a FileError thrown halfway
        // frees it. The list takes ownership at release.
        auto table = std::make_unique<TagBDTbl>(section_);
        table->Read(ar);
        tables->AddTail(table.release());
    }
    const int32_t version = ar.ReadInt32();
    language_ = version >= 1 ? ar.ReadInt32() : 0;
}

int TagBD::Edit()
{
    QWidget* parent = QApplication::activeModalWidget();
    // The name is asked for only while it is empty or there are no tables; otherwise Edit goes
    // straight to the list.
    if (name_.isEmpty() || !tables_ || tables_->IsEmpty()) {
        XNazwaProf prompt(parent);
        prompt.SetCaption(QStringLiteral("Nazwa Bazy Danych"));
        prompt.SetText(name_);
        // Refused here, before the tables and fields are typed, not after.
        prompt.SetCheck([this](const QString& typed) {
            // CheckEdited judges the object as a whole, so the typed name is put in for the length
            // of the check and the former one restored, whatever the verdict.
            const QString kept = std::exchange(name_, typed);
            const QString refused = ListEditor::CheckEdited(*this);
            name_ = kept;
            return refused;
        });
        if (UiServices::Get().RunModal(prompt) != QDialog::Accepted)
            return 0;
        name_ = prompt.GetText();
    }
    TagBDTbl factory(section_);
    XLista dialog(parent);
    dialog.SetCaption(QStringLiteral("Tabelki Bazy Danych: ") + name_);
    dialog.SetList(GetTables());
    dialog.SetFactory(&factory);
    dialog.SetFirstId(TpBD::kFirstTableId);
    dialog.SetNextId(section_ ? section_->GetNextTableId() : TpBD::kFirstTableId);
    dialog.SetOffset(10);
    // Table ids stop below the first field id, so that no id names two items.
    dialog.SetCheck([this, &dialog](const Tav_Element& item, const Tav_Element* replaced) {
        // A null replaced marks an addition, the only case that uses up a number; changing an
        // existing table is still possible when the numbers have run out.
        if (!replaced && dialog.GetNextId() >= TpBD::kFirstFieldId)
            return QStringLiteral("Nie można dodać tabelki: wyczerpano numery tabelek (%1 - %2).")
                .arg(TpBD::kFirstTableId)
                .arg(TpBD::kFirstFieldId - 1);
        return TpBD::CheckItemName(GetTables(), static_cast<const TagBDTbl&>(item), replaced, QStringLiteral("Tabelka"));
    });
    if (UiServices::Get().RunModal(dialog) != QDialog::Accepted)
        return 0;
    // The counter is handed back to the section only on OK, so that the next database edited goes
    // on from the ids used here.
    if (section_)
        section_->SetNextTableId(dialog.GetNextId());
    return 1;
}
