/*
 * Holds the screens of the open project: the one being edited, the index of the others with their
 * files, and the pages read for printing. Opening, creating and importing first ask about unsaved
 * edits, then replace the current screen; saving writes the file first and brings the index up to
 * date after it. Script numbers in memory can run ahead of those in the files after a script is
 * deleted, so reads for editing and writes pass through the pending renumbering. That renumbering
 * reaches the files in steps: prepare, write, restore if something fails, end. Dialogs and view
 * actions go through optional hooks.
 */
#include "screens/TpObrazy.h"
#include "core/PointFinders.h"
#include "core/SectionCalls.h"
#include "core/TagFind.h"
#include "core/ui/XNazwaProf.h"
#include "platform/Archive.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include "platform/UiServices.h"
#include "screens/ElementWalk.h"
#include "screens/ScreenFile.h"
#include "screens/ScreenPrintPages.h"
#include "screens/TagTmpObr.h"
#include "screens/Tav_ObrElem.h"
#include "screens/ui/XOtwObraz.h"
#include "platform/WindowParents.h"
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <utility>

namespace {

const QString kTitleTaken = QStringLiteral("Plansza o tej nazwie już jest");
const QString kWriteError = QStringLiteral("Błąd zapisu planszy");
const QString kScreenReadError = QStringLiteral("błąd odczytu obrazu !!!");
const QString kScreenFilter = QStringLiteral("plansza (*.o2b)");
const QString kScreenSuffix = QStringLiteral("o2b");
const QString kNotDeleted = QStringLiteral("Program nie zostanie wykasowany");
const QString kNotSaved = QStringLiteral("Odwołania do skryptów nie mogą być przenumerowane. Projekt nie został zapisany");

// The reference search: the hits (TagFind, kind 1) of the elements for the point, as screen n.
void FindIn(ElementList& elements, ElementList& hits, Adres address, int screen)
{
    WalkElements(elements, [&](Tav_ObrElem& element) {
        element.FindPoint(hits, address, screen);
        return false;
    });
}

// An open modal dialog becomes the parent, so that a prompt started from inside it stacks on top
// of it instead of on the main window.
QWidget* DialogParent()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return WindowParents::ForModal();
}

}   // namespace

TpObrazy::TpObrazy()
{
    current_.SetIndex(&index_);
    // The hook is looked up at each call, not copied here, so a view that is attached later or
    // detached is respected.
    current_.SetDeselect([this] {
        if (view_.deselectAll)
            view_.deselectAll();
    });
}

TpObrazy::~TpObrazy()
{
    // The elements go before the hooks that might be told about them.
    view_ = {};
    current_.ClearElements();
}

// ---- project ----

void TpObrazy::LoadScreenList(const QString& projectPath)
{
    SectionCalls::Record("screens.LoadScreenList");
    // The document asked about the last project's changes, the screen's among them; they are not
    // asked about again, nor saved into this project.
    current_.Saved();
    index_.Read(projectPath);
    unreadable_ = index_.Unreadable();
    damaged_.Clear();
    // Only files with content are kept: an empty one has nothing that a later save could destroy.
    for (const QString& path : unreadable_)
        if (QFileInfo(path).size() > 0)
            damaged_.Keep(path);
    // Until the notice is taken or a first screen file is opened, damage found in a screen is
    // collected for the notice instead of being shown at once.
    opening_ = true;
    // Another project: its files are their own numbering.
    renumbering_.Clear();
    prepared_.clear();
}

// Builds one text from two sources: the files the index could not read and the damaged current
// screen. The list of unreadable files is emptied here, so they are reported once; with nothing to
// tell the result is an empty string.
QString TpObrazy::TakeLoadNotice()
{
    opening_ = false;
    QStringList parts;
    // The current screen's file is named below, with its copy.
    QStringList unreadable = std::exchange(unreadable_, {});
    // A path noted as damaged would otherwise be listed twice, here and in the damaged file's own
    // message.
    unreadable.removeIf([this](const QString& path) { return damaged_.WasNoted(path); });
    if (!unreadable.isEmpty())
        parts << QStringLiteral("Nie mogę odczytać plansz (pliki pozostały bez zmian):\n") + unreadable.join(QLatin1Char('\n'));
    if (damaged_.IsNoted())
        parts << damaged_.Take();
    return parts.join(QStringLiteral("\n\n"));
}

