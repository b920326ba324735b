#include "automation/TpProg.h"
#include "automation/TagProgFun.h"
#include "automation/ui/XProgEd.h"
#include "automation/ui/XProgList.h"
#include "screens/ScriptRefs.h"
#include "core/AddressSpace.h"
#include "core/PointsDatabase.h"
#include "core/ProjectValues.h"
#include "core/SectionCalls.h"
#include "platform/Archive.h"
#include "platform/Cp1250.h"
#include "platform/FileError.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include "platform/UiServices.h"
#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <memory>

namespace {

const QString kScriptsFolder = QStringLiteral("PROGRAMY");
const QString kScriptsFile = QStringLiteral("programy.arc");
const QString kValuesFile = QStringLiteral("punkty.war");

}   // namespace

TpProg::TpProg(const SectionRoles& roles) : roles_(roles), clipboard_(new ElementList) {}

TpProg::~TpProg()
{
    delete scripts_;
    delete clipboard_;
}

ProjectValues* TpProg::Project() { return &roles_.services.Project(); }

ElementList& TpProg::Clipboard()
{
    if (!clipboard_)
        clipboard_ = new ElementList;
    return *clipboard_;
}

void TpProg::Reset()
{
    SectionCalls::Record("scripts.Reset");
    delete scripts_;
    scripts_ = nullptr;
    delete clipboard_;
    clipboard_ = nullptr;
    damaged_.Clear();
}

void TpProg::SetPath(const QString& projectPath)
{
    SectionCalls::Record("scripts.SetPath");
    SetFolder(projectPath);
}

void TpProg::SetFolder(const QString& projectPath)
{
    const QString projectFolder = QFileInfo(Paths::FromStored(projectPath)).path();
    const QString folder = Paths::Resolve(Paths::Join(projectFolder, kScriptsFolder));
    folder_ = folder;
}

QString TpProg::ScriptsPath() const
{
    return folder_.isEmpty() ? QString() : Paths::Resolve(Paths::Join(folder_, kScriptsFile));
}

QString TpProg::ValuesPath() const
{
    return folder_.isEmpty() ? QString() : Paths::Resolve(Paths::Join(folder_, kValuesFile));
}

bool TpProg::MakeFolder() const
{
    if (folder_.isEmpty())
        return false;
    if (Paths::MakeFolder(Paths::Resolve(folder_)))
        return true;
    Prompt::Show(QStringLiteral("Nie mogę utworzyć katalogu: ") + folder_);
    return false;
}

void TpProg::Load(const QString& projectPath)
{
    SectionCalls::Record("scripts.Load");
    SetFolder(projectPath);
    if (!scripts_)
        scripts_ = new ElementList;
    scripts_->Clear();
    damaged_.Clear();
    const QString path = ScriptsPath();
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return;
    try {
        Archive ar(&file, Archive::Load);
        ReadScripts(ar);
    } catch (const FileError&) {
        // The scripts before the damage stay; the file itself is kept, as the next save rewrites it.
        file.close();
        damaged_.Note(path, QStringLiteral("Liczba wczytanych skryptów: %1.").arg(GetScriptCount()));
    }
}

int TpProg::ReadScripts(Archive& ar)
{
    const int32_t n = ar.ReadInt32();
    for (int32_t i = 0; i < n; ++i) {
        TagProg script;
        script.Load(ar);
        if (!AddScript(script))
            return 0;
    }
    ar.ReadInt32();   // end mark
    return 1;
}

void TpProg::WriteScripts(Archive& ar) const
{
    ar.WriteInt32(GetScriptCount());
    if (scripts_)
        for (Tav_Element* item : *scripts_)
            static_cast<TagProg*>(item)->Save(ar);
    ar.WriteInt32(0);
}

int TpProg::Save()
{
    SectionCalls::Record("scripts.Save");
    if (!MakeFolder())
        return 0;
    const QString path = ScriptsPath();
    // A file read damaged stays as it is while its copy cannot be made.
    if (!damaged_.MayWrite(path))
        return 0;
    const bool written = Paths::WriteAtomically(path, [this](QIODevice& device) {
        Archive ar(&device, Archive::Store);
        WriteScripts(ar);
        return true;
    });
    if (!written)
        return 0;
    damaged_.Written(path);
    return 1;
}

int TpProg::AddScript(const TagProg& script)
{
    if (!scripts_)
        scripts_ = new ElementList;
    scripts_->AddTail(new TagProg(script));
    ++revision_;
    return 1;
}

