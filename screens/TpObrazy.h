#pragma once
#include "core/Adres.h"
#include "core/ElementList.h"
#include "platform/DcTypes.h"
#include "screens/EditedScreen.h"
#include "screens/ScreenUndo.h"
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Archive;
class Dc;
class PointFinders;
class PrintSource;
class TagFind;
class TagTmpObr;
class Tav_ObrElem;

// The screens section of the project. Each screen lives in its own file "o<N>.obr" in the folder
// "OBRAZY" of the project folder, N = 0, 1, 2, ... without gaps (ScreenFile). The section keeps
// the index of the screens (title, background, file number), the one current screen in memory
// that the view shows and the editor changes, its undo and redo snapshots, the print pages that
// scripts compose and the counters of the element ids.
//
// The current screen is new while its file number is not below the screen count: it has no index
// entry and no file yet. Its entry is added, and the count raised, only once its file is written.
//
// Element ids 2002 to 2998 go to the id-bearing elements (library symbols, edit fields) of the
// current screen as they enter it: read from its file, added (inserted, pasted) or restored by
// undo and redo. Copies (clipboard, snapshots) carry none. Print pages take ids from 3000.
//
// Window thread only.
class TpObrazy : public EditedScreen {
public:
    static constexpr int32_t kFirstElementId = 2002;
    static constexpr int32_t kLastElementId = 2998;
    static constexpr int32_t kFirstPrintId = 3000;
    static constexpr COLORREF kDefaultBackground = 0xC0C0C0;
    static constexpr int kDefaultPageWidth = 365;
    static constexpr int kDefaultPageHeight = 512;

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
    ~TpObrazy() override;
    TpObrazy(const TpObrazy&) = delete;
    TpObrazy& operator=(const TpObrazy&) = delete;

    // ---- project ----
    // Project opened or made: the path is taken, "BMP" made beside the project file and the index
    // read from the heads of o0.obr, o1.obr, ... up to the first that is missing or unreadable.
    // The current screen stays, but its changes were the last project's (the document asked about
    // them): it is unmodified and without history now.
    void LoadScreenList(const QString& projectPath);
    // A save under a new name failed: back to the project that is still open, the current screen
    // with its changes as it was.
    void ReturnTo(const QString& projectPath);
    // New project: index, current elements, print pages and snapshots go; the project path too, so
    // nothing is written into the last project's folder. Title, background, page size and the next
    // print id stay.
    void Reset();
    // Project saved under a new name: the pictures of "BMP" and the screen files of "OBRAZY" are
    // copied into the new folder (unless it is the same folder), and the path becomes the new one.
    void CopyOnSaveAs(const QString& newProjectPath);
    // The project is saved: the current screen is written when it is modified or new; an
    // unchanged screen is left as its file is. 1 when nothing had to be written or it was written;
    // 0 without a message when the section has no project folder.
    int SaveWithProject();
    const QString& GetProjectPath() const { return projectPath_; }

    // ---- index ----
    int GetScreenCount() const { return screenCount_; }
    // The title of the index entry with file number n; a null text when there is none.
    QString GetScreenName(int n) const;
    // 1 when an index entry has exactly this title (case counts).
    int HasTitle(const QString& title) const;

    // ---- current screen ----
    ElementList* GetElements() { return &elements_; }
    ElementList& Elements() override { return elements_; }
    // Appends an element, which takes an element id when it carries one and has none. An item
    // that is no screen element is destroyed.
    void AddElement(Tav_Element* element);
    void AddElement(std::unique_ptr<Tav_ObrElem> element) override;
    // Every element drawn with the hint, in list order.
    void DrawElements(Dc* dc, int hint);
    // Every element replaced by those of the list (undo, redo); ids handed out again from 2002.
    void ReplaceElements(ElementList elements) override;
    COLORREF GetBackground() const override { return background_; }
    void SetBackground(COLORREF colour);
    const QString& GetTitle() const { return title_; }
    // The current screen's title (and its entry's): refused, with "Plansza o tej nazwie już jest",
    // when another screen has it. 1 when renamed.
    int Rename(const QString& title);
    // "Z&miana nazwy": the name prompt "Nowa nazwa planszy", then Rename. 1 when renamed.
    int RenameDialog();
    int GetFileNumber() const { return fileNumber_; }
    bool IsNewScreen() const { return fileNumber_ >= screenCount_; }
    int IsModified() const { return modified_; }
    void SetModified() override { modified_ = 1; }
    // The next element id: 2002 to 2998, then -1 until another screen is made current.
    int32_t NewElementId();