void TpObrazy::Reset()
{
    unreadable_.clear();
    damaged_.Clear();
    opening_ = false;
    SectionCalls::Record("screens.Reset");
    index_.Clear();
    current_.Start(0, false);
    pages_.DropPages();
    renumbering_.Clear();
    prepared_.clear();
}

// The state is remembered before the index moves to the new folder; ReturnTo needs it when the
// save under the new name does not go through. The renumbering is copied as well, because the save
// may clear it.
QString TpObrazy::CopyOnSaveAs(const QString& newProjectPath)
{
    SectionCalls::Record("screens.CopyOnSaveAs");
    beforeMove_ = {current_.IsModified() != 0, current_.GetTitle(), current_.GetFileNumber(), renumbering_};
    return index_.CopyOnSaveAs(newProjectPath);
}

// Undoes CopyOnSaveAs for the screens: the index is read again from the old project, then title,
// number, modified mark and renumbering come back from the remembered state. It relies on
// CopyOnSaveAs having been called before.
void TpObrazy::ReturnTo(const QString& projectPath)
{
    index_.Read(projectPath);
    // The save may have written the screen into the new folder (which is put back) and taken the
    // files' renumbering as done: the open project's files have neither.
    current_.SetTitle(beforeMove_.title);
    current_.SetFileNumber(beforeMove_.number);
    if (beforeMove_.modified)
        current_.SetModified();
    renumbering_ = beforeMove_.renumbering;
}

// Returns 1 when there is nothing to write or the screen was written, 0 on failure. A new screen
// is written even when it was not modified, because it has no file yet.
int TpObrazy::SaveWithProject()
{
    SectionCalls::Record("screens.SaveScreen");
    if (!current_.IsModified() && !IsNewScreen())
        return 1;
    // A project saved under a name its sections were never given: there is no folder to write to.
    if (index_.Folder().isEmpty())
        return 0;
    // The project's save names the file with the others that failed.
    return Write(false);
}

// ---- current screen ----

void TpObrazy::AddElement(std::unique_ptr<Tav_ObrElem> element) { current_.AddElement(std::move(element)); }

// A title may be kept by its own screen, so only an entry with a different number refuses it. A
// screen already in the index gets its entry changed and is marked modified, since its file still
// has the old title; a new screen just takes the title.
int TpObrazy::Rename(const QString& title)
{
    const ScreenIndex::Entry* taken = index_.EntryWithTitle(title);
    if (taken && taken->number != current_.GetFileNumber()) {
        Prompt::Show(kTitleTaken);
        return 0;
    }
    current_.SetTitle(title);
    if (ScreenIndex::Entry* entry = index_.EntryOf(current_.GetFileNumber())) {
        entry->title = title;
        current_.SetModified();
    }
    return 1;
}

int TpObrazy::RenameDialog()
{
    QString text = current_.GetTitle();
    if (!AskName(QStringLiteral("Nowa nazwa planszy"), text))
        return 0;
    return Rename(text);
}

// ---- screens ----

int TpObrazy::OpenScreen(int n, int printMode)
{
    SectionCalls::Record("screens.OpenScreen");
    // Print mode adds a page and leaves the current screen alone, so nothing is asked about its
    // edits.
    if (printMode != 0)
        return AddPrintPage(n);
    // Checked before AskSave, so that nobody is asked to save for a screen that cannot be opened.
    if (!QFileInfo(index_.ScreenPath(n)).isFile())
        return 0;
    if (!AskSave())
        return 0;
    return LoadCurrent(n);
}

// Returns 1 only when the file was read whole. A 0 has two meanings, which the missing flag tells
// apart: the file could not be opened and the current screen is untouched, or it was damaged and
// the current screen now holds what could be read.
int TpObrazy::LoadCurrent(int n, bool* missing)
{
    const QString path = index_.ScreenPath(n);
    QFile file(path);
    if (missing)
        *missing = false;
    if (!file.open(QIODevice::ReadOnly)) {
        if (missing)
            *missing = true;
        return 0;
    }
    // Whatever was asked about the edits has been answered: the screen is its file now.
    current_.Start(n, false);
    // Read and cleared in one step: only the first screen opened after the project list is loaded
    // defers its message to TakeLoadNotice.
    const bool atOpening = std::exchange(opening_, false);
    Archive ar(&file, Archive::Load);
    QString read;
    if (ReadCurrent(ar, read) == int(ScreenFile::Result::Ok))
        return 1;
    file.close();
    // An empty file holds nothing that a save could lose; a damaged one is kept and told once.
    if (file.size() == 0 || damaged_.WasNoted(path))
        return 0;
    damaged_.Note(path, read);
    if (!atOpening)
        Prompt::Show(damaged_.Take(), Prompt::Ok | Prompt::IconWarning);
    return 0;
}