namespace {

// The script named by a "Uruchom skrypt" statement: a constant (the script picker's choice). A
// point's value is read only when the statement runs, so it names no script here.
TagFunArg* CalledScript(const TagProgFun& statement)
{
    if (statement.GetCode() != FN_URUCHOM_SKRYPT)
        return nullptr;
    TagFunArg* arg = statement.Input(0);
    return arg && arg->GetKind() == ARG_STALA ? arg : nullptr;
}

void ShiftCalls(ElementList* statements, int deleted)
{
    if (!statements)
        return;
    for (Tav_Element* item : *statements) {
        TagFunArg* called = CalledScript(*static_cast<TagProgFun*>(item));
        if (!called)
            continue;
        int32_t decimals = 0, value = 0, kind = 0;
        QString text;
        called->Get(decimals, value, kind, text);
        called->Set(decimals, ScriptRefs::AfterDelete(value, deleted), kind, text);
    }
}

}   // namespace

int TpProg::CountScriptRefs(int index)
{
    if (!GetScript(index))
        return 0;
    const TagProg* deleted = GetScript(index);
    int count = 0;
    for (Tav_Element* item : *scripts_) {
        auto* script = static_cast<TagProg*>(item);
        if (script == deleted || !script->Statements())
            continue;
        for (Tav_Element* statement : *script->Statements()) {
            const TagFunArg* called = CalledScript(*static_cast<TagProgFun*>(statement));
            if (called && called->GetValueField() == index)
                ++count;
        }
    }
    const int outside = roles_.scriptRefs.CountScriptRefs(index);
    return outside < 0 ? -1 : count + outside;
}

int TpProg::DeleteScript(int index)
{
    TagProg* script = GetScript(index);
    if (!script)
        return 0;
    scripts_->Delete(script);
    ++revision_;
    for (Tav_Element* item : *scripts_)
        ShiftCalls(static_cast<TagProg*>(item)->Statements(), index);
    ShiftCalls(clipboard_, index);
    roles_.scriptRefs.ScriptDeleted(index);
    return 1;
}

TagProg* TpProg::GetScript(int index) const
{
    if (!scripts_ || index < 0 || index >= scripts_->Count())
        return nullptr;
    return static_cast<TagProg*>(scripts_->GetAt(index));
}

void TpProg::RunScript(int index)
{
    if (TagProg* script = GetScript(index))
        script->Run(*this, false);
}

int TpProg::GetScriptName(int index, QString& text) const
{
    const TagProg* script = GetScript(index);
    if (!script)
        return 0;
    script->GetName(text);
    return 1;
}

void TpProg::EditScript(int index, int statement)
{
    TagProg* script = GetScript(index);
    if (!script)
        return;
    XProgEd dialog;
    dialog.SetScript(script);
    dialog.SetSelectedRow(statement);
    dialog.SetClipboard(&Clipboard());
    dialog.SetHost(this);
    UiServices::Get().RunModal(dialog);
}

bool TpProg::EditScripts(QWidget* parent)
{
    XProgList dialog(parent);
    dialog.SetSection(this);
    const bool ok = UiServices::Get().RunModal(dialog) == QDialog::Accepted;
    return ok || dialog.Changed();
}

void TpProg::FindPointRefs(ElementList* hits, int32_t address) const
{
    if (!scripts_)
        return;
    int i = 0;
    for (Tav_Element* item : *scripts_)
        static_cast<TagProg*>(item)->FindPointRefs(hits, address, i++);
}

void TpProg::Tick()
{
    SectionCalls::Record("scripts.Tick");
    if (scripts_) {
        // A script may run another, never change the list: walking it by link is safe. A tick that
        // comes while a script waits in a window walks it too; that script refuses to run twice.
        for (Tav_Element* item = scripts_->Head(); item; item = item->GetNext())
            static_cast<TagProg*>(item)->Run(*this, true);
    }
    const int64_t now = roles_.services.ProjectTime();
    const bool first = lastTickTime_ == 0;
    if (!first && now == lastTickTime_)
        return;
    // Zones differ from UTC by whole minutes: the local minute changes only with the minute since
    // 1970, and the time is turned into local time then, not at every tick.
    const auto minuteOf = [](int64_t t) { return t >= 0 ? t / 60 : -((-t + 59) / 60); };
    const bool sameMinute = !first && minuteOf(now) == minuteOf(lastTickTime_);
    lastTickTime_ = now;
    if (sameMinute)
        return;
    const QTime time = QDateTime::fromSecsSinceEpoch(now).time();
    if (first) {
        firstHour_ = time.hour();
        lastMinute_ = time.minute();
        return;
    }
    if (time.minute() != lastMinute_) {
        // Noted first: a tick that comes while the save tells a failure in a box saves no more.
        lastMinute_ = time.minute();
        if (time.minute() % 10 == 2)
            SaveValues();
    }
}

