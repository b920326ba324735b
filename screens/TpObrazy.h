#pragma once
#include "core/Adres.h"
#include "platform/DamagedFile.h"
#include "platform/DcTypes.h"
#include "screens/CurrentScreen.h"
#include "screens/PrintPages.h"
#include "screens/ScreenIndex.h"
#include "screens/ScriptRefs.h"
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Archive;
class PointFinders;
class PrintSource;
class TagFind;
class TagTmpObr;
class Tav_Element;
class Tav_ObrElem;

// The screens section of the project, the front that owns its three parts: the index of the
// screens (ScreenIndex: title, background and file number of each "o<N>.obr"), the one current
// screen in memory that the view shows and the editor changes (CurrentScreen, with its undo and
// redo snapshots and its element ids) and the print pages that scripts compose (PrintPages). What
// the section does here is what needs more than one part, or the windows: opening, saving,
// importing and renaming screens against the index, the project's steps, the reference search and
// the dialogs.
//
// The current screen is new while its file number is not below the screen count: it has no index
// entry and no file yet. Its entry is added, and the count raised, only once its file is written.
//
// Window thread only.
class TpObrazy {
public:
    static constexpr int32_t kFirstElementId = CurrentScreen::kFirstElementId;
    static constexpr int32_t kLastElementId = CurrentScreen::kLastElementId;
    static constexpr int32_t kFirstPrintId = ::PrintPages::kFirstPrintId;
    static constexpr COLORREF kDefaultBackground = CurrentScreen::kDefaultBackground;
    static constexpr int kDefaultPageWidth = ::PrintPages::kDefaultPageWidth;
    static constexpr int kDefaultPageHeight = ::PrintPages::kDefaultPageHeight;

    // What the section needs of the windows; each may be left empty.
    struct ViewHooks {
        // Before the current screen's elements are deleted or replaced: selections that point at
        // them are dropped.
        std::function<void()> deselectAll;
        // The reference search went to a hit: its screen is current now; the view selects the
        // first element of the hit's type at its (x, y) and repaints completely.
        std::function<void(const TagFind& hit)> selectHit;
        // A print page is drawn: the document's print scale and margins.
        std::function<void(double scale, int marginX, int marginY)> printScale;
        // The active view prints (or previews) the print pages, with the section as their source.
        std::function<void(bool preview)> printPages;
        // The view's element clipboard, whose copies follow deleted scripts too; null: none.
        std::function<ElementList*()> elementClipboard;
    };
    void SetViewHooks(ViewHooks hooks) { view_ = std::move(hooks); }
    // One hook at a time (the document sets some, the main window others).
    ViewHooks& Hooks() { return view_; }

    // A file dialog's settings.
    struct FileRequest {
        QString caption;
        QString folder;
        QString name;     // proposed file name
        QString suffix;   // default extension, without the dot
        QString filter;
    };
    // The dialogs the section runs; empty ones run the program's own (XNazwaProf, XOtwObraz,
    // QFileDialog). Tests put their answers in.
    struct Dialogs {
        // The name prompt with the caption and text; true for OK. The text is what the prompt
        // holds when it closes (as given, after Cancel).
        std::function<bool(const QString& caption, QString& text)> askName;
        // The screen picker over the index, the given screen preselected: the chosen file number,
        // -1 for Cancel.
        std::function<int(int preselected)> pickScreen;
        // The chosen file; empty for Cancel.
        std::function<QString(const FileRequest& request)> saveFile;
        std::function<QString(const FileRequest& request)> openFile;
    };
    void SetDialogs(Dialogs dialogs) { dialogs_ = std::move(dialogs); }

    TpObrazy();
    ~TpObrazy();
    TpObrazy(const TpObrazy&) = delete;
    TpObrazy& operator=(const TpObrazy&) = delete;