// Reads into the current screen and describes the outcome in the read text. If 12 elements arrive
// out of a declared 20, it says 12 of 20; if damage comes before the count is known, declared
// stays -1 and only the 12 are named.
int TpObrazy::ReadCurrent(Archive& ar, QString& read)
{
    int declared = -1;
    const int before = current_.Elements().Count();
    const int result = current_.Read(ar, &declared);
    // Done whatever the result, because elements read before the damage stay in the screen and
    // need current script numbers too.
    RenumberRead(current_.Elements());
    const int taken = current_.Elements().Count() - before;
    read = declared >= 0 ? QStringLiteral("Liczba wczytanych elementów: %1 z %2.").arg(taken).arg(declared)
                         : QStringLiteral("Liczba wczytanych elementów: %1.").arg(taken);
    return result;
}

// Writes the current screen and returns 1 on success. With tell false, a failure to write the file
// gives no message here, but a title already taken and a missing folder are still reported. Index,
// number and modified mark change only after the file is written, so a failure leaves them as they
// were.
int TpObrazy::Write(bool tell)
{
    // Asked once at the start, because appending the entry below changes the index that numbers
    // are compared with.
    const bool isNew = IsNewScreen();
    if (isNew && HasTitle(current_.GetTitle())) {
        Prompt::Show(kTitleTaken);
        return 0;
    }
    if (index_.Folder().isEmpty()) {
        Prompt::Show(kWriteError);
        return 0;
    }
    if (!index_.MakeScreensFolder())
        return 0;
    // Numbers run from 0, so the count is the next free one: with five screens, 0 to 4, a new one
    // becomes 5.
    const int number = isNew ? index_.Count() : current_.GetFileNumber();
    const QString path = index_.ScreenPath(number);
    // A damaged file stays as it is while its copy cannot be made: what the screen lacks is there.
    if (!damaged_.MayWrite(path)) {
        if (tell)
            Prompt::Show(kWriteError + QLatin1Char('\n') + damaged_.SaveFailure(path), Prompt::Ok | Prompt::IconWarning);
        return 0;
    }
    if (!WriteCurrentFile(path)) {
        if (tell)
            Prompt::Show(kWriteError);
        return 0;
    }
    // Written whole: should it be damaged again, it is kept and told again.
    damaged_.Written(path);
    const QString title = ScreenFile::LineSafe(current_.GetTitle());
    if (isNew) {
        index_.Append(title, current_.GetBackground());
    } else if (ScreenIndex::Entry* entry = index_.EntryOf(number)) {
        entry->title = title;
        entry->background = current_.GetBackground();
    }
    current_.SetTitle(title);
    current_.SetFileNumber(number);
    current_.Saved();
    return 1;
}

int TpObrazy::SaveScreen()
{
    return Write();
}

// Write takes title and number from the current screen, so both are set first and put back if it
// fails. The own title saves to the own file; the title of another screen, once confirmed, takes
// over that screen's number and file; a free title takes the next number. With four screens,
// saving screen 2 under a free title makes it screen 4.
int TpObrazy::SaveScreenAs()
{
    QString text = current_.GetTitle();
    if (!AskName(QStringLiteral("Zapisz Planszę Jako"), text))
        return 0;
    const QString oldTitle = current_.GetTitle();
    const int oldNumber = current_.GetFileNumber();
    if (const ScreenIndex::Entry* taken = index_.EntryWithTitle(text)) {
        if (taken->number != oldNumber) {
            if (Prompt::Show(QStringLiteral("Plansza o tej nazwie już jest. Zamienić"),
                             Prompt::YesNo | Prompt::IconQuestion) != Prompt::AnswerYes)
                return 0;
            current_.SetFileNumber(taken->number);
        }
    } else {
        // A new title makes a new screen; the file of this one stays as it was last saved.
        current_.SetFileNumber(index_.Count());
    }
    current_.SetTitle(text);
    if (Write())
        return 1;
    current_.SetTitle(oldTitle);
    current_.SetFileNumber(oldNumber);
    return 0;
}

