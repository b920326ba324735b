// A script of database statements whose texts (table names, query tails, file names) and numbers
// (addresses, ids, values) come from the input, run over a real database file of two records.
// Whatever it does, nothing is written outside the database folder, the script's run ends with its
// running flag clear, and the file stays a database that opens.
#include "FuzzSupport.h"
#include "ScriptFuzzProject.h"
#include "common/ScriptedPrompt.h"
#include "automation/TagBD.h"
#include "automation/TagBDPole.h"
#include "automation/TagBDTbl.h"
#include "automation/TagProg.h"
#include "automation/TpBD.h"
#include "automation/ui/XSelBD.h"
#include "platform/Dao.h"
#include <QDir>
#include <QFile>

namespace {

// The database function codes.
constexpr int kCodes[] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 26, 29, 30, 38, 39, 46, 47, 49, 52};
// Addresses worth naming: the database, its table, its fields, none of them, below 30000.
constexpr int32_t kAddresses[] = {30000, 30050, 30150, 30151, 30152, 30153, 30154, 30001, 30999, 0, 29999};

TagBDPole* Field(int id, const char* name, int32_t type, int32_t size, int32_t format, int shownAt)
{
    auto* f = new TagBDPole;
    f->SetId(id);
    f->SetName(QString::fromLatin1(name));
    f->SetType(type);
    f->SetSize(size);
    f->SetFormat(format);
    f->SetShown(shownAt >= 0 ? 1 : 0);
    f->SetPosition(shownAt >= 0 ? shownAt : 0);
    return f;
}

TagFunArg* Reference(ByteReader& in)
{
    auto* a = new TagFunArg;
    switch (in.Pick(4)) {
    case 0:
        a->Set(0, kAddresses[in.Pick(int(std::size(kAddresses)))], ARG_STALA, QString());
        break;
    case 1:
        a->Set(0, in.Take<int32_t>(), ARG_STALA, QString());
        break;
    case 2:
        a->Set(0, 0, ARG_TEKST, QString::fromUtf8(in.Bytes(64)));
        break;
    default:
        a->Set(0, ADR_TEKST + in.Pick(2), ARG_PUNKT, QString());
        break;
    }
    return a;
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Init();
    ScriptedPrompt& prompt = Fuzz::Prompt();
    prompt.Clear();
    static bool answered = false;
    if (!answered) {
        // The operator takes the first record the picker shows, or none.
        prompt.OnDialog<XSelBD>([](XSelBD& picker) {
            picker.show();
            picker.SelectRow(0);
            picker.accept();
            picker.hide();
            return picker.result();
        });
        answered = true;
    }

    const QString home = Fuzz::ScratchDir() + QStringLiteral("/script_database");
    QDir(home).removeRecursively();
    QDir().mkpath(home);
    ScriptFuzzProject project;
    TpBD section(project);
    section.SetPath(home + QStringLiteral("/Projekt.v2p"));
    {
        TagBD db;
        db.SetId(0);
        db.SetName(QStringLiteral("Magazyn"));
        auto* table = new TagBDTbl;
        table->SetId(50);
        table->SetName(QStringLiteral("Towary"));
        ElementList* fields = table->GetFields();
        fields->AddTail(Field(150, "nazwa", POLE_TEKST, 40, 0, 0));
        fields->AddTail(Field(151, "ilosc", POLE_LICZBA, 4, 0, 1));
        fields->AddTail(Field(152, "data", POLE_DATA, 4, 0, -1));
        fields->AddTail(Field(153, "cena", POLE_FLOAT, 8, 2, 2));
        fields->AddTail(Field(154, "kiedy", POLE_DATA_CZAS, 8, 0, -1));
        db.GetTables()->AddTail(table);
        section.AddDatabase(db);
    }
    section.RefreshAll();
    section.OpenDatabase(30000);
    for (const char* name : {"Śruba", "Nakrętka"}) {
        section.SetFieldText(30150, QString::fromUtf8(name));
        section.SetFieldValue(30151, 5);
        section.AddRecord(30050, QStringLiteral("Towary"));
    }
    project.Scripts().SetDatabases(&section);

    ByteReader in(data, size);
    TagProg script;
    script.SetName(QStringLiteral("baza"));
    for (int n = 0; n < 16 && !in.Empty(); ++n) {
        auto* statement = new TagProgFun;
        statement->SetCode(kCodes[in.Pick(int(std::size(kCodes)))]);
        statement->Inputs()->Clear();
        statement->Outputs()->Clear();
        for (int i = in.Pick(5); i > 0; --i)
            statement->AddInput(Reference(in));
        for (int i = in.Pick(2); i > 0; --i)
            statement->AddOutput(Reference(in));
        script.AddStatement(statement);
    }
    project.Scripts().AddScript(script);
    project.Scripts().RunScript(0);
    Fuzz::Check(!project.Scripts().GetScript(0)->IsRunning(), "a script's run left its running flag set");
    section.CloseDatabase(30000);

    // Names from the script name files of the database folder only.
    Fuzz::Check(QDir(home).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden) == QStringList{QStringLiteral("BAZA")},
                "a file outside the database folder");
    for (const QFileInfo& file : QDir(home + QStringLiteral("/BAZA")).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        Fuzz::Check(file.isFile(), "a folder made in the database folder");
    DaoDatabase check;
    Fuzz::Check(check.Open(home + QStringLiteral("/BAZA/Magazyn.db")), "the database file no longer opens");
    return 0;
}
