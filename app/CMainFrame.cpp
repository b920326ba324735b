#include "CMainFrame.h"
#include "CVitrel2Doc.h"
#include "MenuIds.h"
#include "RecentProjects.h"
#include "ToolbarIcons.h"
#include "platform/KeyboardLocks.h"
#include "platform/Prompt.h"
#include "platform/SerialControl.h"
#include "platform/SettingsStore.h"
#include "screens/CVitrel2View.h"
#include "symbols/CV2grafLib.h"
#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QDockWidget>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QTimerEvent>
#include <QToolBar>
#include <QUrl>
#include <new>

using namespace Cmd;

namespace {
CMainFrame* g_main = nullptr;

const QString kSection = QStringLiteral("Ustawienia");
const QString kPosX = QStringLiteral("Pozycja okna X");
const QString kPosY = QStringLiteral("Pozycja okna Y");
const QString kSizeX = QStringLiteral("Rozmiar okna X");
const QString kSizeY = QStringLiteral("Rozmiar okna Y");
const QString kIdle = QStringLiteral("Gotowy ...");
const QString kNoAlarms = QStringLiteral("Brak Alarmów");
const QString kCommError = QStringLiteral("Błąd inicjowania MS Comm");
const QString kFatal = QStringLiteral("Program napotkał na problem i musi być zamknięty. Proszę uruchomić ponownie");
const QString kOomJournal = QStringLiteral("minimalizacja okna po wyjątku");
const QString kNoMemory = QStringLiteral("Za mało pamięci.");
const QString kUnexpected = QStringLiteral("Wystąpił nieoczekiwany błąd programu.");
const QString kOpenRecent = QStringLiteral("Otwórz ten projekt");
constexpr int kPauseTicks = 150;

// One entry of a menu: a command (id > 0), a separator (id 0) or a pop-up (id -1 with entries).
struct Entry {
    int id;
    const char* text;
    std::vector<Entry> sub = {};
};
constexpr int kPopup = -1;
const Entry kSep { 0, "" };

const std::vector<Entry>& EditorMenu()
{
    static const std::vector<Entry> menu = {
        { kPopup, "&Projekt", {
            { ID_FILE_NEW, "&Nowy Projekt\tCtrl+N" },
            { ID_FILE_OPEN, "&Otwórz Projekt...\tCtrl+O" },
            { ID_FILE_SAVE, "&Zapisz Projekt\tCtrl+S" },
            { ID_FILE_SAVE_AS, "Zapisz Projekt &Jako..." },
            kSep,
            { ID_FILE_PRINT, "&Drukuj...\tCtrl+P" },
            { ID_FILE_PRINT_PREVIEW, "Podgląd w&ydruku" },
            { ID_FILE_PRINT_SETUP, "&Ustawienia wydruku..." },
            kSep,
            { ID_FILE_MRU_FIRST, "Ostatnie projekty" },
            kSep,
            { ID_RUNTIME, "Run &Time\tCtrl+R" },
            kSep,
            { ID_APP_EXIT, "&Koniec" },
        } },
        { kPopup, "&Edycja", {
            { ID_UNDO, "Cofnij\tCtrl+Z" },
            { ID_REDO, "Przywróć\tCtrl+Y" },
            kSep,
            { ID_EDIT_CUT, "Wytnij\tCtrl+X" },
            { ID_EDIT_COPY, "Kopiuj\tCtrl+C" },
            { ID_EDIT_PASTE, "Wstaw\tCtrl+V" },
            { ID_EDIT_DELETE, "Usuń\tDel" },
            kSep,
            { ID_COPY_ANIM, "Kopiuj animacje\tF7" },
            { ID_PASTE_ANIM, "Wklej animacje\tF8" },
            kSep,
            { ID_SELECT_OFF, "Wyłącz wybór\tCtrl+W" },
            { ID_SELECT_ON, "Przywróc wybór\tCtrl+A" },
            kSep,
            { ID_FIND_POINT, "Szukaj .." },
        } },
        { kPopup, "&Narzędzia", {
            { ID_BAZA, "&Punkty" },
            { ID_SIEC, "&Sieć" },
            { ID_LINKS, "P&ołączenia" },
            { ID_SCRIPTS, "S&krypty" },
            { ID_TEXT_LISTS, "&Listy tekstowe" },
            { ID_DATABASES, "Bazy &Danych" },
            { ID_MENU_EXT, "&Rozszerzenia menu ..." },
            kSep,
            { ID_OPTIONS, "Opcje ..." },
        } },
        { kPopup, "&Obiekty", {
            { ID_INS_TEXT, "&Tekst" },
            { ID_INS_RECT, "&Prostokąt" },
            { ID_INS_LINE, "&Linia" },
            { ID_INS_BITMAP, "&Bitmapa" },
            { ID_INS_ACTION, "&Akcja" },
            { ID_INS_TREND, "Tren&d" },
            { ID_INS_DISP, "&Wyświetlacz" },
            { ID_INS_EDIT, "Pole &Edycji" },
            { ID_INS_LIBOBJ, "Obiekt ..." },
        } },
        { kPopup, "&Format", {
            { ID_FONT, "Czcionka" },
            { ID_LINE_COLOR, "Kolor linii" },
            { ID_PEN, "Pióro" },
            { ID_FILL_COLOR, "Kolor wypełnienia" },
            kSep,
            { kPopup, "Wyrównaj do ...", {
                { ID_ALIGN_TOP, "górnego" },
                { ID_ALIGN_BOTTOM, "dolnego" },
                { ID_ALIGN_LEFT, "lewego" },
                { ID_ALIGN_RIGHT, "prawego" },
            } },
            { kPopup, "Rozmiar do ...", {
                { ID_SIZE_TALLEST, "najwyższego" },
                { ID_SIZE_SHORTEST, "najniższego" },
                { ID_SIZE_WIDEST, "najszerszego" },
                { ID_SIZE_NARROWEST, "najwęższego" },
            } },
            { kPopup, "Równe odstępy", {
                { ID_SPACE_VERT, "pionowo" },
                { ID_SPACE_HORZ, "poziomo" },
            } },
            { kPopup, "Do wspólnej osi ...", {
                { ID_AXIS_VERT, "pionowej" },
                { ID_AXIS_HORZ, "poziomej" },
            } },
        } },
        { kPopup, "Pl&ansze", {
            { ID_SCREEN_NEW, "&Nowa Plansza" },
            { ID_SCREEN_OPEN, "&Otwórz Planszę" },
            { ID_SCREEN_SAVE, "&Zapisz Planszę" },
            { ID_SCREEN_SAVE_AS, "Zapisz Planszę &Jako" },
            kSep,
            { kPopup, "&Właściwości", {
                { ID_SCREEN_BACKGROUND, "&Kolor tła" },
                { ID_SCREEN_RENAME, "Z&miana nazwy" },
            } },
            kSep,
            { ID_SCREEN_EXPORT, "&Eksport planszy" },
            { ID_SCREEN_IMPORT, "&Import planszy" },
        } },
        { ID_REPORTS_EDIT, "&Raporty" },
        { kPopup, "&Archiwum", {
            { ID_ARCHIVE_STRUCT, "&Struktura" },
            { ID_ARCHIVE_CTRL, "&Ze sterowników ..." },
        } },
        { ID_ALARMS_EDIT, "A&larmy" },
        { kPopup, "&Widok", {
            { ID_VIEW_TOOLBAR, "Pasek &Narzędzi" },
            { ID_VIEW_STATUS_BAR, "Pasek &Statusu" },
            { ID_VIEW_ALIGNBAR, "Pasek &Wyrównywania" },
        } },
        { kPopup, "&Pomoc", {
            { ID_HELP_FINDER, "&Tematy Pomocy" },
            kSep,
            { ID_APP_ABOUT, "&O programie..." },
        } },
    };
    return menu;
}

const std::vector<Entry>& RunTimeMenu()
{
    static const std::vector<Entry> menu = {
        { kPopup, "&Pliki", {
            { ID_EDYTOR, "&Edytor" },
            kSep,
            { ID_FILE_PRINT, "&Drukuj" },
            { ID_FILE_PRINT_PREVIEW, "&Podgląd wydruku" },
            { ID_FILE_PRINT_SETUP, "&Ustawienia wydruku" },
            { ID_PRINT_NO_BACKGROUND, "Druk bez &tła" },
            kSep,
            { ID_ACCESS_OPEN, "Otwórz dostęp" },
            { ID_ACCESS_CLOSE, "Zamknij dostęp" },
            { ID_JOURNAL, "Dziennik ..." },
            kSep,
            { ID_APP_EXIT, "&Koniec" },
        } },
        { ID_RT_REPORTS, "&Raporty" },
        { ID_RT_ARCHIVE, "Arc&hiwum" },
        { ID_RT_ALARMS, "A&larmy" },
        { kPopup, "Po&łącz", {
            { ID_CONNECT_DEVICE, "z urządzeniem" },
            { ID_CONNECT_SERVER, "z serwerem" },
            { ID_MODEM_PARAMS, "parametry modemu" },
        } },
        { kPopup, "Kon&figuracje", {
            { ID_REPORTS_EDIT, "&Raporty" },
        } },
    };
    return menu;
}

const std::vector<int>& MainButtons()
{
    static const std::vector<int> ids = { ID_FILE_SAVE, 0, ID_SCREEN_NEW, ID_SCREEN_OPEN, 0, ID_SCREEN_SAVE, 0,
                                          ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, 0, ID_UNDO, ID_REDO, 0,
                                          ID_FILE_PRINT, 0, ID_RUNTIME, 0, ID_APP_ABOUT, ID_CONTEXT_HELP };
    return ids;
}

const std::vector<int>& RunTimeButtons()
{
    static const std::vector<int> ids = { ID_FILE_PRINT, ID_RT_REPORTS, ID_RT_ALARMS, ID_RT_ARCHIVE, ID_CONNECT_DEVICE };
    return ids;
}

const std::vector<int>& AlignButtons()
{
    static const std::vector<int> ids = { ID_ALIGN_TOP, ID_ALIGN_BOTTOM, ID_ALIGN_LEFT, ID_ALIGN_RIGHT,
                                          ID_SIZE_TALLEST, ID_SIZE_SHORTEST, ID_SIZE_WIDEST, ID_SIZE_NARROWEST,
                                          ID_SPACE_VERT, ID_SPACE_HORZ, ID_AXIS_VERT, ID_AXIS_HORZ };
    return ids;
}

// Status-bar prompt and tool tip of a command.
struct Prompts {
    const char* prompt;
    const char* tip;
};

const std::map<int, Prompts>& CommandPrompts()
{
    static const std::map<int, Prompts> prompts = {
        { ID_FILE_NEW, { "Tworzy nowy projekt", "Nowy projekt" } },
        { ID_FILE_OPEN, { "Otwiera istniejący projekt", "Otwórz projekt" } },
        { ID_FILE_SAVE, { "Zapisuje projekt", "Zapisz projekt" } },
        { ID_FILE_SAVE_AS, { "Zapisuje projekt pod nową nazwą", "Zapisz projekt jako" } },
        { ID_FILE_PRINT, { "Drukuje planszę", "Drukuj" } },
        { ID_FILE_PRINT_PREVIEW, { "Pokazuje wygląd wydruku", "Podgląd wydruku" } },
        { ID_FILE_PRINT_SETUP, { "Zmienia drukarkę i ustawienia wydruku", "Ustawienia wydruku" } },
        { ID_RUNTIME, { "Uruchamia projekt", "Run Time" } },
        { ID_EDYTOR, { "Wraca do edycji projektu", "Edytor" } },
        { ID_APP_EXIT, { "Kończy pracę programu", "Koniec" } },
        { ID_APP_ABOUT, { "Informacje o programie", "O programie" } },
        { ID_CONTEXT_HELP, { "Pomoc dla wskazanego elementu", "Pomoc" } },
        { ID_HELP_FINDER, { "Tematy pomocy", "Tematy pomocy" } },
        { ID_UNDO, { "Cofa ostatnią zmianę", "Cofnij" } },
        { ID_REDO, { "Przywraca cofniętą zmianę", "Przywróć" } },
        { ID_EDIT_CUT, { "Wycina zaznaczenie do schowka", "Wytnij" } },
        { ID_EDIT_COPY, { "Kopiuje zaznaczenie do schowka", "Kopiuj" } },
        { ID_EDIT_PASTE, { "Wstawia zawartość schowka", "Wstaw" } },
        { ID_EDIT_DELETE, { "Usuwa zaznaczenie", "Usuń" } },
        { ID_SCREEN_NEW, { "Tworzy nową planszę", "Nowa plansza" } },
        { ID_SCREEN_OPEN, { "Otwiera planszę", "Otwórz planszę" } },
        { ID_SCREEN_SAVE, { "Zapisuje planszę", "Zapisz planszę" } },
        { ID_SCREEN_SAVE_AS, { "Zapisuje planszę pod nową nazwą", "Zapisz planszę jako" } },
        { ID_INS_LIBOBJ, { "Wstaw obiekt z biblioteki", "Obiekt" } },
        { ID_RT_REPORTS, { "Raporty", "Raporty" } },
        { ID_RT_ARCHIVE, { "Archiwum", "Archiwum" } },
        { ID_RT_ALARMS, { "Alarmy", "Alarmy" } },
        { ID_CONNECT_DEVICE, { "Połączenie z urządzeniem", "Połącz z urządzeniem" } },
        { ID_ALIGN_TOP, { "Wyrównuje do górnego", "Wyrównaj do górnego" } },
        { ID_ALIGN_BOTTOM, { "Wyrównuje do dolnego", "Wyrównaj do dolnego" } },
        { ID_ALIGN_LEFT, { "Wyrównuje do lewego", "Wyrównaj do lewego" } },
        { ID_ALIGN_RIGHT, { "Wyrównuje do prawego", "Wyrównaj do prawego" } },
        { ID_SIZE_TALLEST, { "Rozmiar do najwyższego", "Rozmiar do najwyższego" } },
        { ID_SIZE_SHORTEST, { "Rozmiar do najniższego", "Rozmiar do najniższego" } },
        { ID_SIZE_WIDEST, { "Rozmiar do najszerszego", "Rozmiar do najszerszego" } },
        { ID_SIZE_NARROWEST, { "Rozmiar do najwęższego", "Rozmiar do najwęższego" } },
        { ID_SPACE_VERT, { "Równe odstępy w pionie", "Równe odstępy pionowo" } },
        { ID_SPACE_HORZ, { "Równe odstępy w poziomie", "Równe odstępy poziomo" } },
        { ID_AXIS_VERT, { "Do wspólnej osi pionowej", "Oś pionowa" } },
        { ID_AXIS_HORZ, { "Do wspólnej osi poziomej", "Oś pozioma" } },
        { ID_VIEW_TOOLBAR, { "Pokazuje lub ukrywa pasek narzędzi", "" } },
        { ID_VIEW_STATUS_BAR, { "Pokazuje lub ukrywa pasek statusu", "" } },
        { ID_VIEW_ALIGNBAR, { "Pokazuje lub ukrywa pasek wyrównywania", "" } },
    };
    return prompts;
}

QString PlainText(const QString& menuText)
{
    QString t = menuText.section(QLatin1Char('\t'), 0, 0);
    t.remove(QLatin1Char('&'));
    return t;
}

// Menu texts by id, for the tool tips of buttons whose command has no prompt of its own.
QString MenuTextOf(int id, const std::vector<Entry>& entries)
{
    for (const Entry& e : entries) {
        if (e.id == id)
            return QString::fromUtf8(e.text);
        if (!e.sub.empty()) {
            QString t = MenuTextOf(id, e.sub);
            if (!t.isEmpty())
                return t;
        }
    }
    return QString();
}
}