// Returns 1 when the caller may replace the screen, 0 when the answer was cancel or the save
// failed. Answering No does not clear the modified mark, so if the caller's next dialog is
// cancelled, the edits are still there and still count as unsaved.
int TpObrazy::AskSave()
{
    if (!current_.IsModified())
        return 1;
    const int answer = Prompt::Show(QStringLiteral("Plansza została zmieniona. Zapisać zmiany ?"),
                                    Prompt::YesNoCancel | Prompt::IconQuestion);
    if (answer == Prompt::AnswerYes)
        return SaveScreen();
    if (answer == Prompt::AnswerNo)
        return 1;
    return 0;
}

int TpObrazy::NewScreen()
{
    if (!AskSave())
        return 0;
    // The proposed name counts from 1 while numbers count from 0: with three screens it is
    // "plansza4" for number 3.
    QString text = QStringLiteral("plansza%1").arg(index_.Count() + 1);
    if (!AskName(QStringLiteral("Nowa Plansza"), text))
        return 0;
    if (HasTitle(text)) {
        Prompt::Show(kTitleTaken);
        return 0;
    }
    // No file or index entry is made yet; the screen gets them at its first save.
    current_.Start(index_.Count(), false);
    current_.SetTitle(ScreenFile::LineSafe(text));
    return 1;
}

int TpObrazy::OpenScreenDialog()
{
    if (!AskSave())
        return 0;
    const int chosen = PickScreen(current_.GetFileNumber());
    if (chosen < 0 || chosen == current_.GetFileNumber())
        return 0;
    bool missing = false;
    LoadCurrent(chosen, &missing);
    // A damaged file still counts as opened, since the current screen has been replaced by it;
    // only a file that could not be opened gives 0.
    return missing ? 0 : 1;
}

// Writes a copy elsewhere: the screen keeps its number, title and modified mark, and the index
// gets no entry.
int TpObrazy::ExportScreen()
{
    const QString path = SaveFileName({QStringLiteral("Zapisz planszę"), index_.ScreensFolder(),
                                       QStringLiteral("eksport%1.o2b").arg(index_.Count()), kScreenSuffix,
                                       kScreenFilter});
    if (path.isEmpty())
        return 0;
    if (!WriteCurrentFile(path)) {
        Prompt::Show(kWriteError);
        return 0;
    }
    return 1;
}

int TpObrazy::ImportScreen()
{
    if (!AskSave())
        return 0;
    const QString path = OpenFileName({QStringLiteral("Otwórz planszę"), index_.ScreensFolder(),
                                       QStringLiteral("*.o2b"), kScreenSuffix, kScreenFilter});
    if (path.isEmpty())
        return 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // The screen takes the next free number, not the chosen file, so later saves go into the
    // project and the imported file is not written to.
    current_.Start(index_.Count(), true);
    Archive ar(&file, Archive::Load);
    QString read;
    if (ReadCurrent(ar, read) != int(ScreenFile::Result::Ok)) {
        // The file stays as it is: the imported screen gets a file of its own.
        Prompt::Show(QStringLiteral("Błąd odczytu pliku: %1\n%2").arg(path, read), Prompt::Ok | Prompt::IconWarning);
        return 0;
    }
    QString name = QFileInfo(path).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    // The name without its last extension, followed by the screen count: "pompa.v2.o2b" with seven
    // screens gives "pompa.v27".
    current_.SetTitle(ScreenFile::LineSafe(name + QString::number(index_.Count())));
    while (HasTitle(current_.GetTitle())) {
        Prompt::Show(kTitleTaken);
        QString text = current_.GetTitle();
        AskName(QStringLiteral("Zmień tytuł planszy"), text);
        current_.SetTitle(ScreenFile::LineSafe(text));
    }
    return 1;
}

// Print mode 0 reads into the current screen, any other into the page, which must then be given.
// Only damage is reported to the user; other failures just return 0.
int TpObrazy::ReadScreen(Archive& ar, int printMode, TagTmpObr* page)
{
    if (printMode != 0 && !page)
        return 0;
    const int result = printMode == 0 ? current_.Read(ar) : pages_.ReadPage(ar, *page);
    RenumberRead(printMode == 0 ? current_.Elements() : page->Elements());
    if (result == int(ScreenFile::Result::Damaged))
        ShowReadError();
    return result == int(ScreenFile::Result::Ok) ? 1 : 0;
}

