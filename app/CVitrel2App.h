#pragma once
#include "platform/Archive.h"
#include "platform/DcTypes.h"
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

class CMainFrame;
class DocumentElementHost;
class CVitrel2Doc;
class QPrinter;
class QTranslator;

// The program's application object: prepares the settings and translations, makes the document,
// the main frame and the view, carries out the command line, brings the opened project into run
// time with the 100 ms timer running, and handles the project commands of the application (new,
// open, recent projects, print set-up, About, exit).
class CVitrel2App : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kTemplate =
        "Vitrel2 dla Windows\nProjekt\nAplikacja\n Aplikacja (*v2p)\n.v2p\nVitrel2aplikacja\n Vitrel2 projekt";

    CVitrel2App();
    ~CVitrel2App() override;
    CVitrel2App(const CVitrel2App&) = delete;
    CVitrel2App& operator=(const CVitrel2App&) = delete;

    // The one application object (null while there is none); process-wide as qApp is.
    static CVitrel2App* Instance();

    // Qt's Polish texts for the standard buttons of message boxes and dialogs; false when the
    // translation is not installed.
    static bool InstallTranslations();

    // Start-up with the program's arguments (without the program name): true keeps the program
    // running, false ends it.
    bool InitInstance(const QStringList& args);

    CVitrel2Doc* GetDocument() const { return doc_.get(); }
    CMainFrame* GetMainFrame() const { return frame_.get(); }

    // ---- Commands ----
    void OnFileNew();
    void OnFileOpen();
    // Opens the project after the current one was offered for saving; false when it was not opened.
    bool OpenDocumentFile(const QString& path);
    void OnFilePrintSetup();
    void OnAppAbout();
    void OnAppExit();
    // Ends as closing the window does (run time stopped, the file worker's queue written, the
    // window's placement stored), for a signal to end: asking nothing and waiting on no box,
    // whatever box is up meanwhile (each box asked takes its way out at once). Changes of a
    // modified project are neither saved nor asked about: a save nobody chose could put a
    // half-made project over the good one. The lock goes when the process ends. False when an
    // end is already under way (a second signal): that one goes on.
    bool EndInOrder();

    // The open-project dialog (ProjectFileDialog, through the UI services): the name in and out;
    // true when a file was chosen.
    bool PromptProjectFile(QString& fileName, bool open);

    // The printer that print set-up configures and printing uses.
    QPrinter& Printer();

    // The window caption: the project's title with the program's name.
    QString FrameTitle() const;
    void UpdateFrameTitle();

    // ---- Helpers of the readers ----
    // One line of at most size - 1 bytes (the line feed ends it and is not kept, nor is a carriage
    // return right before it), always zero-terminated; nothing read for a size of 1 or less.
    static void ReadLine(char* buffer, Archive& ar, int size);
    // The 16-colour palette of older layouts (0x00BBGGRR); black for any other index.
    static COLORREF PaletteColor(int index);
    // Left <= right, top <= bottom.
    static void NormalizeRect(CRect& rect);

private:
    std::unique_ptr<CVitrel2Doc> doc_;
    // What the screen elements reach of the document (active while the document lives).
    std::unique_ptr<DocumentElementHost> elementHost_;
    std::unique_ptr<CMainFrame> frame_;
    std::unique_ptr<QPrinter> printer_;
    bool lastNewOk_ = false;
    bool ending_ = false;

    bool ProcessCommandLine(const QStringList& args);
    void RegisterCommands();
    void AfterProjectChange();
};