CMainFrame* CMainFrame::Main() { return g_main; }

CMainFrame::CMainFrame(CVitrel2Doc* doc)
    : doc_(doc)
{
    g_main = this;
    setWindowIcon(ToolbarIcons::ProgramIcon());
    view_ = new CVitrel2View(this);
    setCentralWidget(view_);
    if (doc_) {
        CVitrel2Doc::ViewHooks hooks;
        hooks.update = [this](int hint) {
            if (view_)
                view_->OnUpdate(hint);
        };
        doc_->SetViewHooks(std::move(hooks));
    }
}

CMainFrame::~CMainFrame()
{
    if (mainBar_)
        OnDestroy();
    if (doc_)
        doc_->SetViewHooks({});
    if (g_main == this)
        g_main = nullptr;
}

// ---- Creation ----

int CMainFrame::PreCreateWindow()
{
    int x = SettingsStore::GetInt(kSection, kPosX, 0);
    int y = SettingsStore::GetInt(kSection, kPosY, 0);
    int w = SettingsStore::GetInt(kSection, kSizeX, 800);
    int h = SettingsStore::GetInt(kSection, kSizeY, 600);
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 800, 600);
    // A damaged store must not make a window without size.
    if (w <= 0)
        w = 800;
    if (h <= 0)
        h = 600;
    if (h > area.height())
        h = area.height();
    if (w > area.width())
        w = area.width();
    if (x < 0 || x > area.width())
        x = 0;
    if (y < 0 || y > area.height())
        y = 0;
    move(area.x() + x, area.y() + y);
    resize(w, h);
    setWindowState(windowState() | Qt::WindowMaximized);
    return 1;
}