    // ---- the parts ----
    ScreenIndex& Index() { return index_; }
    const ScreenIndex& Index() const { return index_; }
    // The edited screen of the view and the editor.
    CurrentScreen& Current() { return current_; }
    const CurrentScreen& Current() const { return current_; }
    ::PrintPages& Pages() { return pages_; }
    // The one-line calls below hand on to a part: the document and the scripts keep one face of
    // the section.

    // ---- project ----
    // Project opened or made: the index read (ScreenIndex::Read). The current screen stays, but
    // its changes were the last project's (the document asked about them): it is unmodified and
    // without history now.
    void LoadScreenList(const QString& projectPath);
    // The screen files the last LoadScreenList could not read (they keep their places and stay as
    // they are), and a damaged screen that the opening made current, named once the project is
    // open; taken.
    QString TakeLoadNotice();
    // A save under a new name failed (and the new folder was put back as it was): the section is
    // back at the project that is still open, the current screen with its changes, title and
    // number as they were before the save (its undo history goes), and the script references of
    // the files still to be renumbered.
    void ReturnTo(const QString& projectPath);
    // New project: index, current elements, print pages and snapshots go; the project path too, so
    // nothing is written into the last project's folder. Title, background, page size and the next
    // print id stay.
    void Reset();
    // Project saved under a new name (ScreenIndex::CopyOnSaveAs): empty when copied, else the
    // file or folder that could not be made (nothing copied stays, the path is the old one).
    QString CopyOnSaveAs(const QString& newProjectPath);
    // The project is saved: the current screen is written when it is modified or new; an
    // unchanged screen is left as its file is. 1 when nothing had to be written or it was written;
    // 0 without a message when it could not be (the project's save names SaveFailure()). A screen
    // file read damaged is not written over while its copy cannot be made.
    int SaveWithProject();
    // The file SaveWithProject could not write, as the project's save names it.
    QString SaveFailure() const { return damaged_.SaveFailure(CurrentScreenPath()); }
    const QString& GetProjectPath() const { return index_.GetProjectPath(); }

    // ---- index ----
    int GetScreenCount() const { return index_.Count(); }
    QString GetScreenName(int n) const { return index_.GetScreenName(n); }
    int HasTitle(const QString& title) const { return index_.HasTitle(title); }

    // ---- current screen ----
    ElementList* GetElements() { return &current_.Elements(); }
    ElementList& Elements() { return current_.Elements(); }
    void AddElement(Tav_Element* element) { current_.AddElement(element); }
    void AddElement(std::unique_ptr<Tav_ObrElem> element);
    void DrawElements(Dc* dc, int hint) { current_.Draw(dc, hint); }
    void ReplaceElements(ElementList elements) { current_.ReplaceElements(std::move(elements)); }
    COLORREF GetBackground() const { return current_.GetBackground(); }
    void SetBackground(COLORREF colour) { current_.SetBackground(colour); }
    const QString& GetTitle() const { return current_.GetTitle(); }
    // The current screen's title (and its entry's): refused, with "Plansza o tej nazwie już jest",
    // when another screen has it. 1 when renamed.
    int Rename(const QString& title);
    // "Z&miana nazwy": the name prompt "Nowa nazwa planszy", then Rename. 1 when renamed.
    int RenameDialog();
    int GetFileNumber() const { return current_.GetFileNumber(); }
    bool IsNewScreen() const { return current_.GetFileNumber() >= index_.Count(); }
    // The file SaveWithProject writes the current screen to.
    QString CurrentScreenPath() const { return index_.ScreenPath(IsNewScreen() ? index_.Count() : current_.GetFileNumber()); }
    int IsModified() const { return current_.IsModified(); }
    void SetModified() { current_.SetModified(); }
    int32_t NewElementId() { return current_.NewElementId(); }

