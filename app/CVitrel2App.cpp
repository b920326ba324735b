#include "CVitrel2App.h"
#include "DialogCommands.h"
#include "DocumentElementHost.h"
#include "ModemCommands.h"
#include "PrintCommands.h"
#include "ScreenCommands.h"
#include "CAboutDlg.h"
#include "CMainFrame.h"
#include "CVitrel2Doc.h"
#include "MenuIds.h"
#include "RecentProjects.h"
#include "TpDefault.h"
#include "app/ui/ProjectFileDialog.h"
#include "comm/ModemConnection.h"
#include "comm/TpNet.h"
#include "core/PaletteColor.h"
#include "core/ui/XBaza.h"
#include "platform/EndNote.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include "platform/UiServices.h"
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QTranslator>

using namespace Cmd;

namespace {
CVitrel2App* g_app = nullptr;

QString TemplateField(int n)
{
    return QString::fromUtf8(CVitrel2App::kTemplate).section(QLatin1Char('\n'), n, n);
}

// What the program asks while it ends on a signal: nobody is there to answer. Each box takes its
// way out at once (Cancel, No, or OK), each dialog is cancelled unseen; the windows that close by
// themselves (the wait for the polling threads) are shown as ever.
class NobodyAnswers : public UiServices {
public:
    explicit NobodyAnswers(UiServices& shown) : shown_(shown) {}
    int Prompt(const ::Prompt::Request& request) override
    {
        switch (request.style & 0x0F) {
        case ::Prompt::OkCancel:
        case ::Prompt::YesNoCancel:
        case ::Prompt::RetryCancel: return ::Prompt::AnswerCancel;
        case ::Prompt::YesNo: return ::Prompt::AnswerNo;
        case ::Prompt::AbortRetryIgnore: return ::Prompt::AnswerAbort;
        default: return ::Prompt::AnswerOk;
        }
    }
    int RunModal(QDialog&) override { return QDialog::Rejected; }
    void Show(QDialog& window) override { shown_.Show(window); }
    QAction* RunMenu(QMenu&, const QPoint&) override { return nullptr; }

private:
    UiServices& shown_;
};

// Switches of the command line, as the shell passes them.
enum class Shell { FileNew, FileOpen, Print, PrintTo, Register, Unregister };
}

CVitrel2App* CVitrel2App::Instance() { return g_app; }

CVitrel2App::CVitrel2App()
{
    g_app = this;
}

CVitrel2App::~CVitrel2App()
{
    // The frame goes first: its destruction stops the timer and run time on the document.
    frame_.reset();
    ElementHost* previous = ElementHost::SetActive(nullptr);
    if (previous != elementHost_.get())
        ElementHost::SetActive(previous);   // another host was set meanwhile: it stays
    elementHost_.reset();
    // The dialogs that name points must not reach the document once it is gone.
    if (doc_ && XBaza::GetActiveDocument() == doc_.get())
        XBaza::SetActiveDocument({});
    doc_.reset();
    if (g_app == this)
        g_app = nullptr;
}