QAction* CMainFrame::MakeAction(QObject* owner, int id, const QString& text)
{
    auto* action = new QAction(text, owner);
    action->setData(id);
    const auto& prompts = CommandPrompts();
    if (auto it = prompts.find(id); it != prompts.end())
        action->setStatusTip(QString::fromUtf8(it->second.prompt));
    // Queued: a command may replace the menu bar or a toolbar that holds the action being triggered.
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); }, Qt::QueuedConnection);
    actions_.emplace_back(action);
    return action;
}

void CMainFrame::FillToolBar(QToolBar* bar, const std::vector<int>& ids)
{
    for (QAction* old : bar->actions()) {
        bar->removeAction(old);
        if (old->parent() == bar)
            old->deleteLater();
    }
    const auto& prompts = CommandPrompts();
    for (int id : ids) {
        if (id == 0) {
            bar->addSeparator();
            continue;
        }
        QString tip;
        if (auto it = prompts.find(id); it != prompts.end())
            tip = QString::fromUtf8(it->second.tip);
        if (tip.isEmpty())
            tip = PlainText(MenuTextOf(id, EditorMenu()));
        QAction* action = MakeAction(bar, id, tip);
        action->setIcon(ToolbarIcons::For(id));
        action->setToolTip(tip);
        bar->addAction(action);
    }
}