void TpProg::ResumeScripts()
{
    if (scripts_)
        for (Tav_Element* item : *scripts_)
            static_cast<TagProg*>(item)->Resume();
}

void TpProg::WriteValues(Archive& ar)
{
    ProjectValues& project = *Project();
    PointsDatabase& db = project.Database();
    AddressSpace& values = project.Values();
    ar.WriteInt32(firstHour_);
    ar.WriteInt32(lastMinute_);
    ar.WriteInt64(lastTickTime_);
    ar.WriteInt32(reserved_);
    const int n = db.GetValues() ? db.GetPointCnt() : 0;
    ar.WriteInt32(n);
    for (int i = 0; i < n; ++i)
        ar.WriteInt32(db.GetValues()[i]);
    ar.WriteInt32(kTextMarker);
    const int m = std::clamp(roles_.services.TextPointCount(), 0, MAX_TEKST);
    ar.WriteInt32(m);
    for (int i = 0; i < m; ++i) {
        QString text;
        values.GetValueText(ADR_TEKST + i, text);
        // A carriage return at the very end would be taken for part of the block's line end.
        while (text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        ar.WriteInt32(int32_t(text.count(QLatin1Char('\n')) + 1));
        ar.WriteLine(text);
    }
}

qsizetype TpProg::TextCost(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char('\r'))
        --end;
    qsizetype cost = end;
    for (qsizetype i = 0; i < end; ++i)
        if (text.at(i) == QLatin1Char('\n') && (i == 0 || text.at(i - 1) != QLatin1Char('\r')))
            ++cost;
    return cost;
}

namespace {

// A text block's line: as Archive::ReadLine (the CRs before the LF dropped). It costs its bytes
// but the one CR that a line break of the text leaves before the LF; false, with the rest of the
// line left unread, when that is more than room.
bool ReadTextLine(Archive& ar, qsizetype room, QString& text, qsizetype& cost)
{
    QByteArray line;
    for (;;) {
        const char c = char(ar.ReadUInt8());
        if (c == '\n')
            break;
        if (line.size() > room)   // one more byte than room: only a CR could still be free
            return false;
        line.append(c);
    }
    cost = line.size() - (line.endsWith('\r') ? 1 : 0);
    if (cost > room)
        return false;
    while (line.endsWith('\r'))
        line.chop(1);
    text = Cp1250::Decode(line);
    return true;
}

}   // namespace

void TpProg::ReadValues(Archive& ar, ValuesRead* taken, qsizetype textBudget)
{
    ProjectValues& project = *Project();
    PointsDatabase& db = project.Database();
    AddressSpace& values = project.Values();
    ValuesRead scratch;
    ValuesRead& read = taken ? *taken : scratch;
    read = ValuesRead();
    firstHour_ = ar.ReadInt32();
    lastMinute_ = ar.ReadInt32();
    lastTickTime_ = ar.ReadInt64();
    reserved_ = ar.ReadInt32();
    const int32_t n = ar.ReadInt32();
    // The value table has room for MAX_PKT points: a longer list is damage, not values.
    if (n < 0 || n > MAX_PKT)
        throw FileError(FileError::BadFormat, ValuesPath(), QStringLiteral("liczba wartości: %1").arg(n));
    int32_t* table = db.GetValues();
    const int inUse = table ? db.GetPointCnt() : 0;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t v = ar.ReadInt32();
        if (i < inUse) {
            table[i] = v;
            read.values = i + 1;
        }
    }
    int32_t word = ar.ReadInt32();
    const bool current = word > 1000;
    const int32_t m = current ? ar.ReadInt32() : word;
    if (m != roles_.services.TextPointCount() || m < 0 || m > MAX_TEKST)
        return;

    // The texts are taken once read, also those before damage; after damage the others keep
    // theirs. Past the bound the others are emptied: their texts are not the file's, and with
    // them the texts could pass the bound again. The points that get a text are emptied first, so
    // that none is refused for the old texts of the others.
    QStringList texts;
    const auto take = [&] {
        const int emptied = read.firstDropped >= 0 ? m : int(texts.size());
        for (int i = 0; i < emptied; ++i)
            values.SetValueText(ADR_TEKST + i, QString());
        for (int i = 0; i < texts.size(); ++i)
            values.SetValueText(ADR_TEKST + i, texts[i]);
        read.texts = int(texts.size());
    };
    // What the texts cost together, as TextCost counts a text when it is stored: every line
    // break two, whatever the file holds for it.
    qsizetype room = std::max<qsizetype>(textBudget, 0);
    try {
        for (int32_t i = 0; i < m; ++i) {
            QString text;
            bool fits = true;
            const int32_t lines = current ? ar.ReadInt32() : 1;
            if (lines < 1)
                throw FileError(FileError::BadFormat, ValuesPath(), QStringLiteral("liczba wierszy: %1").arg(lines));
            for (int32_t l = 0; l < lines && fits; ++l) {
                if (l > 0) {
                    fits = room >= 2;   // the CR LF between two lines
                    room -= 2;
                    text += QStringLiteral("\r\n");
                }
                QString line;
                qsizetype cost = 0;
                fits = fits && ReadTextLine(ar, room, line, cost);
                room -= cost;
                text += line;
            }
            if (!fits) {
                read.firstDropped = i;
                break;
            }
            texts.append(text);
        }
    } catch (const FileError&) {
        take();
        throw;
    }
    take();
}

