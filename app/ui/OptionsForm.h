#pragma once
#include "app/ui/PasswordEntry.h"
#include "app/ui/UserForm.h"
#include "platform/DcTypes.h"
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class CVitrel2Doc;
class Tav_Akcja;
class TpBD;
class TpDefault;
class TpLogIn;

// The working copies of the options sheet ("Opcje ...") and what its OK writes back. The project
// changes only through Apply; dropping the form (Cancel) drops the copies of the two actions.
class OptionsForm {
public:
    static const QStringList kGridTypes;   // "Linie", "Punkty"
    static const QStringList kLanguages;   // "polski", "czeski", "angielski"
    static const QString kHelpLine;        // "Na klawisz F1 - Pomoc"
    static const QString kCloseLine;       // "Na koniec programu"
    static constexpr int kMaxConfigLevel = 101;

    // The grid type as the sheet shows it ("" for a type without a name), and back: a text that
    // names no type leaves the current one.
    static QString GridTypeText(int32_t type);
    static int32_t GridTypeFromText(const QString& text, int32_t current);
    // A stored language outside 0 to 3 opens as 0.
    static int32_t OpenedLanguage(int32_t stored);
    // The entry of the language in the drop list; -1 (no entry) for language 3.
    static int LanguageEntry(int32_t language);

    OptionsForm();
    ~OptionsForm();
    OptionsForm(const OptionsForm&) = delete;
    OptionsForm& operator=(const OptionsForm&) = delete;

    // Every field from the sections; copies of the help and close actions (made empty in the
    // defaults when missing). The access page is filled (with the administrator password's stored
    // form) only when the access settings may be changed.
    void Fill(TpDefault& defaults, TpLogIn& logIn, const TpBD& databases);
    void Fill(CVitrel2Doc& doc);

    // "Ogólne": the page keeps copies of its own.
    Tav_Akcja* GetHelpAction() const { return help_.get(); }
    Tav_Akcja* GetCloseAction() const { return close_.get(); }
    void SetHelpAction(const Tav_Akcja* action);
    void SetCloseAction(const Tav_Akcja* action);
    // A double click on a line of "Akcje na zdarzenia:": the copy of that line's action edits
    // itself; 0 when nothing changed.
    int EditAction(int line);

    // The checks of the access page after its fields' limits (account name, password,
    // confirmation); none when the page may not change anything.
    UserForm::Problem CheckAccess() const;
    int AdminPasswordLimit() const { return adminEntry.Limit(adminPassword); }

    // OK: the sections get the fields (the access settings only while they may be changed), the
    // defaults get the action copies, which are then dropped. Gives the title.
    QString WriteBack(TpDefault& defaults, TpLogIn& logIn, TpBD& databases);
    // WriteBack into the document's sections; a title that is not empty becomes the document's;
    // the project is marked modified and the views redrawn.
    void Apply(CVitrel2Doc& doc);

    // "Ogólne"
    QString title;
    // "Siatka"
    int32_t gridVisible = 0;
    int32_t snap = 0;
    int32_t gridStepX = 10;
    int32_t gridStepY = 10;
    QString gridType;
    COLORREF gridColour = 0;
    // "Dostęp"
    bool accessAllowed = false;
    int32_t accessControl = 0;
    int32_t journal = 0;
    QString adminName;
    QString adminPassword;
    QString adminConfirm;
    PasswordEntry adminEntry;
    // "Konfiguracja RT"
    int32_t configLevel = 100;
    int32_t reportConfig = 0;
    int32_t trendConfig = 0;
    // "Bazy danych"
    int32_t language = 0;

private:
    std::unique_ptr<Tav_Akcja> help_;
    std::unique_ptr<Tav_Akcja> close_;
};