int CMainFrame::OnCreate()
{
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
    const QSize buttonSize(ToolbarIcons::kWidth, ToolbarIcons::kHeight);

    mainBar_ = new QToolBar(QStringLiteral("Pasek narzędzi"), this);
    mainBar_->setObjectName(QStringLiteral("mainToolBar"));
    mainBar_->setIconSize(buttonSize);
    mainBar_->setAllowedAreas(Qt::AllToolBarAreas);
    FillToolBar(mainBar_, MainButtons());
    addToolBar(Qt::TopToolBarArea, mainBar_);
    mainBar_->hide();

    runTimeBar_ = new QToolBar(QStringLiteral("Pasek Run Time"), this);
    runTimeBar_->setObjectName(QStringLiteral("runTimeToolBar"));
    runTimeBar_->setIconSize(buttonSize);
    runTimeBar_->setAllowedAreas(Qt::AllToolBarAreas);
    FillToolBar(runTimeBar_, RunTimeButtons());
    addToolBar(Qt::TopToolBarArea, runTimeBar_);
    runTimeBar_->hide();

    // The alignment bar floats on its own, in a dock that can be docked on any side.
    alignDock_ = new QDockWidget(QStringLiteral("Wyrównania"), this);
    alignDock_->setObjectName(QStringLiteral("alignmentBar"));
    alignDock_->setAllowedAreas(Qt::AllDockWidgetAreas);
    alignBar_ = new QToolBar(QStringLiteral("Wyrównania"), alignDock_);
    alignBar_->setIconSize(buttonSize);
    alignBar_->setOrientation(Qt::Horizontal);
    alignBar_->setMovable(false);
    FillToolBar(alignBar_, AlignButtons());
    alignDock_->setWidget(alignBar_);
    addDockWidget(Qt::TopDockWidgetArea, alignDock_);
    alignDock_->setFloating(true);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        alignDock_->move(area.x() + area.width() / 2, area.y() + area.height() / 3);
    }
    alignDock_->adjustSize();
    alignDock_->hide();

    idleText_ = kIdle;
    QStatusBar* bar = statusBar();
    panes_[PaneMessage] = new QLabel(idleText_, bar);
    bar->addWidget(panes_[PaneMessage], 1);
    panes_[PaneAlarm] = new QLabel(bar);
    panes_[PaneAlarm]->setMinimumWidth(panes_[PaneAlarm]->fontMetrics().horizontalAdvance(kNoAlarms) + 8);
    panes_[PaneCaps] = new QLabel(bar);
    panes_[PaneCaps]->setMinimumWidth(panes_[PaneCaps]->fontMetrics().horizontalAdvance(QStringLiteral("CAP")) + 8);
    panes_[PaneNum] = new QLabel(bar);
    panes_[PaneNum]->setMinimumWidth(panes_[PaneNum]->fontMetrics().horizontalAdvance(QStringLiteral("NUM")) + 8);
    for (int p = PaneAlarm; p <= PaneNum; ++p) {
        panes_[p]->setAlignment(Qt::AlignCenter);
        panes_[p]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        bar->addPermanentWidget(panes_[p]);
    }
    // The idle text comes back when a menu prompt is taken away.
    connect(bar, &QStatusBar::messageChanged, this, [this](const QString& message) {
        panes_[PaneMessage]->setVisible(message.isEmpty());
    });

    try {
        comm_ = std::make_unique<SerialControl>();
        connect(comm_.get(), &SerialControl::Comm, this, [this] { OnComm(); });
    } catch (...) {
        comm_.reset();
        Prompt::Show(kCommError);
    }

    // The library is linked with the program: it is present when its tables answer.
    {
        CV2grafLib probe;
        libraryPresent_ = probe.GetObjectCnt() > 0 && probe.GetClassCnt() > 0 ? 1 : 0;
    }

    CreateAccelerators();
    RegisterFrameCommands();
    return 0;
}