void TpObrazy::ShowReadError() const
{
    Prompt::Show(kScreenReadError);
}

// ---- print pages ----

int TpObrazy::AddPrintPage(int n)
{
    QFile file(index_.ScreenPath(n));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    auto page = std::make_unique<TagTmpObr>();
    Archive ar(&file, Archive::Load);
    // The page is appended only when read whole; a partly read one is dropped with its elements.
    if (!ReadScreen(ar, 1, page.get()))
        return 0;
    pages_.Append(std::move(page));
    return 1;
}

int TpObrazy::AddScreenToPage(int n, int dx, int dy)
{
    // This makes the screen the last page, which the merge then works on. Merging after a failed
    // read would act on a page added earlier.
    if (!OpenScreen(n, 1))
        return 0;
    pages_.MergeLast(dx, dy);
    return 1;
}

PrintSource& TpObrazy::GetPrintSource()
{
    if (!printSource_)
        printSource_ = std::make_unique<ScreenPrintPages>(*this);
    return *printSource_;
}

void TpObrazy::PrintPages()
{
    if (view_.printPages)
        view_.printPages(false);
}

void TpObrazy::PreviewPages()
{
    if (view_.printPages)
        view_.printPages(true);
}

// ---- reference search ----

void TpObrazy::FindInScreenFile(ElementList& hits, Adres address, int n)
{
    // The current screen is searched in memory, so unsaved edits are found and its older file is
    // not read.
    if (n == current_.GetFileNumber()) {
        FindIn(current_.Elements(), hits, address, n);
        return;
    }
    TagTmpObr page;
    int32_t nextId = kFirstPrintId;
    const int result = index_.ReadPage(n, page, nextId);
    // What was read before damage is searched too.
    FindIn(page.Elements(), hits, address, n);
    if (result == int(ScreenFile::Result::Damaged))
        ShowReadError();
}

void TpObrazy::FindInAllScreens(ElementList& hits, Adres address)
{
    bool damaged = false;
    for (int n = 0; n < index_.Count(); ++n) {
        if (n == current_.GetFileNumber()) {
            FindIn(current_.Elements(), hits, address, n);
            continue;
        }
        TagTmpObr page;
        int32_t nextId = kFirstPrintId;
        // The read stands on the left of the || on purpose: the other way round, the first damaged
        // file would stop all later ones from being read.
        damaged = index_.ReadPage(n, page, nextId) == int(ScreenFile::Result::Damaged) || damaged;
        FindIn(page.Elements(), hits, address, n);
    }
    // A new screen has no entry, so the loop above never reaches its number.
    if (IsNewScreen())
        FindIn(current_.Elements(), hits, address, current_.GetFileNumber());
    if (damaged)
        ShowReadError();
}

void TpObrazy::RegisterFinder(PointFinders& finders)
{
    finders.Register({TagFind::Screen,
                      [this](Adres address, ElementList& hits) { FindInAllScreens(hits, address); },
                      [this](const TagFind& hit) {
                          if (hit.GetScreen() != current_.GetFileNumber())
                              return GetScreenName(hit.GetScreen());
                          // A title never set is a null string; the finder gets an empty one that
                          // is not null.
                          const QString& title = current_.GetTitle();
                          return title.isNull() ? QStringLiteral("") : title;
                      },
                      [this](const TagFind& hit) { GoToHit(hit); }});
}

void TpObrazy::GoToHit(const TagFind& hit)
{
    if (view_.deselectAll)
        view_.deselectAll();
    if (hit.GetScreen() != current_.GetFileNumber()) {
        // The result is not used: a damaged screen returns 0 yet is open. Comparing the numbers
        // afterwards tells whether the hit's screen is really the current one.
        OpenScreen(hit.GetScreen(), 0);
        // Cancelled, or the screen is gone.
        if (current_.GetFileNumber() != hit.GetScreen())
            return;
    }
    if (view_.selectHit)
        view_.selectHit(hit);
}

// ---- dialogs ----

bool TpObrazy::AskName(const QString& caption, QString& text)
{
    if (dialogs_.askName)
        return dialogs_.askName(caption, text);
    XNazwaProf prompt(DialogParent());
    prompt.SetCaption(caption);
    prompt.SetText(text);
    if (UiServices::Get().RunModal(prompt) != QDialog::Accepted)
        return false;
    text = prompt.GetText();
    return true;
}

