#pragma once
#include "QuietRoles.h"
#include "automation/TagBD.h"
#include "automation/TagBDPole.h"
#include "automation/TagBDTbl.h"
#include "automation/TpBD.h"
#include <QStringList>
#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>

// A project folder with the databases section and, on demand, the database "Magazyn" (id 0) with
// its table "Towary" (id 50) of five fields (ids 150 to 154), one of each type.
struct DatabaseProject {
    // The journal's lines kept.
    struct Roles : QuietRoles {
        QStringList journal;
        void WriteJournal(const QString& text) override { journal << text; }
    };
    QTemporaryDir dir;
    Roles roles;
    TpBD section{roles};
    QString base = dir.path();
    QString project = dir.filePath(QStringLiteral("Projekt.v2p"));

    DatabaseProject() { section.SetPath(project); }
    // The project in another folder.
    void MoveTo(const QString& folder)
    {
        base = folder;
        project = folder + QStringLiteral("/Projekt.v2p");
        section.SetPath(project);
    }

    static TagBDPole* Field(int id, const char* name, int32_t type, int32_t size, int32_t format = 0, int shownAt = -1,
                            const char* caption = "")
    {
        auto* f = new TagBDPole;
        f->SetId(id);
        f->SetName(QString::fromUtf8(name));
        f->SetType(type);
        f->SetSize(size);
        f->SetFormat(format);
        f->SetShown(shownAt >= 0);
        f->SetPosition(shownAt >= 0 ? shownAt : 0);
        f->SetCaption(QString::fromUtf8(caption));
        return f;
    }

    // The database as the editor leaves it in the section.
    TagBD* AddGoods()
    {
        TagBD db;
        db.SetId(0);
        db.SetName(QStringLiteral("Magazyn"));
        auto* table = new TagBDTbl;
        table->SetId(50);
        table->SetName(QStringLiteral("Towary"));
        ElementList* fields = table->GetFields();
        fields->AddTail(Field(150, "nazwa", POLE_TEKST, 40, 0, 0, "Nazwa"));
        fields->AddTail(Field(151, "ilosc", POLE_LICZBA, 4, 0, 1, "Ilość"));
        fields->AddTail(Field(152, "data", POLE_DATA, 4, 0, 3, "Data"));
        fields->AddTail(Field(153, "cena", POLE_FLOAT, 8, 2, 2, "Cena"));
        fields->AddTail(Field(154, "kiedy", POLE_DATA_CZAS, 8));
        db.GetTables()->AddTail(table);
        section.AddDatabase(db);
        section.SetNextTableId(51);
        section.SetNextFieldId(155);
        return Goods();
    }
    // `count` records added to "Towary" past the program, nazwa and ilosc given as SQL over the
    // record's number i (1..count).
    bool FillGoods(int count, const char* name, const char* quantity) const
    {
        sqlite3* file = nullptr;
        const QByteArray sql = QByteArray("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < ")
            + QByteArray::number(count) + ") INSERT INTO Towary (nazwa, ilosc) SELECT " + name + ", " + quantity + " FROM c";
        const bool filled = sqlite3_open(QFile::encodeName(File()).constData(), &file) == SQLITE_OK
            && sqlite3_exec(file, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(file);
        return filled;
    }
    TagBD* Goods() const { return section.FindDatabase(0); }
    TagBDTbl* Table() const { return section.FindTable(50); }
    TagBDPole* Pole(int id) const { return section.FindField(id); }
    QString File(const QString& name = QStringLiteral("Magazyn"), const char* ext = ".db") const
    {
        return base + QStringLiteral("/BAZA/") + name + QString::fromLatin1(ext);
    }

    static constexpr int32_t kDb = 30000;
    static constexpr int32_t kTable = 30050;
    static constexpr int32_t Addr(int id) { return 30000 + id; }
};