void CMainFrame::CreateAccelerators()
{
    struct Key {
        QKeySequence key;
        int id;
    };
    const Key keys[] = {
        { QKeySequence(Qt::CTRL | Qt::Key_A), ID_SELECT_ON }, { QKeySequence(Qt::CTRL | Qt::Key_C), ID_EDIT_COPY },
        { QKeySequence(Qt::CTRL | Qt::Key_N), ID_FILE_NEW }, { QKeySequence(Qt::CTRL | Qt::Key_O), ID_FILE_OPEN },
        { QKeySequence(Qt::CTRL | Qt::Key_P), ID_FILE_PRINT }, { QKeySequence(Qt::CTRL | Qt::Key_R), ID_RUNTIME },
        { QKeySequence(Qt::CTRL | Qt::Key_S), ID_FILE_SAVE }, { QKeySequence(Qt::CTRL | Qt::Key_V), ID_EDIT_PASTE },
        { QKeySequence(Qt::CTRL | Qt::Key_W), ID_SELECT_OFF }, { QKeySequence(Qt::CTRL | Qt::Key_X), ID_EDIT_CUT },
        { QKeySequence(Qt::CTRL | Qt::Key_Y), ID_REDO }, { QKeySequence(Qt::CTRL | Qt::Key_Z), ID_UNDO },
        { QKeySequence(Qt::Key_Delete), ID_EDIT_DELETE }, { QKeySequence(Qt::SHIFT | Qt::Key_Delete), ID_EDIT_CUT },
        { QKeySequence(Qt::CTRL | Qt::Key_Insert), ID_EDIT_COPY_STD },
        { QKeySequence(Qt::SHIFT | Qt::Key_Insert), ID_EDIT_PASTE },
        { QKeySequence(Qt::ALT | Qt::Key_Backspace), ID_EDIT_UNDO_STD }, { QKeySequence(Qt::Key_F1), ID_HELP },
        { QKeySequence(Qt::SHIFT | Qt::Key_F1), ID_CONTEXT_HELP }, { QKeySequence(Qt::Key_F6), ID_NEXT_PANE },
        { QKeySequence(Qt::SHIFT | Qt::Key_F6), ID_PREV_PANE }, { QKeySequence(Qt::Key_F7), ID_COPY_ANIM },
        { QKeySequence(Qt::Key_F8), ID_PASTE_ANIM }, { QKeySequence(Qt::Key_Left), ID_KEY_LEFT },
        { QKeySequence(Qt::Key_Right), ID_KEY_RIGHT }, { QKeySequence(Qt::Key_Up), ID_KEY_UP },
        { QKeySequence(Qt::Key_Down), ID_KEY_DOWN }, { QKeySequence(Qt::Key_Return), ID_KEY_ENTER },
        { QKeySequence(Qt::Key_Enter), ID_KEY_ENTER },   // the keypad's Enter is the same key
        { QKeySequence(Qt::Key_Escape), ID_KEY_ESC }, { QKeySequence(Qt::Key_Tab), ID_KEY_TAB },
        { QKeySequence(Qt::SHIFT | Qt::Key_Backtab), ID_KEY_BACKTAB },
    };
    // The accelerators live on the window, not in a menu, so that they work whichever menu bar is
    // shown. A disabled one lets its key through to the focused control.
    for (const Key& k : keys) {
        QAction* action = MakeAction(this, k.id, QString());
        action->setShortcut(k.key);
        action->setShortcutContext(Qt::WindowShortcut);
        action->setStatusTip(QString());
        addAction(action);
        accelerators_.push_back(action);
    }
}