void TpProg::LoadValues()
{
    SectionCalls::Record("scripts.LoadValues");
    firstHour_ = 0;
    lastTickTime_ = 0;
    lastMinute_ = 0;
    const QString path = ValuesPath();
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return;
    // The reader takes at most the bound and what the values add to it, whatever the file's size.
    ValuesRead read;
    QString damage;
    try {
        Archive ar(&file, Archive::Load);
        ReadValues(ar, &read);
    } catch (const FileError& e) {
        damage = e.cause() == FileError::EndOfFile ? QStringLiteral("plik ucięty")
               : e.detail().isEmpty()                ? QStringLiteral("błąd odczytu")
                                                     : e.detail();
    }
    const bool pastBound = read.firstDropped >= 0 || file.size() > kMaxValuesFileBytes;
    file.close();
    if (damage.isEmpty() && !pastBound)
        return;
    // Kept before the next save writes the file anew with what was taken.
    valuesDamaged_.Note(path, QString());
    valuesCopyFailTold_ = false;
    const QString copy = !valuesDamaged_.IsCopied(path)
        ? QStringLiteral("nie mogę zapisać kopii pliku: %1").arg(valuesDamaged_.CopyOf(path))
        : QStringLiteral("kopia pliku: %1").arg(valuesDamaged_.CopyOf(path));
    QString line;
    if (!damage.isEmpty())
        line = QStringLiteral("Uszkodzony plik wartości: %1 (%2); wczytano wartości: %3, teksty: %4; %5")
                   .arg(path, damage)
                   .arg(read.values)
                   .arg(read.texts)
                   .arg(copy);
    else if (read.firstDropped >= 0)
        line = QStringLiteral("Plik wartości %1 przekracza %2 KiB tekstów: teksty punktów od %3 nie zostały wczytane; %4")
                   .arg(path)
                   .arg(kMaxTextBytes / 1024)
                   .arg(roles_.services.Project().Values().GetAddrName(ADR_TEKST + read.firstDropped))
                   .arg(copy);
    else
        line = QStringLiteral("Plik wartości %1 jest większy niż %2 bajtów: wczytano wartości i teksty; %3")
                   .arg(path)
                   .arg(kMaxValuesFileBytes)
                   .arg(copy);
    roles_.services.WriteJournal(line);
}

int TpProg::SaveValues()
{
    SectionCalls::Record("scripts.SaveValues");
    if (!MakeFolder())
        return 0;
    const QString path = ValuesPath();
    // A file past the bound or damaged whose copy could not be made is not written over: its
    // texts are nowhere else.
    if (!valuesDamaged_.MayWrite(path)) {
        if (!std::exchange(valuesCopyFailTold_, true))
            roles_.services.WriteJournal(QStringLiteral("Nie zapisano pliku wartości %1: nie mogę zapisać kopii pliku: %2")
                                             .arg(path, valuesDamaged_.CopyOf(path)));
        return 0;
    }
    // The values are taken now; the file is written whole by the run time's file worker (at
    // once where there is none).
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        Archive ar(&buffer, Archive::Store);
        WriteValues(ar);
    }
    // Once written whole, the file is no damaged one any more.
    return roles_.services.WriteFile(path, [path, bytes] { return Paths::WriteAtomically(path, bytes); }, {},
                                     [this, path](bool ok) {
                                         if (ok)
                                             valuesDamaged_.Written(path);
                                     })
        ? 1
        : 0;
}
