/*
 * Keeps the fields of one database table and carries records between them and an open record set.
 * OpenTable makes the set and loads its first record; NextRecord, MoveToRecord and DeleteRecord
 * move within it and load through LoadCurrent and LoadFields, while UpdateRecord sends the fields
 * back through FieldValues. Without an open set these calls give 0. Columns turns the same fields
 * into the store's columns for CreateTable and SyncDefinition, and Write, Read and Edit handle the
 * definition itself.
 */
#include "automation/TagBDTbl.h"
#include "automation/TagBDPole.h"
#include "automation/TpBD.h"
#include "core/ui/ListEditor.h"
#include "core/ui/XLista.h"
#include "core/ui/XNazwaProf.h"
#include "platform/Archive.h"
#include "platform/Dao.h"
#include "platform/Prompt.h"
#include "platform/UiServices.h"
#include <QApplication>
#include <QStringList>
#include <memory>
#include <utility>

void TagBDTbl::ShowDaoFailure(const DaoError& e) const
{
    const QString text = QStringLiteral("Błąd obsługi bazy\n") + e.Description();
    // The path of the database is reached only through the record set, so a failure with no set
    // open goes to a plain prompt.
    if (section_ && recordSet_)
        section_->TellFailure(recordSet_->Database().Path(), e, text);
    else
        Prompt::Show(text, Prompt::Ok | Prompt::IconWarning);
}

void TagBDTbl::WriteWorked() const
{
    if (section_ && recordSet_)
        section_->WriteWorked(recordSet_->Database().Path());
}

// The constructors and the destructor stand here because the unique_ptr member needs the complete
// DaoRecordset, which the header only declares.
TagBDTbl::TagBDTbl() = default;

TagBDTbl::TagBDTbl(TpBD* section) : section_(section) {}

TagBDTbl::TagBDTbl(const TagBDTbl& other) : Tav_Element(other) { CopyFrom(other); }

TagBDTbl::~TagBDTbl() { delete fields_; }

void TagBDTbl::CopyFrom(const Tav_Element& other)
{
    const auto* src = dynamic_cast<const TagBDTbl*>(&other);
    // A copy onto itself must stop here: clearing the fields below would empty the source too.
    if (!src || src == this)
        return;
    id_ = src->id_;
    name_ = src->name_;
    section_ = src->section_;
    // The copy starts closed. The record set stays with the source, so the count and the current
    // record go back to 0 with it.
    recordCount_ = 0;
    currentRecord_ = 0;
    recordSet_.reset();
    // The list is emptied, not deleted: after a copy from a table without a list, HasFields stays
    // true if it was true before.
    if (fields_)
        fields_->Clear();
    if (!src->fields_)
        return;
    for (Tav_Element* item : *src->fields_)
        GetFields()->AddTail(new TagBDPole(*static_cast<TagBDPole*>(item)));
}

ElementList* TagBDTbl::GetFields()
{
    if (!fields_)
        fields_ = new ElementList;
    return fields_;
}

// Walks the fields in order and reports the first that clashes. Each name is compared with those
// before it: for "Cena", "Stan", "CENA" the third is refused.
QString TagBDTbl::CannotBeMade()
{
    if (!fields_)
        return QString();
    // As the file takes column names: letter case aside.
    QStringList names;
    for (Tav_Element* item : *fields_) {
        const QString& name = static_cast<TagBDPole*>(item)->GetName();
        if (name.compare(Dao::kIdColumn, Qt::CaseInsensitive) == 0)
            return QStringLiteral("Nazwa %1 jest zastrzeżona dla numeru rekordu.").arg(name);
        if (names.contains(name, Qt::CaseInsensitive))
            return QStringLiteral("Pole o nazwie %1 już istnieje.").arg(name);
        names << name;
    }
    return QString();
}

std::vector<DaoColumn> TagBDTbl::Columns()
{
    std::vector<DaoColumn> columns;
    if (fields_)
        for (Tav_Element* item : *fields_) {
            auto* field = static_cast<TagBDPole*>(item);
            DaoColumn c;
            // GetDaoType comes before GetSize, because it sets the size that the next line reads.
            c.type = field->GetDaoType();
            c.size = field->GetSize();
            c.name = field->GetName();
            // Ids of 0 or below give the key 0, so a field still at its initial id of -1 has no
            // key of its own.
            c.key = field->GetId() > 0 ? field->GetId() : 0;
            columns.push_back(c);
        }
    return columns;
}