void CMainFrame::RegisterFrameCommands()
{
    SetHandler(ID_RUNTIME, RouteFrame, { [this] {
        // In run time only the accelerator can send it, and it does nothing there.
        if (!doc_ || doc_->IsRunTime())
            return;
        doc_->StartRunTime();
        doc_->SetMenusForMode();
        if (ModemService().initAutoAnswer)
            ModemService().initAutoAnswer(comm_.get());
    } });
    SetHandler(ID_EDYTOR, RouteFrame, { [this] {
        if (!doc_)
            return;
        doc_->StopRunTime();
        doc_->GetNet().ClosePort();
        doc_->SetMenusForMode();
        doc_->RefreshAll();
    } });
    SetHandler(ID_VIEW_TOOLBAR, RouteFrame, { [this] { mainBar_->setVisible(mainBar_->isHidden()); }, {},
                                              [this] { return !mainBar_->isHidden(); } });
    SetHandler(ID_VIEW_STATUS_BAR, RouteFrame, { [this] { statusBar()->setVisible(statusBar()->isHidden()); }, {},
                                                 [this] { return !statusBar()->isHidden(); } });
    SetHandler(ID_VIEW_ALIGNBAR, RouteFrame, { [this] {
        alignDock_->setVisible(alignDock_->isHidden());
        alignWanted_ = alignDock_->isHidden() ? 0 : 1;
    }, {}, [this] {
        alignWanted_ = alignDock_->isHidden() ? 0 : 1;
        return alignWanted_ != 0;
    } });
    for (int id = ID_USER_MENU_FIRST; id <= ID_USER_MENU_LAST; ++id)
        SetHandler(id, RouteFrame, { [this, id] {
            if (doc_)
                doc_->GetMenuItems().RunItem(id - ID_USER_MENU_FIRST);
        } });
}

CMainFrame::ModemServiceHooks& CMainFrame::ModemService()
{
    static ModemServiceHooks hooks;
    return hooks;
}

// ---- Commands ----

void CMainFrame::SetHandler(int id, Route route, Command command)
{
    handlers_[id][route] = std::move(command);
    UpdateCommandUI(id);
}

void CMainFrame::RemoveHandler(int id, Route route)
{
    auto it = handlers_.find(id);
    if (it != handlers_.end())
        it->second[route] = Command {};
    UpdateCommandUI(id);
}

const CMainFrame::Command* CMainFrame::Find(int id) const
{
    auto it = handlers_.find(id);
    if (it == handlers_.end())
        return nullptr;
    for (const Command& c : it->second)
        if (c.run)
            return &c;
    return nullptr;
}

bool CMainFrame::HasHandler(int id) const
{
    return Find(id) != nullptr || IsIgnoredByFrame(id);
}

bool CMainFrame::IsCommandEnabled(int id) const
{
    const Command* c = Find(id);
    if (!c)
        return IsIgnoredByFrame(id);
    try {
        return !c->enabled || c->enabled();
    } catch (...) {
        return false;
    }
}

bool CMainFrame::IsCommandChecked(int id) const
{
    const Command* c = Find(id);
    try {
        return c && c->checked && c->checked();
    } catch (...) {
        return false;
    }
}

bool CMainFrame::OnCommand(int id)
{
    if (IsIgnoredByFrame(id) && !Find(id))
        return true;
    const Command* c = Find(id);
    if (!c || !IsCommandEnabled(id))
        return false;
    // A copy: the handler may replace the handlers (a new menu bar, a new view).
    const std::function<void()> run = c->run;
    RunGuarded(run);
    UpdateCommandUI();
    return true;
}

void CMainFrame::RunGuarded(const std::function<void()>& work)
{
    try {
        work();
    } catch (const std::bad_alloc&) {
        Prompt::Show(kNoMemory);
    } catch (const std::exception& e) {
        const QString what = QString::fromLocal8Bit(e.what());
        Prompt::Show(what.isEmpty() ? kUnexpected : what);
    } catch (...) {
        Prompt::Show(kUnexpected);
    }
}

void CMainFrame::UpdateCommandUI(int only)
{
    actions_.erase(std::remove_if(actions_.begin(), actions_.end(), [](const QPointer<QAction>& a) { return a.isNull(); }),
                   actions_.end());
    for (const QPointer<QAction>& action : actions_) {
        const int id = action->data().toInt();
        if (only != 0 && id != only)
            continue;
        if (id >= ID_FILE_MRU_FIRST && id <= ID_FILE_MRU_LAST && action->menu() == nullptr && !action->isVisible())
            continue;
        action->setEnabled(IsCommandEnabled(id));
        const bool checked = IsCommandChecked(id);
        if (checked != action->isChecked() || action->isCheckable()) {
            action->setCheckable(checked || action->isCheckable());
            action->setChecked(checked);
        }
    }
}

