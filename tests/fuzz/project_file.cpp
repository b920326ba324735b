// The project file through the document's open: the bytes become a ".v2p" in a folder of their
// own and a new document opens it, every message box answered. A project that opens must save,
// and what it saves must open again and, after one more reading, save to the same bytes: an old
// action area without a condition keeps a reversed rectangle until it is drawn, and its saved form,
// which has the condition, is normalised on the next reading.
#include "FuzzSupport.h"
#include "app/CVitrel2Doc.h"
#include "app/TpLogIn.h"
#include "common/ScriptedPrompt.h"
#include "platform/Archive.h"
#include "platform/PasswordHash.h"
#include <QBuffer>
#include <QDir>
#include <QFile>

namespace {

QString ProjectPath()
{
    static const QString folder = Fuzz::ScratchDir() + QStringLiteral("/projekt");
    // Nothing a previous input left (section folders, the journal, "punkty.h") may change this one.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder + QStringLiteral("/Fuzz.v2p");
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    Fuzz::Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size(),
                "cannot write the project file");
}

// Opening a project never hashes a password, whatever the file holds.
int Open(CVitrel2Doc& doc, const QString& path)
{
    const auto derivations = PasswordHash::Derivations();
    const int opened = doc.OnOpenDocument(path);
    Fuzz::Check(PasswordHash::Derivations() == derivations, "opening a project computed a password hash");
    return opened;
}

// A pending administrator password (a plain one of an older file, or the empty one of a section
// without the account) would be sealed by the first save: an Argon2id hash of interactive cost,
// nearly all of an input's time. The section is read again with one line sealed once for the
// process instead, which a save keeps as it is. What the save writes of a current stored form
// does not depend on the password in it, and the sealing has tests of its own.
void SealAdministrator(TpLogIn& logIn)
{
    if (!logIn.GetAdminStoredPassword().IsPending() || !logIn.HasNoUsers())
        return;
    static const QString sealed = StoredPassword::FromPlain(QStringLiteral("fuzz")).Seal();
    QByteArray section;
    {
        QBuffer buffer(&section);
        buffer.open(QIODevice::WriteOnly);
        Archive ar(&buffer, Archive::Store);
        ar.WriteInt32(logIn.IsJournalOn());
        ar.WriteInt32(0);   // no users
        ar.WriteInt32(1);   // the administrator's account follows
        ar.WriteInt32(logIn.GetAccessControl());
        ar.WriteLine(logIn.GetAdminName());
        ar.WriteLine(sealed);
    }
    QBuffer buffer(&section);
    buffer.open(QIODevice::ReadOnly);
    Archive ar(&buffer, Archive::Load);
    logIn.Load(ar);
    Fuzz::Check(!logIn.GetAdminStoredPassword().IsPending(), "a sealed password read back is pending");
}

QByteArray Saved(CVitrel2Doc& doc)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    Archive ar(&buffer, Archive::Store);
    try {
        doc.WriteProject(ar);
    } catch (const FileError&) {
        Fuzz::Fail("an opened project cannot be saved");
    }
    return out;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Init();
    Fuzz::Prompt().Clear();
    const QString path = ProjectPath();
    WriteFile(path, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));

    QByteArray saved;
    {
        CVitrel2Doc doc;
        if (!Open(doc, path)) {
            Fuzz::Check(!doc.IsModified() && doc.IsUntitled(), "a refused project stays open");
            return 0;
        }
        // Saving may hash the users' passwords, a log-in's cost each: far too slow for a fuzzing
        // loop, so the save check is left to projects without users.
        if (!doc.GetLogIn().HasNoUsers())
            return 0;
        SealAdministrator(doc.GetLogIn());
        saved = Saved(doc);
    }
    for (int reading = 0; reading < 2; ++reading) {
        WriteFile(path, saved);
        CVitrel2Doc doc;
        Fuzz::Check(Open(doc, path) == 1, "a saved project does not open");
        const QByteArray again = Saved(doc);
        // Saved bytes that come back unchanged are stable already: reading them again would give
        // them once more, so the second reading is only for a first save that changed.
        if (again == saved)
            break;
        Fuzz::Check(reading == 0, "a saved project changes when opened and saved again");
        saved = again;
    }
    return 0;
}