// The two lists run in parallel: values[i] belongs to names[i]. Both are emptied first, so a table
// without fields gives two empty lists.
void TagBDTbl::FieldValues(std::vector<QString>& names, std::vector<DaoValue>& values) const
{
    names.clear();
    values.clear();
    if (!fields_)
        return;
    for (Tav_Element* item : *fields_) {
        auto* field = static_cast<TagBDPole*>(item);
        names.push_back(field->GetName());
        values.push_back(field->ToRecord());
    }
}

// Columns are found by name, letter case aside, so their order in the record need not be that of
// the fields.
void TagBDTbl::LoadFields(const std::vector<QString>& names, const std::vector<DaoValue>& values)
{
    const auto column = [&](const QString& name) -> const DaoValue& {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i].compare(name, Qt::CaseInsensitive) == 0)
                return values[i];
        throw DaoError(QStringLiteral("Nie ma takiej kolumny w tabelce: %1").arg(name), name);
    };
    // A record whose id a script cannot hold is not loaded: it would be taken for another.
    const DaoValue& id = column(Dao::kIdColumn);
    // Tested before any field is touched, so a refused record leaves the fields as they were. A
    // real id is told in the message as a whole number, another type as 0.
    if (id.vt != DaoValue::I4)
        throw DaoError(Dao::IdOutOfRange(name_, id.vt == DaoValue::R8 ? int64_t(id.real) : 0), QString(), DaoError::TooBig);
    if (fields_)
        for (Tav_Element* item : *fields_) {
            auto* field = static_cast<TagBDPole*>(item);
            field->SetFromRecord(column(field->GetName()));
        }
    // Set last: the current record changes only once each field has found its column.
    currentRecord_ = int32_t(id.integer);
}

void TagBDTbl::LoadCurrent()
{
    std::vector<QString> names;
    std::vector<DaoValue> values;
    recordSet_->Current(names, values);
    LoadFields(names, values);
}

int TagBDTbl::OpenTable(DaoDatabase* db, const QString& table, int recordId, const QString& tail)
{
    if (!db || !db->IsOpen())
        return 0;
    // The former set goes first, so a failure in the count or in the new set leaves the table
    // closed.
    recordSet_.reset();
    const int64_t count = db->RecordCount(table);
    // Limited to what the int32 member can hold: a count of 3000000000 is kept as 2147483647.
    recordCount_ = int32_t(std::min<int64_t>(count, INT32_MAX));
    if (count == 0)
        return 0;
    recordSet_ = std::make_unique<DaoRecordset>(*db, table, tail, recordId);
    if (recordSet_->IsEOF() || !fields_)
        return 0;
    LoadCurrent();
    // The count of the records that match, not of the table.
    if (!tail.isEmpty() || recordId != 0)
        recordCount_ = int32_t(std::min<int64_t>(recordSet_->RecordCount(), INT32_MAX));
    return recordCount_;
}

void TagBDTbl::CloseTable()
{
    currentRecord_ = 0;
    recordSet_.reset();
}

int TagBDTbl::NextRecord()
{
    if (!recordSet_ || recordSet_->IsEOF())
        return 0;
    recordSet_->MoveNext();
    // At the end nothing is loaded: the fields and the current record keep what they held.
    if (recordSet_->IsEOF())
        return 0;
    try {
        LoadCurrent();
        return 1;
    } catch (const DaoError& e) {
        ShowDaoFailure(e);
        return 0;
    }
}

int TagBDTbl::DeleteRecord()
{
    if (!recordSet_ || recordSet_->IsEOF())
        return 0;
    try {
        recordSet_->Delete();
        // Told before the reload, so the write counts as done even when loading the next record
        // fails.
        WriteWorked();
        // The set goes back to its first record, not to the one after the deleted. When none is
        // left the result is still 1, with nothing loaded.
        recordSet_->MoveFirst();
        if (!recordSet_->IsEOF())
            LoadCurrent();
        return 1;
    } catch (const DaoError& e) {
        ShowDaoFailure(e);
        return 0;
    }
}

// n counts from 0: with a record count of 5, the values 0 to 4 are taken. A set already at its end
// is refused as well.
int TagBDTbl::MoveToRecord(int n)
{
    if (!recordSet_ || n < 0 || n >= recordCount_ || recordSet_->IsEOF())
        return 0;
    try {
        // Back to the start first, so that Move(n) counts from the first record and not from the
        // present one.
        recordSet_->MoveFirst();
        if (n != 0)
            recordSet_->Move(n);
        LoadCurrent();
        return 1;
    } catch (const DaoError& e) {
        ShowDaoFailure(e);
        return 0;
    }
}