std::vector<QAction*> CMainFrame::ActionsFor(int id) const
{
    std::vector<QAction*> found;
    for (const QPointer<QAction>& action : actions_)
        if (action && action->data().toInt() == id)
            found.push_back(action.data());
    return found;
}

// ---- Menus ----

void CMainFrame::AddMenuAction(QMenu* menu, int id, const QString& text)
{
    QAction* action = MakeAction(menu, id, text);
    // The recent projects are put in front of this entry each time the menu opens.
    if (id == ID_FILE_MRU_FIRST)
        action->setProperty("mruPlaceholder", true);
    menu->addAction(action);
}

QMenuBar* CMainFrame::LoadMenu(int resourceId)
{
    auto* bar = new QMenuBar;
    const std::vector<Entry>& entries = resourceId == IDR_RUNTIME ? RunTimeMenu() : EditorMenu();
    std::function<void(QMenu*, const std::vector<Entry>&)> fill = [&](QMenu* menu, const std::vector<Entry>& list) {
        for (const Entry& e : list) {
            if (e.id == 0) {
                menu->addSeparator();
            } else if (e.id == kPopup) {
                QMenu* sub = menu->addMenu(QString::fromUtf8(e.text));
                fill(sub, e.sub);
            } else {
                AddMenuAction(menu, e.id, QString::fromUtf8(e.text));
            }
        }
    };
    for (const Entry& e : entries) {
        if (e.id == kPopup) {
            QMenu* menu = bar->addMenu(QString::fromUtf8(e.text));
            fill(menu, e.sub);
            if (e.text == std::string_view("&Projekt"))
                connect(menu, &QMenu::aboutToShow, this, [this, menu] { FillRecentMenu(menu); });
            connect(menu, &QMenu::aboutToShow, this, [this] { UpdateCommandUI(); });
        } else {
            bar->addAction(MakeAction(bar, e.id, QString::fromUtf8(e.text)));
        }
    }
    return bar;
}

void CMainFrame::FillRecentMenu(QMenu* menu)
{
    QAction* placeholder = nullptr;
    for (QAction* action : menu->actions()) {
        const int id = action->data().toInt();
        if (action->property("mruPlaceholder").toBool())
            placeholder = action;
        else if (id >= ID_FILE_MRU_FIRST && id <= ID_FILE_MRU_LAST) {
            menu->removeAction(action);
            action->deleteLater();
        }
    }
    if (!placeholder)
        return;
    const QStringList recent = RecentProjects::List();
    placeholder->setVisible(recent.isEmpty());
    placeholder->setEnabled(false);
    for (int i = 0; i < recent.size() && i < RecentProjects::kMax; ++i) {
        const QString text = QStringLiteral("&%1 %2").arg(i + 1).arg(recent[i]);
        QAction* entry = MakeAction(menu, ID_FILE_MRU_FIRST + i, text);
        entry->setStatusTip(kOpenRecent);
        menu->insertAction(placeholder, entry);
    }
}

void CMainFrame::InstallMenu(QMenuBar* bar, int runTime)
{
    setMenuBar(bar);   // the old bar is deleted
    menuMode_ = runTime ? 1 : 0;
    UpdateCommandUI();
}

// ---- Bars ----

std::vector<int> CMainFrame::ButtonIds(QToolBar* bar)
{
    std::vector<int> ids;
    if (!bar)
        return ids;
    for (QAction* action : bar->actions())
        ids.push_back(action->isSeparator() ? 0 : action->data().toInt());
    return ids;
}

int CMainFrame::SetRunTimeBars(int runTime)
{
    if (runTime) {
        alignDock_->hide();
        mainBar_->hide();
        runTimeBar_->show();
        FillToolBar(runTimeBar_, RunTimeButtons());
        const QList<QAction*> buttons = runTimeBar_->actions();
        if (doc_) {
            if (!doc_->GetArchives().HasRecords())
                runTimeBar_->removeAction(buttons[3]);
            if (!doc_->GetAlarms().HasAlarms())
                runTimeBar_->removeAction(buttons[2]);
            if (!doc_->GetReports().HasRunTimeReports())
                runTimeBar_->removeAction(buttons[1]);
        }
        alignWanted_ = 0;
    } else {
        alignDock_->setVisible(alignWanted_ != 0);
        runTimeBar_->hide();
        mainBar_->show();
    }
    UpdateCommandUI();
    return 1;
}

void CMainFrame::SetStatusText(const QString& text)
{
    statusBar()->clearMessage();
    panes_[PaneMessage]->setText(text);
    panes_[PaneMessage]->repaint();
}

QString CMainFrame::PaneText(int pane) const
{
    if (pane < PaneMessage || pane > PaneNum || !panes_[pane])
        return QString();
    if (pane == PaneMessage) {
        const auto* bar = findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly);
        const QString message = bar ? bar->currentMessage() : QString();
        if (!message.isEmpty())
            return message;
    }
    return panes_[pane]->text();
}