bool CVitrel2App::InstallTranslations()
{
    auto* qt = new QTranslator(qApp);
    if (!qt->load(QLocale(QLocale::Polish, QLocale::Poland), QStringLiteral("qtbase"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qt;
        return false;
    }
    QCoreApplication::installTranslator(qt);
    return true;
}


QPrinter& CVitrel2App::Printer()
{
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

// ---- Start-up ----

bool CVitrel2App::InitInstance(const QStringList& args)
{
    // 1, 2: sockets need no start-up here and there are no controls to host; the serial control
    // is our own (platform/SerialControl).
    // 3: the settings store is the profile; the recent-project list lives in it.
    QCoreApplication::setOrganizationName(QStringLiteral("QOR - software"));
    QCoreApplication::setApplicationName(QStringLiteral("Vitrel2"));

    // 4: document, frame and view.
    doc_ = std::make_unique<CVitrel2Doc>();
    frame_ = std::make_unique<CMainFrame>(doc_.get());
    frame_->PreCreateWindow();
    if (frame_->OnCreate() != 0)
        return false;
    frame_->InstallMenu(frame_->LoadMenu(IDR_MAINFRAME), 0);
    RegisterCommands();
    DialogCommands::Install(*doc_);
    elementHost_ = std::make_unique<DocumentElementHost>(*doc_);
    ElementHost::SetActive(elementHost_.get());
    DialogCommands::Register(*frame_, *doc_, [this] { UpdateFrameTitle(); });
    ModemCommands::Register(*frame_, *doc_);
    PrintCommands::Register(*frame_, *doc_, Printer());
    ScreenCommands::Register(*frame_, *doc_);
    connect(frame_.get(), &CMainFrame::FileDropped, this,
            [this](const QString& path) { CMainFrame::RunGuarded([&] { OpenDocumentFile(path); }); });

    // 5: the ".v2p" type is registered by the installed desktop entry and shared-mime-info type.
    // 6: the command line.
    if (!ProcessCommandLine(args))
        return false;

    // 7: show the window; dropped files open as the project.
    frame_->show();
    frame_->setAcceptDrops(true);

    // 8: into run time.
    doc_->SetRunTimeFlag(1);
    doc_->SetMenusForMode();
    doc_->StartRunTime();

    // 9: the modem answers incoming calls in run time; otherwise its port is closed.
    if (doc_->IsRunTime()) {
        if (CMainFrame::ModemService().initAutoAnswer)
            CMainFrame::ModemService().initAutoAnswer(frame_->GetCommCtrl());
        else
            doc_->GetNet().Modem().InitAutoAnswer();
    } else {
        doc_->GetNet().ClosePort();
    }

    // 10: the 100 ms cycle.
    frame_->StartCycleTimer();

    // 11: the project's own title as the caption.
    if (!doc_->GetDefaults().title.isEmpty())
        frame_->setWindowTitle(doc_->GetDefaults().title);
    return true;
}

bool CVitrel2App::ProcessCommandLine(const QStringList& args)
{
    Shell what = Shell::FileNew;
    QString file;
    QStringList printTo;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool isSwitch = a.size() > 1 && (a[0] == QLatin1Char('/') || a[0] == QLatin1Char('-'));
        const QString name = isSwitch ? a.mid(1).toLower() : QString();
        if (isSwitch && name == QLatin1String("p")) {
            what = Shell::Print;
        } else if (isSwitch && name == QLatin1String("pt")) {
            what = Shell::PrintTo;
        } else if (isSwitch && (name == QLatin1String("register") || name == QLatin1String("regserver"))) {
            what = Shell::Register;
        } else if (isSwitch && (name == QLatin1String("unregister") || name == QLatin1String("unregserver"))) {
            what = Shell::Unregister;
        } else if (isSwitch && (name == QLatin1String("dde") || name == QLatin1String("automation")
                                || name == QLatin1String("embedding"))) {
            // Projects come on the command line here, never through a conversation.
        } else if (file.isEmpty()) {
            file = a;
            if (what == Shell::FileNew)
                what = Shell::FileOpen;
        } else if (what == Shell::PrintTo && printTo.size() < 3) {
            printTo << a;
        }
    }

    switch (what) {
    case Shell::Register:
    case Shell::Unregister:
        // The file type is registered by the installation; the switch only ends the program.
        return false;
    case Shell::FileNew:
        OnFileNew();
        return lastNewOk_;
    case Shell::FileOpen:
        // The project named here stands for the first new document: a later new project is empty
        // instead of this one again through the last-project file.
        doc_->MarkFirstDocumentDone();
        return OpenDocumentFile(file);
    case Shell::Print:
    case Shell::PrintTo:
        doc_->MarkFirstDocumentDone();
        if (file.isEmpty() || !OpenDocumentFile(file))
            return false;
        if (what == Shell::PrintTo && !printTo.isEmpty())
            Printer().setPrinterName(printTo.first());
        frame_->OnCommand(ID_FILE_PRINT_DIRECT);
        // Printing from the shell ends the program.
        return false;
    }
    return false;
}

// ---- Commands ----

void CVitrel2App::RegisterCommands()
{
    CMainFrame& f = *frame_;
    f.SetHandler(ID_FILE_NEW, CMainFrame::RouteApp, { [this] { OnFileNew(); } });
    f.SetHandler(ID_FILE_OPEN, CMainFrame::RouteApp, { [this] { OnFileOpen(); } });
    f.SetHandler(ID_FILE_PRINT_SETUP, CMainFrame::RouteApp, { [this] { OnFilePrintSetup(); } });
    f.SetHandler(ID_APP_ABOUT, CMainFrame::RouteApp, { [this] { OnAppAbout(); } });
    f.SetHandler(ID_APP_EXIT, CMainFrame::RouteApp, { [this] { OnAppExit(); } });
    for (int id = ID_FILE_MRU_FIRST; id <= ID_FILE_MRU_LAST; ++id) {
        const int index = id - ID_FILE_MRU_FIRST;
        f.SetHandler(id, CMainFrame::RouteApp, { [this, index] {
            const QStringList recent = RecentProjects::List();
            if (index >= recent.size())
                return;
            const QString path = recent[index];
            if (!OpenDocumentFile(path) && doc_->GetPathName() != path)
                RecentProjects::Remove(path);
        }, [index] { return index < RecentProjects::List().size(); } });
    }
    // The document's own save commands.
    f.SetHandler(ID_FILE_SAVE, CMainFrame::RouteDoc, { [this] {
        doc_->SaveProject();
        UpdateFrameTitle();
    } });
    f.SetHandler(ID_FILE_SAVE_AS, CMainFrame::RouteDoc, { [this] {
        doc_->DoSave(QString());
        UpdateFrameTitle();
    } });
}

void CVitrel2App::OnFileNew()
{
    lastNewOk_ = false;
    if (!doc_->SaveModified())
        return;
    // The document itself knows whether this is its first new document (the one that opens the
    // last project).
    lastNewOk_ = doc_->OnNewDocument() != 0;
    AfterProjectChange();
}

void CVitrel2App::OnFileOpen()
{
    QString name = QStringLiteral("*.v2p");
    if (!PromptProjectFile(name, true))
        return;
    OpenDocumentFile(name);
}

bool CVitrel2App::PromptProjectFile(QString& fileName, bool open)
{
    const QString title = open ? QStringLiteral("Otwórz Projekt") : QStringLiteral("Zapisz Projekt Jako");
    QString chosen;
    ProjectFileDialog dialog(frame_.get(), title, fileName);
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("v2p"));
    dialog.setNameFilter(QStringLiteral("*.v2p"));
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (!fileName.isEmpty() && !fileName.contains(QLatin1Char('*')))
        dialog.selectFile(fileName);
    if (UiServices::Get().RunModal(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        chosen = dialog.selectedFiles().first();
    if (chosen.isEmpty())
        return false;
    fileName = chosen;
    return true;
}

bool CVitrel2App::OpenDocumentFile(const QString& path)
{
    if (!doc_->SaveModified())
        return false;
    const QString full = QFileInfo(Paths::FromStored(path)).absoluteFilePath();
    const int opened = doc_->OnOpenDocument(full);
    AfterProjectChange();
    return opened != 0;
}

void CVitrel2App::OnFilePrintSetup()
{
    QPrintDialog dialog(&Printer(), frame_.get());
    dialog.setWindowTitle(QStringLiteral("Ustawienia wydruku"));
    UiServices::Get().RunModal(dialog);
}

void CVitrel2App::OnAppAbout()
{
    CAboutDlg dialog(frame_.get());
    UiServices::Get().RunModal(dialog);
}

void CVitrel2App::OnAppExit()
{
    if (frame_)
        frame_->close();
}

bool CVitrel2App::EndInOrder()
{
    if (ending_)
        return false;
    ending_ = true;
    // Called from whatever event loop runs: the main one, a box's, a dialog's, a wait's. Nothing
    // below returns to it.
    NobodyAnswers nobody(UiServices::Get());
    UiServices::Scope answers(nobody);
    // Work under way in whose turn the signal came (a database copy) never returns: it says so now.
    EndNote::TellAll();
    try {
        if (frame_)
            frame_->OnDestroy();
        else if (doc_)
            doc_->StopRunTime();
    } catch (...) {
    }
    if (doc_)
        doc_->GetFileWorker().Drain();
    return true;
}

void CVitrel2App::AfterProjectChange()
{
    UpdateFrameTitle();
    // A project replaced while running is left in the editor: the menus follow.
    if (frame_ && frame_->MenuMode() >= 0 && frame_->MenuMode() != (doc_->IsRunTime() ? 1 : 0))
        doc_->SetMenusForMode();
    doc_->RefreshAll();
}

QString CVitrel2App::FrameTitle() const
{
    const QString program = TemplateField(0);
    if (!doc_ || doc_->GetTitle().isEmpty())
        return program;
    return doc_->GetTitle() + QStringLiteral(" - ") + program;
}

void CVitrel2App::UpdateFrameTitle()
{
    if (frame_)
        frame_->setWindowTitle(FrameTitle());
}

// ---- Helpers of the readers ----

void CVitrel2App::ReadLine(char* buffer, Archive& ar, int size)
{
    if (!buffer || size <= 0)
        return;
    int n = 0;
    bool endedByLf = false;
    while (n < size - 1 && !ar.AtEnd()) {
        const char c = char(ar.ReadUInt8());
        if (c == '\n') {
            endedByLf = true;
            break;
        }
        buffer[n++] = c;
    }
    // Like every text-line reader of the program, a CR before the LF is not part of the line.
    if (endedByLf && n > 0 && buffer[n - 1] == '\r')
        --n;
    buffer[n] = '\0';
}

COLORREF CVitrel2App::PaletteColor(int index)
{
    return ::PaletteColor(index);
}

void CVitrel2App::NormalizeRect(CRect& rect)
{
    if (rect.left > rect.right)
        std::swap(rect.left, rect.right);
    if (rect.top > rect.bottom)
        std::swap(rect.top, rect.bottom);
}