    // ---- screens ----
    // Print mode 0: screen N becomes the current screen (unsaved edits are asked about first;
    // Cancel keeps the screen). Print mode 1: screen N is read into a new last print page. 1 when
    // the screen was read; 0 when its file is missing, the question was cancelled or the file is
    // damaged. A damaged file made current keeps the elements read before the damage; since its
    // next save would write only those over it, the file is copied beside as "<name>.uszk" first
    // and told once, with how much was read (at the opening, with the opening's notices). A
    // damaged print page: "błąd odczytu obrazu !!!".
    int OpenScreen(int n, int printMode);
    // The current screen to its file, through a temporary file. A new screen takes the screen count
    // as its number and gets its entry once written. 1 when written; 0 keeps it modified with its
    // undo and redo, after "Błąd zapisu planszy" (or the folder's message).
    int SaveScreen();
    // "Zapisz Planszę Jako": the name prompt; a title of another screen replaces that screen after
    // "Plansza o tej nazwie już jest. Zamienić"; a new title makes a new screen. 1 when written.
    int SaveScreenAs();
    // Unsaved edits: "Plansza została zmieniona. Zapisać zmiany ?" 1 to go on (saved or not);
    // 0 for Cancel or a save that failed.
    int AskSave();
    int NewScreen();
    int OpenScreenDialog();
    int ExportScreen();
    int ImportScreen();
    // The current screen in the screen file's layout; 1 written.
    int WriteScreen(Archive& ar) { return current_.Write(ar) ? 1 : 0; }
    // A screen file read into the current screen (print mode 0: title and background taken, the
    // elements appended) or into the page (print mode 1). 1 read; 0 failed, with the message for a
    // damaged file.
    int ReadScreen(Archive& ar, int printMode, TagTmpObr* page);

    // ---- undo ----
    void PushUndo() { current_.PushUndo(); }
    int Undo() { return current_.Undo(); }
    int Redo() { return current_.Redo(); }
    int GetUndoCount() const { return current_.GetUndoCount(); }
    int GetRedoCount() const { return current_.GetRedoCount(); }
    void ClearUndoRedo() { current_.GetUndo().Clear(); }

    // ---- print pages ----
    void ClearPrintPages() { pages_.Clear(); }
    // Screen N laid onto the last page, moved by (dx, dy) (as the first page, a page of its own).
    // 1 when it was read.
    int AddScreenToPage(int n, int dx, int dy);
    int SetPageSize(int width, int height) { return pages_.SetPageSize(width, height); }
    int GetPageWidth() const { return pages_.GetPageWidth(); }
    int GetPageHeight() const { return pages_.GetPageHeight(); }
    int GetPageCount() const { return pages_.GetPageCount(); }
    TagTmpObr* GetPrintPage(int page) const { return pages_.GetPage(page); }
    void PrintPages();
    void PreviewPages();
    // The print source: the last page to print.
    int BeginPrinting() const { return GetPageCount(); }
    bool PrepareDCPage(int page) { return pages_.PrepareDCPage(page); }
    // The page drawn, the document told the scale and margins (PrintPages::DrawPage).
    bool DrawPrintPage(Dc* dc) { return pages_.DrawPage(dc, view_.printScale); }
    // Printing ended: the pages go.
    void EndPrinting() { ClearPrintPages(); }
    // The pages as the view's print source (BeginPrinting, PrepareDCPage, DrawPrintPage, EndPrinting).
    PrintSource& GetPrintSource();

    // ---- reference search ----
    // The hits (TagFind, kind 1) of screen N for the point: the current screen from memory, unsaved
    // edits included, any other from its file.
    void FindInScreenFile(ElementList& hits, Adres address, int n);
    // Every screen of the index, and the current one when it is new.
    void FindInAllScreens(ElementList& hits, Adres address);
    // The section's finder (kind 1) into the document's finders.
    void RegisterFinder(PointFinders& finders);
    // Shows a hit: its screen made current (asking about unsaved edits), its element selected.
    void GoToHit(const TagFind& hit);