// Returns the chosen number, or -1 when the picker was cancelled.
int TpObrazy::PickScreen(int preselected)
{
    if (dialogs_.pickScreen)
        return dialogs_.pickScreen(preselected);
    XOtwObraz picker(DialogParent());
    picker.SetScreens(this);
    picker.SetScreen(preselected);
    if (UiServices::Get().RunModal(picker) != QDialog::Accepted)
        return -1;
    return picker.GetScreen();
}

namespace {
QString RunFileDialog(const TpObrazy::FileRequest& request, bool save)
{
    QFileDialog dialog(DialogParent(), request.caption, request.folder);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(request.suffix);
    dialog.setNameFilter(request.filter);
    // A name with an asterisk, as the import passes, is a pattern and not a file to select.
    if (!request.name.contains(QLatin1Char('*')))
        dialog.selectFile(request.name);
    if (UiServices::Get().RunModal(dialog) != QDialog::Accepted)
        return QString();
    // An empty string stands for no choice, which is how the callers recognise a cancelled dialog.
    return dialog.selectedFiles().value(0);
}
}   // namespace

QString TpObrazy::SaveFileName(const FileRequest& request)
{
    if (dialogs_.saveFile)
        return dialogs_.saveFile(request);
    return RunFileDialog(request, true);
}

QString TpObrazy::OpenFileName(const FileRequest& request)
{
    if (dialogs_.openFile)
        return dialogs_.openFile(request);
    return RunFileDialog(request, false);
}

// ---- script references ----

bool TpObrazy::WriteCurrentFile(const QString& path)
{
    // Until the renumbering is carried into all files, each file must keep the old script numbers.
    // One written with current numbers would be shifted a second time when next read. The mapping
    // is done on copies, so the elements on the screen keep their current numbers.
    if (!renumbering_.IsPending())
        return current_.WriteFile(path);
    ElementList copies = ScreenUndo::Snapshot(current_.Elements());
    ScriptRefs::Map(copies, [this](int32_t script) { return renumbering_.ToFiles(script); });
    return ScreenFile::WriteFile(path, current_.GetTitle(), current_.GetBackground(), &copies);
}

// The counterpart of WriteCurrentFile: turns the files' script numbers into current ones just
// after reading. It must run once per read, as a second pass would shift the numbers again.
void TpObrazy::RenumberRead(ElementList& elements) const
{
    if (renumbering_.IsPending())
        ScriptRefs::Map(elements, [this](int32_t script) { return renumbering_.ToCurrent(script); });
}

// Unlike the point search, which accepts partly read pages, this fails on any damage: a reference
// count from half a screen could be too low.
bool TpObrazy::ReadWhole(int n, TagTmpObr& page) const
{
    QFile file(index_.ScreenPath(n));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    Archive ar(&file, Archive::Load);
    int32_t nextId = kFirstPrintId;
    if (page.ReadScreenFile(ar, nextId) != int(ScreenFile::Result::Ok))
        return false;
    RenumberRead(page.Elements());
    return true;
}

void TpObrazy::ShowUnreadable(int n, const QString& consequence) const
{
    Prompt::Show(QStringLiteral("Nie mogę odczytać planszy: ") + index_.ScreenPath(n) + QLatin1Char('\n') + consequence,
                 Prompt::Ok | Prompt::IconWarning);
}

// Counts over the current screen in memory and the files of the others. Returns -1, after a
// message, as soon as one existing file cannot be read whole, because the script might be used
// there.
int TpObrazy::CountScriptRefs(int script)
{
    int count = ScriptRefs::Count(current_.Elements(), script);
    for (int n = 0; n < index_.Count(); ++n) {
        // A screen never saved has no file, and so nothing that names a script.
        if (n == current_.GetFileNumber() || !QFileInfo::exists(index_.ScreenPath(n)))
            continue;
        TagTmpObr page;
        if (!ReadWhole(n, page)) {
            ShowUnreadable(n, kNotDeleted);
            return -1;
        }
        count += ScriptRefs::Count(page.Elements(), script);
    }
    return count;
}