    // ---- screens ----
    // Print mode 0: screen N becomes the current screen (unsaved edits are asked about first;
    // Cancel keeps the screen). Print mode 1: screen N is read into a new last print page. 1 when
    // the screen was read; 0 when its file is missing, the question was cancelled or the file is
    // damaged (then "błąd odczytu obrazu !!!" and, in mode 0, the elements read before stay).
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
    int WriteScreen(Archive& ar);
    // A screen file read into the current screen (print mode 0: title and background taken, the
    // elements appended) or into the page (print mode 1). 1 read; 0 failed, with the message for a
    // damaged file.
    int ReadScreen(Archive& ar, int printMode, TagTmpObr* page);

    // ---- undo ----
    // A snapshot of the current screen before a change; at most 5 kept.
    void PushUndo();
    int Undo();
    int Redo();
    int GetUndoCount() const { return undo_.GetUndoCount(); }
    int GetRedoCount() const { return undo_.GetRedoCount(); }
    void ClearUndoRedo() { undo_.Clear(); }
    ScreenUndo& GetUndo() override { return undo_; }

    // ---- print pages ----
    // All pages deleted; print ids from 3000 again.
    void ClearPrintPages();
    // Screen N laid onto the last page, moved by (dx, dy) (as the first page, a page of its own).
    // 1 when it was read.
    int AddScreenToPage(int n, int dx, int dy);
    // The logical page size; a width or height below 1 is refused (0).
    int SetPageSize(int width, int height);
    int GetPageWidth() const { return pageWidth_; }
    int GetPageHeight() const { return pageHeight_; }
    int GetPageCount() const { return int(printPages_.size()); }
    // Page 1 first; null when there is none.
    TagTmpObr* GetPrintPage(int page) const;
    void PrintPages();
    void PreviewPages();
    // The print source: the last page to print.
    int BeginPrinting() const { return GetPageCount(); }
    // The page to draw next; false ends the printing.
    bool PrepareDCPage(int page);
    // Draws the current print page scaled to the device, margins half an inch left and an inch
    // at the top. false (nothing drawn) without a page, or for a page or device of no size.
    bool DrawPrintPage(Dc* dc);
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

private:
    struct Entry {
        QString title;
        COLORREF background = 0;
        int number = 0;
    };

    std::vector<Entry> index_;
    COLORREF background_ = kDefaultBackground;
    QString title_ = QStringLiteral("Nowa plansza");
    int fileNumber_ = 0;
    QString projectPath_;
    int modified_ = 0;
    int screenCount_ = 0;
    ElementList elements_;
    int pageHeight_ = kDefaultPageHeight;
    int pageWidth_ = kDefaultPageWidth;
    int32_t nextPrintId_ = kFirstPrintId;
    int32_t nextId_ = kFirstElementId;
    ScreenUndo undo_;
    int printPage_ = 0;
    std::vector<std::unique_ptr<TagTmpObr>> printPages_;
    ViewHooks view_;
    Dialogs dialogs_;
    std::unique_ptr<PrintSource> printSource_;

    QString Folder() const;
    QString ScreensFolder() const;
    QString ScreenPath(int n) const;
    void ReadIndex(const QString& projectPath);
    Entry* EntryOf(int number);
    const Entry* EntryWithTitle(const QString& title) const;

    // Drops the current elements (the views' selections first).
    void ClearElements();
    // Screen N read into the current screen, without asking; 1 read. missing: the file was not
    // there (nothing changed).
    int LoadCurrent(int n, bool* missing = nullptr);
    int AddPrintPage(int n);
    // Reads a screen file for a page; the result of the reading (ScreenFile::Result as int).
    int ReadPage(int n, TagTmpObr& page, int32_t& nextId);
    int Write();
    void ShowReadError() const;

    bool AskName(const QString& caption, QString& text);
    int PickScreen(int preselected);
    QString SaveFileName(const FileRequest& request);
    QString OpenFileName(const FileRequest& request);
};