int TagBDTbl::UpdateRecord()
{
    if (!recordSet_)
        return 0;
    try {
        std::vector<QString> names;
        std::vector<DaoValue> values;
        FieldValues(names, values);
        recordSet_->Update(names, values);
        WriteWorked();
        return 1;
    } catch (const DaoError& e) {
        ShowDaoFailure(e);
        return 0;
    }
}

int TagBDTbl::CreateTable(DaoDatabase* db, const QString& name)
{
    if (!db || !db->IsOpen() || !fields_)
        return 0;
    try {
        db->CreateTable(name.isEmpty() ? name_ : name, Columns());
        return 1;
    } catch (const DaoError&) {
        return 0;
    }
}

void TagBDTbl::SyncDefinition(DaoDatabase* db)
{
    if (!db || !db->IsOpen() || !fields_)
        return;
    db->SyncTable(name_, Columns());
}

void TagBDTbl::Write(Archive& ar) const
{
    ar.WriteLine(name_);
    ar.WriteInt32(id_);
    // A missing list is written as a count of 0; Read makes an empty list from it.
    ar.WriteInt32(fields_ ? fields_->Count() : 0);
    if (fields_)
        for (Tav_Element* item : *fields_)
            static_cast<TagBDPole*>(item)->Write(ar);
    ar.WriteInt32(0);
}

void TagBDTbl::Read(Archive& ar)
{
    name_ = ar.ReadLine();
    id_ = ar.ReadInt32();
    const int32_t count = ar.ReadInt32();
    // Refused before the present fields are cleared, though the name and id are already replaced
    // by then.
    if (count < 0)
        throw FileError(FileError::BadFormat, QString(), QStringLiteral("liczba pól tabelki"));
    ElementList* fields = GetFields();
    fields->Clear();
    for (int32_t i = 0; i < count; ++i) {
        // Held by the unique_ptr until the list takes it, so a FileError halfway through a field
        // leaks nothing.
        auto field = std::make_unique<TagBDPole>();
        field->Read(ar);
        fields->AddTail(field.release());
    }
    ar.ReadInt32();   // closing word
}

int TagBDTbl::Edit()
{
    QWidget* parent = QApplication::activeModalWidget();
    if (name_.isEmpty()) {
        XNazwaProf prompt(parent);
        prompt.SetCaption(QStringLiteral("Nazwa Tabelki"));
        prompt.SetText(name_);
        // Refused here, before the fields are typed, not after.
        prompt.SetCheck([this](const QString& typed) {
            // CheckEdited judges this object, so the typed name is put in for the check and the
            // old one restored, whatever the answer.
            const QString kept = std::exchange(name_, typed);
            const QString refused = ListEditor::CheckEdited(*this);
            name_ = kept;
            return refused;
        });
        if (UiServices::Get().RunModal(prompt) != QDialog::Accepted)
            return 0;
        // Kept from here on, even when the field list below is cancelled.
        name_ = prompt.GetText();
    }
    TagBDPole factory;
    XLista dialog(parent);
    dialog.SetCaption(QStringLiteral("Pola tabelki: ") + name_);
    dialog.SetList(GetFields());
    dialog.SetFactory(&factory);
    dialog.SetFirstId(TpBD::kFirstFieldId);
    dialog.SetNextId(section_ ? section_->GetNextFieldId() : TpBD::kFirstFieldId);
    dialog.SetOffset(20);
    // A column needs a name of its own.
    dialog.SetCheck([this](const Tav_Element& item, const Tav_Element* replaced) {
        const auto& field = static_cast<const TagBDPole&>(item);
        // The record number's column has this name: a field named so would never make its table.
        if (field.GetName().trimmed().compare(Dao::kIdColumn, Qt::CaseInsensitive) == 0)
            return QStringLiteral("Nazwa %1 jest zastrzeżona dla numeru rekordu.").arg(field.GetName());
        return TpBD::CheckItemName(GetFields(), field, replaced, QStringLiteral("Pole"));
    });
    if (UiServices::Get().RunModal(dialog) != QDialog::Accepted)
        return 0;
    // The section's counter moves on only after OK. Handing it back keeps the next table edited in
    // the section from starting at the same field id.
    if (section_)
        section_->SetNextFieldId(dialog.GetNextId());
    return 1;
}
