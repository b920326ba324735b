/*
 * Moves the options between the project's sections and the sheet's fields. Fill copies the values
 * and clones the two event actions, the sheet then edits this form alone, CheckAccess judges the
 * account fields, and WriteBack puts the lot back into the sections. Apply wraps WriteBack for a
 * whole document. The action copies exist from Fill until WriteBack, which drops them, so a form
 * is filled again before another round.
 */
#include "app/ui/OptionsForm.h"
#include "app/CVitrel2Doc.h"
#include "app/TpDefault.h"
#include "app/TpLogIn.h"
#include "automation/TpBD.h"
#include "screens/Tav_Akcja.h"

const QStringList OptionsForm::kGridTypes = {QStringLiteral("Linie"), QStringLiteral("Punkty")};
const QStringList OptionsForm::kLanguages = {QStringLiteral("polski"), QStringLiteral("czeski"),
                                             QStringLiteral("angielski")};
const QString OptionsForm::kHelpLine = QStringLiteral("Na klawisz F1 - Pomoc");
const QString OptionsForm::kCloseLine = QStringLiteral("Na koniec programu");

QString OptionsForm::GridTypeText(int32_t type)
{
    // The position in kGridTypes is the stored number: 0 gives "Linie", 1 "Punkty", and 2 or -1 an
    // empty text. Reordering the list would change the meaning of saved projects.
    return type >= 0 && type < kGridTypes.size() ? kGridTypes[type] : QString();
}

int32_t OptionsForm::GridTypeFromText(const QString& text, int32_t current)
{
    const int found = int(kGridTypes.indexOf(text));
    // A stored type 5 is shown as an empty text; that text is not in the list, so 5 comes back and
    // survives an OK.
    return found >= 0 ? found : current;
}

int32_t OptionsForm::OpenedLanguage(int32_t stored)
{
    // 3 is let through although kLanguages ends at 2: LanguageEntry then selects nothing, and
    // WriteBack stores 3 again if the field is left alone.
    return stored >= 0 && stored <= 3 ? stored : 0;
}

int OptionsForm::LanguageEntry(int32_t language)
{
    return language >= 0 && language < kLanguages.size() ? int(language) : -1;
}

OptionsForm::OptionsForm() = default;
OptionsForm::~OptionsForm() = default;

void OptionsForm::Fill(TpDefault& defaults, TpLogIn& logIn, const TpBD& databases)
{
    title = defaults.title;
    help_ = defaults.GetHelpAction()->Clone();
    close_ = defaults.GetCloseAction()->Clone();

    gridVisible = defaults.gridVisible;
    snap = defaults.snap;
    gridStepX = defaults.gridStepX;
    gridStepY = defaults.gridStepY;
    gridType = GridTypeText(defaults.gridType);
    gridColour = defaults.gridColour;

    accessAllowed = logIn.CanChangeSettings();
    accessControl = logIn.GetAccessControl();
    journal = logIn.IsJournalOn();
    adminName = logIn.GetAdminName();
    // The stored form is handed out only to whom may change it.
    if (accessAllowed && !PasswordEntry::IsUnset(logIn.GetAdminStoredPassword()))
        adminEntry = PasswordEntry(logIn.GetAdminPassword());
    else
        adminEntry = PasswordEntry();
    // Both fields start out equal, so an untouched password passes the confirmation check. With a
    // password never set both are empty, and CheckAccess refuses them until one is typed.
    adminPassword = adminEntry.Shown();
    adminConfirm = adminEntry.Shown();

    configLevel = defaults.configLevel;
    reportConfig = defaults.reportConfig;
    trendConfig = defaults.trendConfig;

    language = OpenedLanguage(databases.GetLanguage());
}

void OptionsForm::Fill(CVitrel2Doc& doc)
{
    Fill(doc.GetDefaults(), doc.GetLogIn(), doc.GetDatabases());
}

void OptionsForm::SetHelpAction(const Tav_Akcja* action)
{
    // A null action becomes an empty one, so that EditAction and WriteBack still have an object to
    // work on.
    help_ = action ? action->Clone() : std::make_unique<Tav_Akcja>();
}

void OptionsForm::SetCloseAction(const Tav_Akcja* action)
{
    close_ = action ? action->Clone() : std::make_unique<Tav_Akcja>();
}

int OptionsForm::EditAction(int line)
{
    Tav_Akcja* action = line == 0 ? help_.get() : line == 1 ? close_.get() : nullptr;
    return action ? action->Edit() : 0;
}

UserForm::Problem OptionsForm::CheckAccess() const
{
    // Without the right the password fields were filled empty, which CheckAccount would refuse,
    // and the other pages could never be confirmed.
    if (!accessAllowed)
        return {};
    return UserForm::CheckAccount(adminName, adminPassword, adminConfirm);
}

QString OptionsForm::WriteBack(TpDefault& defaults, TpLogIn& logIn, TpBD& databases)
{
    // Asked once: turning access control on may take the right away from the one who holds the
    // sheet, so the flag is written after the account it was allowed to change.
    if (accessAllowed && logIn.CanChangeSettings()) {
        logIn.SetJournalOn(journal);
        logIn.SetAdminName(adminName);
        // The untouched marker must not reach SetAdminPassword, where it would be taken for a new
        // password. Hashing starts only when the setter returns true.
        if (!adminEntry.Keeps(adminPassword) && logIn.SetAdminPassword(adminPassword))
            logIn.SealInBackground();
        logIn.SetAccessControl(accessControl);
    }

    defaults.snap = snap;
    defaults.gridVisible = gridVisible;
    defaults.gridStepY = gridStepY;
    defaults.gridStepX = gridStepX;
    defaults.gridColour = gridColour;
    databases.SetLanguage(language);
    defaults.gridType = GridTypeFromText(gridType, defaults.gridType);
    defaults.reportConfig = reportConfig;
    defaults.configLevel = configLevel;
    defaults.trendConfig = trendConfig;
    defaults.title = title;

    // The pointers are only lent: the form still owns the copies and destroys them just below. A
    // null copy leaves the action in the defaults as it is.
    if (help_)
        defaults.SetHelpAction(help_.get());
    if (close_)
        defaults.SetCloseAction(close_.get());
    help_.reset();
    close_.reset();
    return title;
}

void OptionsForm::Apply(CVitrel2Doc& doc)
{
    const QString newTitle = WriteBack(doc.GetDefaults(), doc.GetLogIn(), doc.GetDatabases());
    // An emptied title has already gone into the defaults, but the document keeps its own.
    if (!newTitle.isEmpty())
        doc.SetTitle(newTitle);
    doc.SetModifiedFlag();
    doc.RefreshAll();
}