void TpObrazy::ScriptDeleted(int script)
{
    if (script < 0)
        return;
    const auto shift = [script](int32_t ref) { return ScriptRefs::AfterDelete(ref, script); };
    ScriptRefs::Map(current_.Elements(), shift);
    // Without this, an undo would bring back elements with the numbers from before the deletion.
    // The clipboard below is shifted for the same reason: a paste would do so too.
    current_.GetUndo().ForEachSnapshot([&](ElementList& snapshot) { ScriptRefs::Map(snapshot, shift); });
    if (view_.elementClipboard)
        if (ElementList* clipboard = view_.elementClipboard())
            ScriptRefs::Map(*clipboard, shift);
    // The files are not touched here; the deletion is recorded and applied when they are read or
    // rewritten.
    renumbering_.Deleted(script);
}

// Works on bytes in memory only. False means the file could not be read or written whole; true
// with changed false means no reference moves and the renumbered bytes are not set.
bool TpObrazy::RenumberFile(const QByteArray& original, QByteArray& renumbered, bool& changed) const
{
    QBuffer in;
    in.setData(original);
    in.open(QIODevice::ReadOnly);
    Archive reader(&in, Archive::Load);
    ScreenFile::Head head;
    ElementList elements;
    int32_t nextId = kFirstPrintId;
    ScreenFile::Sink sink;
    sink.take = [&elements](std::unique_ptr<Tav_ObrElem> element) { elements.AddTail(std::move(element)); };
    // The ids only need to differ within this temporary list, which is discarded at the end.
    sink.nextId = [&nextId] { return nextId++; };
    if (ScreenFile::ReadHead(reader, head) != ScreenFile::Result::Ok
        || ScreenFile::ReadElements(reader, head.version, sink) != ScreenFile::Result::Ok)
        return false;
    changed = ScriptRefs::Map(elements, [this](int32_t script) { return renumbering_.ToCurrent(script); }) > 0;
    if (!changed)
        return true;
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    Archive writer(&out, Archive::Store);
    if (!ScreenFile::Write(writer, head.title, head.background, &elements))
        return false;
    renumbered = out.data();
    return true;
}

// First step: builds the new content of every affected file without writing any. One unreadable
// file cancels the whole preparation, since files in two numberings could not share one pending
// renumbering. The current screen's file must not be saved between this step and the writing, or
// the prepared bytes would replace that save.
bool TpObrazy::PrepareScriptRenumbering()
{
    prepared_.clear();
    if (!renumbering_.IsPending())
        return true;
    for (int n = 0; n < index_.Count(); ++n) {
        RenumberedFile entry;
        entry.path = index_.ScreenPath(n);
        if (!QFileInfo::exists(entry.path))
            continue;
        QFile file(entry.path);
        bool changed = false;
        const bool read = file.open(QIODevice::ReadOnly);
        if (read)
            entry.original = file.readAll();
        if (!read || !RenumberFile(entry.original, entry.renumbered, changed)) {
            ShowUnreadable(n, kNotSaved);
            prepared_.clear();
            return false;
        }
        // A file without a script action that moves is left exactly as it is.
        if (changed)
            prepared_.push_back(std::move(entry));
    }
    return true;
}

// Second step. If the third of three files fails, the first two are put back from their old bytes
// before the message, so the files stay in one numbering.
bool TpObrazy::WriteScriptRenumbering()
{
    for (RenumberedFile& entry : prepared_) {
        if (!Paths::WriteAtomically(entry.path, entry.renumbered)) {
            RestoreScriptRenumbering();
            Prompt::Show(kWriteError + QStringLiteral(": ") + entry.path + QStringLiteral("\nSkrypty nie zostały zapisane"),
                         Prompt::Ok | Prompt::IconWarning);
            return false;
        }
        // Marks the file for restoring; those not yet reached are left alone.
        entry.written = true;
    }
    return true;
}

// Can also be called after a complete write, when a later part of the save fails. A file that
// could not be put back keeps its mark, so another call tries it again.
void TpObrazy::RestoreScriptRenumbering()
{
    for (RenumberedFile& entry : prepared_)
        if (entry.written && Paths::WriteAtomically(entry.path, entry.original))
            entry.written = false;
}

// Last step. When done, the files have the current numbers and the pending renumbering is dropped;
// otherwise it stays for the next save. The old bytes are released either way, so any restoring
// has to come before.
void TpObrazy::EndScriptRenumbering(bool done)
{
    prepared_.clear();
    if (done)
        renumbering_.Clear();
}