void CMainFrame::OnUpdateAlarmPane()
{
    if (!doc_ || !panes_[PaneAlarm])
        return;
    QString text;
    if (doc_->IsRunTime()) {
        panes_[PaneAlarm]->setEnabled(true);
        const int active = doc_->GetAlarms().CountActive();
        text = active > 0 ? QStringLiteral("Alarmy = %1").arg(active) : kNoAlarms;
    } else {
        const QPoint p = mapFromGlobal(QCursor::pos());
        if (p.x() > 0 && p.x() < width() && p.y() > 0 && p.y() < height())
            text = QStringLiteral("%1, %2").arg(p.x()).arg(p.y());
    }
    if (panes_[PaneAlarm]->text() != text)
        panes_[PaneAlarm]->setText(text);
    UpdateLockPanes();
}

void CMainFrame::UpdateLockPanes()
{
    const KeyboardLocks::State locks = KeyboardLocks::Read();
    panes_[PaneCaps]->setText(locks.caps ? QStringLiteral("CAP") : QString());
    panes_[PaneNum]->setText(locks.num ? QStringLiteral("NUM") : QString());
}

// ---- Serial control ----

void CMainFrame::OnComm()
{
    if (!comm_ || comm_->GetCommEvent() != SerialControl::EvReceive)
        return;
    if (ModemService().checkIncomingCall)
        RunGuarded([this] { ModemService().checkIncomingCall(comm_.get()); });
}

void CMainFrame::OnDialDone()
{
    if (ModemService().disconnect)
        RunGuarded([this] { ModemService().disconnect(comm_.get()); });
}

// ---- Timer ----

unsigned CMainFrame::StartCycleTimer()
{
    if (qtTimerId_)
        killTimer(qtTimerId_);
    qtTimerId_ = startTimer(100, Qt::PreciseTimer);
    timerId_ = qtTimerId_ ? ID_TIMER_CYCLE : 0;
    return timerId_;
}

void CMainFrame::StopCycleTimer()
{
    if (qtTimerId_)
        killTimer(qtTimerId_);
    qtTimerId_ = 0;
    timerId_ = 0;
}

void CMainFrame::timerEvent(QTimerEvent* event)
{
    if (qtTimerId_ && event->timerId() == qtTimerId_) {
        OnTimer(ID_TIMER_CYCLE);
        return;
    }
    QMainWindow::timerEvent(event);
}

void CMainFrame::OnTimer(unsigned id)
{
    if (id != timerId_ || timerId_ == 0 || !doc_)
        return;
    if (pauseTicks_ > 0) {
        if (--pauseTicks_ == 0)
            showMaximized();
        return;
    }
    // A modal window opened inside the cycle runs its own event loop: its ticks must not start
    // another cycle.
    if (inCycle_)
        return;
    inCycle_ = true;
    QString fatal;
    bool failed = false;
    try {
        if (cycleForTests_)
            cycleForTests_(*doc_);
        else
            doc_->Cycle();
    } catch (const std::bad_alloc&) {
        showMinimized();
        pauseTicks_ = kPauseTicks;
        try {
            doc_->WriteJournal(kOomJournal);
        } catch (...) {
        }
    } catch (const std::exception& e) {
        failed = true;
        fatal = QString::fromLocal8Bit(e.what());
    } catch (...) {
        failed = true;
    }
    inCycle_ = false;
    if (failed) {
        StopCycleTimer();
        Prompt::Show(kFatal);
        if (!fatal.isEmpty())
            Prompt::Show(fatal);
        DestroyWithoutAsking();
        return;
    }
    // The idle work: enable states and the alarm pane follow the project.
    UpdateCommandUI();
    OnUpdateAlarmPane();
}

// ---- Destruction ----

void CMainFrame::OnDestroy()
{
    if (destroyed_)
        return;
    destroyed_ = true;
    StopCycleTimer();
    if (doc_) {
        try {
            doc_->StopRunTime();
        } catch (...) {
        }
    }
    const QRect r = geometry();
    SettingsStore::WriteInt(kSection, kPosX, x());
    SettingsStore::WriteInt(kSection, kPosY, y());
    SettingsStore::WriteInt(kSection, kSizeX, r.width());
    SettingsStore::WriteInt(kSection, kSizeY, r.height());
    SettingsStore::Sync();
}

void CMainFrame::DestroyWithoutAsking()
{
    closingWithoutAsking_ = true;
    close();
    if (!destroyed_)
        OnDestroy();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (!closingWithoutAsking_ && doc_ && !destroyed_) {
        int may = 0;
        try {
            may = doc_->CanCloseFrame();
        } catch (...) {
            may = 0;
        }
        if (!may) {
            event->ignore();
            return;
        }
    }
    OnDestroy();
    event->accept();
}

// ---- Dropped files ----

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls()) {
        for (const QUrl& url : event->mimeData()->urls())
            if (url.isLocalFile()) {
                event->acceptProposedAction();
                return;
            }
    }
    QMainWindow::dragEnterEvent(event);
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    // Only the first file is opened: one project at a time.
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) {
            event->acceptProposedAction();
            activateWindow();
            emit FileDropped(url.toLocalFile());
            return;
        }
    }
    QMainWindow::dropEvent(event);
}