    // ---- script references ----
    // Script actions name a script by its position. When a script is deleted, the current screen
    // (with its undo history and the view's clipboard) follows at once; the screen files follow
    // with the project's save, in step with the scripts' own file. Until then a screen read from
    // its file is renumbered as it is read, and a screen written on its own (saved, exported)
    // keeps the numbering of the files.
    // How many script actions of the screens name the script: the current screen as it stands,
    // every other one from its file. -1, after "Nie mogę odczytać planszy: …" and "Program nie
    // zostanie wykasowany", when a file cannot be read completely.
    int CountScriptRefs(int script);
    // The script at that position was deleted: references to it become -1, later ones move down.
    void ScriptDeleted(int script);
    bool HasScriptRenumbering() const { return renumbering_.IsPending(); }
    // The project's save, before anything is written: each screen file whose script actions
    // change is read and renumbered in memory. False, after "Nie mogę odczytać planszy: …", when
    // one cannot be read completely; nothing is kept prepared then.
    bool PrepareScriptRenumbering();
    // The prepared files written, each through a temporary file. False, after "Błąd zapisu
    // planszy: …", when one could not be: those already written are put back as they were.
    bool WriteScriptRenumbering();
    // The written files put back as they were read (the scripts' file could not be written).
    void RestoreScriptRenumbering();
    // The save is over. Done: the files follow the current numbering from now on; otherwise they
    // keep theirs and the next save tries again.
    void EndScriptRenumbering(bool done);

private:
    ScreenIndex index_;
    // Unreadable files of the opening not yet told.
    QStringList unreadable_;
    // Screen files read damaged in this project: the screen made current is copied and told once
    // (again only once the program has written the file since); a file the index could not read
    // is copied before a save replaces it. None is written over without its copy.
    DamagedFile damaged_;
    // From the index's reading to the first screen made current: that screen's damage is told with
    // the opening's notices.
    bool opening_ = false;
    CurrentScreen current_;
    ::PrintPages pages_;
    ViewHooks view_;
    Dialogs dialogs_;
    std::unique_ptr<PrintSource> printSource_;
    ScriptRenumbering renumbering_;
    // The current screen as CopyOnSaveAs found it, for ReturnTo.
    struct BeforeMove {
        bool modified = false;
        QString title;
        int number = 0;
        ScriptRenumbering renumbering;
    } beforeMove_;
    struct RenumberedFile {
        QString path;
        QByteArray original;
        QByteArray renumbered;
        bool written = false;
    };
    std::vector<RenumberedFile> prepared_;

    // Screen N read into the current screen, without asking; 1 read. missing: the file was not
    // there (nothing changed).
    int LoadCurrent(int n, bool* missing = nullptr);
    int AddPrintPage(int n);
    // `tell`: a file that cannot be written is told here (else the caller names it).
    int Write(bool tell = true);
    // The current screen to a file: in the files' numbering of script references.
    bool WriteCurrentFile(const QString& path);
    // Read elements in the current numbering of script references.
    void RenumberRead(ElementList& elements) const;
    // Screen n read completely from its file into the page, renumbered; false otherwise.
    bool ReadWhole(int n, TagTmpObr& page) const;
    // "Nie mogę odczytać planszy: <path>" and what follows from it.
    void ShowUnreadable(int n, const QString& consequence) const;
    // A screen file's bytes with their script references in the current numbering; changed tells
    // whether any moved (renumbered is left alone when none did). False for a damaged file.
    bool RenumberFile(const QByteArray& original, QByteArray& renumbered, bool& changed) const;
    void ShowReadError() const;
    // A screen file read into the current screen (started before), the script references
    // renumbered; the result of the reading. read: "Liczba wczytanych elementów: …" for a
    // damaged one.
    int ReadCurrent(Archive& ar, QString& read);

    bool AskName(const QString& caption, QString& text);
    int PickScreen(int preselected);
    QString SaveFileName(const FileRequest& request);
    QString OpenFileName(const FileRequest& request);
};
