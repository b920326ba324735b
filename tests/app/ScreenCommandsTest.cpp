/*
 * Checks the screen, insert and undo commands of the main frame, and the way mouse clicks and
 * reference hits travel between view, document and screen elements. The fixture builds document,
 * frame and screens section in a temporary folder and answers the section's dialogs from its own
 * fields, so a test fills those, sends a command through frame->OnCommand and inspects section and
 * view. Calling Stale() before a command and Refreshed() after it shows whether the command asked
 * for a complete redraw. Mode() switches between editor and run time without starting the latter.
 */
#include "app/CMainFrame.h"
#include "app/CVitrel2Doc.h"
#include "app/DocumentElementHost.h"
#include "app/MenuIds.h"
#include "app/PrintCommands.h"
#include "app/ScreenCommands.h"
#include "app/TpDefault.h"
#include "ColourPicks.h"
#include "common/RunTimeWindowAnswers.h"
#include "common/BitmapFilePicks.h"
#include "common/ScriptedPrompt.h"
#include "core/TagFind.h"
#include "core/ui/XNazwaProf.h"
#include "history/Tav_Trend.h"
#include "platform/LogFont.h"
#include "screens/CVitrel2View.h"
#include "screens/InsertTool.h"
#include "screens/Tav_Bar.h"
#include "screens/Tav_BitMapa.h"
#include "screens/Tav_Disp.h"
#include "screens/Tav_Linia.h"
#include "screens/Tav_Tekst.h"
#include "screens/TpObrazy.h"
#include "screens/ui/BitmapFileDialog.h"
#include <QFileInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>

using namespace Cmd;

namespace {

// Writes every run-time call into a shared log; takes a click (answers 1) only inside its own
// rectangle and only when told to.
class ScreenCmdProbe : public Tav_ObrElem {
public:
    using Log = std::vector<QString>;
    ScreenCmdProbe(QString name, const CRect& rect, Log& log, int takes)
        : Tav_ObrElem(ELEM_PROSTOKAT), name_(std::move(name)), log_(log), takes_(takes)
    {
        SetRect(rect);
    }
    // The copy writes into the same log under the same name, so its calls cannot be told from the
    // original's.
    ScreenCmdProbe* NewInstance() override { return new ScreenCmdProbe(name_, GetRect(), log_, takes_); }
    void Draw(Dc*, int) override {}
    int OnClick(int x, int y, int trigger) override
    {
        // Logged before the decision, so refused clicks appear too and the log shows the order in
        // which the elements were asked.
        Note(QStringLiteral("click%1").arg(trigger), x, y);
        return takes_ && GetRect().PtInRect({x, y}) ? 1 : 0;
    }
    void OnMouseUp(int, int x, int y) override { Note(QStringLiteral("up"), x, y); }
    void OnDblClick(int x, int y) override { Note(QStringLiteral("dbl"), x, y); }
    void ContextMenu(int x, int y) override { Note(QStringLiteral("menu"), x, y); }

private:
    QString name_;
    // Held by reference and shared between probes, which puts the calls of several elements into
    // one sequence.
    Log& log_;
    int takes_;

    // Builds entries such as "A click0 20,30": name, call with its trigger, then the position.
    void Note(const QString& what, int x, int y) { log_.push_back(QStringLiteral("%1 %2 %3,%4").arg(name_, what).arg(x).arg(y)); }
};

// The frame as start-up makes it, in a project folder of its own, with the screens section's
// dialogs answered from queues.
struct ScreenCommandsTest : ::testing::Test {
    RunTimeWindowAnswers windows;
    TestUi ui;
    // Declared before the document, so the folder is removed only after the document has been
    // destroyed.
    QTemporaryDir dir;
    CVitrel2Doc doc;
    DocumentElementHost host{doc};
    ElementHost* previousHost = nullptr;
    std::unique_ptr<CMainFrame> frame;
    QPrinter printer{QPrinter::HighResolution};
    CVitrel2View* view = nullptr;
    TpObrazy* screens = nullptr;
    ScriptedPrompt prompt;

    std::deque<QString> names;   // the name prompt's answers; none left: Cancel
    QStringList asked;           // "caption|text" of every name prompt
    // The screen picker's answer; -1 stands for Cancel.
    int picked = -1;
    // What the picker was last opened with; -2 means that it has not been opened yet.
    int preselected = -2;
    // Serves both the save and the open dialog, so an import reads back the file just exported.
    QString fileAnswer;

    void SetUp() override
    {
        // The document needs its default project before the frame is built on it, and the commands
        // can be registered only once the frame exists.
        ASSERT_EQ(doc.OnNewDocument(), 1);
        frame = std::make_unique<CMainFrame>(&doc);
        ASSERT_EQ(frame->OnCreate(), 0);
        frame->InstallMenu(frame->LoadMenu(IDR_MAINFRAME), 0);
        // Printing goes to a PDF file in the test's folder, so no real printer is needed.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("druk.pdf")));
        PrintCommands::Register(*frame, doc, printer);
        ScreenCommands::Register(*frame, doc);
        view = frame->GetView();
        view->resize(300, 200);
        previousHost = ElementHost::SetActive(&host);
        screens = &doc.GetScreens();
        // Gives the section its project folder; saved screens then appear below it, in OBRAZY.
        screens->LoadScreenList(dir.filePath(QStringLiteral("projekt.v2p")));
        TpObrazy::Dialogs dialogs;
        dialogs.askName = [this](const QString& caption, QString& text) {
            // On entry text holds the suggested name, so it is recorded before the answer replaces
            // it.
            asked << caption + QLatin1Char('|') + text;
            if (names.empty())
                return false;
            text = names.front();
            names.pop_front();
            return true;
        };
        dialogs.pickScreen = [this](int pre) {
            preselected = pre;
            return picked;
        };
        dialogs.saveFile = [this](const TpObrazy::FileRequest&) { return fileAnswer; };
        dialogs.openFile = [this](const TpObrazy::FileRequest&) { return fileAnswer; };
        screens->SetDialogs(std::move(dialogs));
    }
    void TearDown() override
    {
        // The dialog functions refer to this fixture, so they are taken out before it goes. The
        // frame follows while the document and the host still exist, and the earlier host is put
        // back last.
        screens->SetDialogs({});
        frame.reset();
        ElementHost::SetActive(previousHost);
    }

    Tav_Bar* AddBar(const CRect& rect)
    {
        auto* bar = new Tav_Bar;
        bar->SetRect(rect);
        screens->AddElement(bar);
        return bar;
    }
    int ElementCount() { return screens->Elements().Count(); }
    // The view's last update is a partial one, so that a complete refresh after it shows.
    void Stale() { view->OnUpdate(CVitrel2View::HINT_ODSWIEZ); }
    // Means something only after Stale(), since it looks at nothing but the kind of the view's
    // last update.
    bool Refreshed() const { return view->GetHint() == CVitrel2View::HINT_PELNY; }
    template <class T> T* Inserted() const
    {
        // Gives null both when no insert tool is active and when the tool holds an element of
        // another type, so one check covers both.
        auto* tool = dynamic_cast<InsertTool*>(view->GetTool());
        return tool ? dynamic_cast<T*>(tool->Element()) : nullptr;
    }
    void Mouse(QEvent::Type type, int x, int y)
    {
        // On a release the button is no longer among those held down; on the other events it is.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(x, y), view->mapToGlobal(QPointF(x, y)), Qt::LeftButton, held,
                          Qt::NoModifier);
        QApplication::sendEvent(view, &event);
    }
    void Mode(int runTime)
    {
        // Sets only the flag and tells the view. StartRunTime is not called, so the document's
        // start-up steps are left out.
        doc.SetRunTimeFlag(runTime);
        view->OnModeChanged(runTime);
    }
};

}

TEST_F(ScreenCommandsTest, NewAndOpenScreenDropTheSelectionAndRefreshOnlyWhenTheScreenChanged)
{
    Tav_Bar* bar = AddBar(CRect(10, 10, 40, 40));
    // Saving first leaves nothing unsaved, which is why no question about saving is expected in
    // the rest of the test.
    EXPECT_TRUE(frame->OnCommand(ID_SCREEN_SAVE));
    ASSERT_EQ(screens->GetScreenCount(), 1);
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("OBRAZY/o0.obr"))).isFile());
    EXPECT_FALSE(screens->IsModified());

    // Cancelled at the name prompt: the screen and the picture stay.
    view->GetSelection().Add(bar);
    Stale();
    EXPECT_TRUE(frame->OnCommand(ID_SCREEN_NEW));
    // The suggested name has number 2 because one screen is saved already.
    EXPECT_EQ(asked, QStringList{QStringLiteral("Nowa Plansza|plansza2")});
    EXPECT_EQ(ElementCount(), 1);
    EXPECT_FALSE(Refreshed());

    names = {QStringLiteral("Druga")};
    Stale();
    EXPECT_TRUE(frame->OnCommand(ID_SCREEN_NEW));
    EXPECT_EQ(screens->GetTitle(), QStringLiteral("Druga"));
    EXPECT_TRUE(screens->IsNewScreen());
    EXPECT_EQ(ElementCount(), 0);
    EXPECT_FALSE(view->HasSelection());
    EXPECT_TRUE(Refreshed());

    // The picker is cancelled, then picks screen 0.
    Stale();
    EXPECT_TRUE(frame->OnCommand(ID_SCREEN_OPEN));
    // The picker was opened this time, so the untouched picture is due to its answer, -1.
    EXPECT_EQ(preselected, 1);
    EXPECT_FALSE(Refreshed());
    picked = 0;
    EXPECT_TRUE(frame->OnCommand(ID_SCREEN_OPEN));
    EXPECT_EQ(screens->GetFileNumber(), 0);
    EXPECT_EQ(ElementCount(), 1);
    EXPECT_TRUE(Refreshed());
    EXPECT_TRUE(prompt.Requests().empty());
}

TEST_F(ScreenCommandsTest, SaveAsRenameExportAndImportGoThroughTheSection)
{
    AddBar(CRect(10, 10, 40, 40));
    names = {QStringLiteral("Pierwsza")};
    // The title is kept from before the command, which is to replace it with the typed name.
    const QString before = screens->GetTitle();
    EXPECT_TRUE(frame->OnCommand(ID_SCREEN_SAVE_AS));
    EXPECT_EQ(asked.last(), QStringLiteral("Zapisz Planszę Jako|") + before);
    EXPECT_EQ(screens->GetScreenName(0), QStringLiteral("Pierwsza"));

    names = {QStringLiteral("Inna")};
    EXPECT_TRUE(frame->OnCommand(ID_SCREEN_RENAME));
    // The rename prompt offers the name given by the command before, so that command has changed
    // the title too.
    EXPECT_EQ(asked.last(), QStringLiteral("Nowa nazwa planszy|Pierwsza"));
    EXPECT_EQ(screens->GetTitle(), QStringLiteral("Inna"));
    EXPECT_EQ(screens->GetScreenName(0), QStringLiteral("Inna"));

    fileAnswer = dir.filePath(QStringLiteral("wynik.o2b"));
    EXPECT_TRUE(frame->OnCommand(ID_SCREEN_EXPORT));
    ASSERT_TRUE(QFileInfo(fileAnswer).isFile());

    // The renamed screen is unsaved: not saved; the export comes back as a new screen.
    prompt.Queue(Prompt::AnswerNo);
    Stale();
    EXPECT_TRUE(frame->OnCommand(ID_SCREEN_IMPORT));
    EXPECT_TRUE(prompt.Saw(QStringLiteral("Plansza została zmieniona. Zapisać zmiany ?")));
    EXPECT_EQ(ElementCount(), 1);
    EXPECT_TRUE(screens->IsNewScreen());
    // The title comes from the exported file's name, "wynik", with 1 appended.
    EXPECT_EQ(screens->GetTitle(), QStringLiteral("wynik1"));
    EXPECT_TRUE(Refreshed());
}

TEST_F(ScreenCommandsTest, BackgroundColourStartsAtTheScreensAndOkSetsIt)
{
    screens->SetBackground(0x102030);
    COLORREF shown = 0;
    bool ok = false;
    // Writes the new colour in both cases, so a cancelled dialog also proves that the changed
    // value is ignored.
    ColourPicks colours([&](COLORREF& colour) {
        shown = colour;
        colour = 0x00AA00;
        return ok;
    });
    Stale();
    EXPECT_TRUE(frame->OnCommand(ID_SCREEN_BACKGROUND));
    // The dialog was opened with the screen's present colour, and after the cancel that colour is
    // still set.
    EXPECT_EQ(shown, 0x102030u);
    EXPECT_EQ(screens->GetBackground(), 0x102030u);
    EXPECT_FALSE(Refreshed());
    ok = true;
    EXPECT_TRUE(frame->OnCommand(ID_SCREEN_BACKGROUND));
    EXPECT_EQ(screens->GetBackground(), 0x00AA00u);
    EXPECT_TRUE(Refreshed());
}

TEST_F(ScreenCommandsTest, InsertCommandsHandTheViewANewElementWithTheDefaults)
{
    TpDefault& defaults = doc.GetDefaults();
    // Each default gets a value of its own, so an element that took the wrong one would be
    // noticed.
    defaults.SetLineColor(0x0000AA);
    defaults.SetPenWidth(3);
    defaults.SetFillColor(0x00BB00);
    defaults.SetTextColor(0xCC0000);
    const LogFont font = LogFont::Make(-16, QStringLiteral("Arial"), 238);
    defaults.SetFont(font);

    // The command does not place anything. It gives the view an insert tool holding the new
    // element, and each later command replaces that tool.
    EXPECT_TRUE(frame->OnCommand(ID_INS_RECT));
    ASSERT_NE(Inserted<Tav_Bar>(), nullptr);
    EXPECT_EQ(Inserted<Tav_Bar>()->GetFillColour(), 0x00BB00u);

    EXPECT_TRUE(frame->OnCommand(ID_INS_LINE));
    ASSERT_NE(Inserted<Tav_Linia>(), nullptr);
    EXPECT_EQ(Inserted<Tav_Linia>()->GetPenWidth(), 3);
    EXPECT_EQ(Inserted<Tav_Linia>()->GetColour(), 0x0000AAu);

    EXPECT_TRUE(frame->OnCommand(ID_INS_DISP));
    ASSERT_NE(Inserted<Tav_Disp>(), nullptr);

    // "Tren&d": a trend of its defaults, without button ids until run time draws it; its pens and
    // cursor in the colours of a new trend, not the black of an old record.
    EXPECT_TRUE(frame->OnCommand(ID_INS_TREND));
    ASSERT_NE(Inserted<Tav_Trend>(), nullptr);
    EXPECT_EQ(Inserted<Tav_Trend>()->GetTitle(), QStringLiteral("Trend"));
    EXPECT_EQ(Inserted<Tav_Trend>()->GetButtonId(Tav_Trend::BTN_OLDER), -1);
    // Compared with a newly made trend rather than a fixed number, so the test survives a change
    // of the default colours.
    EXPECT_EQ(Inserted<Tav_Trend>()->GetCursorColor(), Tav_Trend::New()->GetCursorColor());
    EXPECT_NE(Inserted<Tav_Trend>()->GetCursorColor(), 0u);
    EXPECT_NE(Inserted<Tav_Trend>()->GetPen(0)->GetColor(), 0u);
    for (int i = 0; i < Tav_Trend::kPens; ++i)
        EXPECT_EQ(Inserted<Tav_Trend>()->GetPen(i)->GetColor(), Tav_Trend::New()->GetPen(i)->GetColor()) << i;

    // The text's prompt: typed and confirmed, then cancelled.
    bool typed = true;
    int prompts = 0;
    TestUi ui;
    // The handler reads typed by reference, so the same one confirms the first prompt and cancels
    // the second.
    ui.RunDialog<XNazwaProf>([&](XNazwaProf& text) {
        ++prompts;
        if (!typed) {
            text.CancelButton()->click();
            return;
        }
        text.TextEdit()->setText(QStringLiteral("Zbiornik"));
        text.OkButton()->click();
    });
    EXPECT_TRUE(frame->OnCommand(ID_INS_TEXT));
    EXPECT_EQ(prompts, 1);
    ASSERT_NE(Inserted<Tav_Tekst>(), nullptr);
    EXPECT_EQ(Inserted<Tav_Tekst>()->GetTypedText(), QStringLiteral("Zbiornik"));
    EXPECT_EQ(Inserted<Tav_Tekst>()->GetColour(), 0xCC0000u);
    EXPECT_EQ(Inserted<Tav_Tekst>()->GetFont(), font);

    BitmapFilePicks picks([](BitmapFileDialog&) { return QStringLiteral("nowy"); });
    EXPECT_TRUE(frame->OnCommand(ID_INS_BITMAP));
    ASSERT_NE(Inserted<Tav_BitMapa>(), nullptr);
    // The dialog gave only "nowy"; the extension was added on the way to the element.
    EXPECT_EQ(Inserted<Tav_BitMapa>()->GetFileName(), QStringLiteral("nowy.bmp"));

    // A cancelled dialog makes nothing to place.
    view->CancelInsertTool();
    typed = false;
    EXPECT_TRUE(frame->OnCommand(ID_INS_TEXT));
    EXPECT_EQ(prompts, 2);
    // The previous tool was cancelled above, so null shows that the cancelled prompt created no
    // new one.
    EXPECT_EQ(dynamic_cast<InsertTool*>(view->GetTool()), nullptr);
    picks.Answers([](BitmapFileDialog&) { return QString(); });
    EXPECT_TRUE(frame->OnCommand(ID_INS_BITMAP));
    EXPECT_EQ(dynamic_cast<InsertTool*>(view->GetTool()), nullptr);
    // No command has put anything on the screen, because elements join it only when the tool
    // places them.
    EXPECT_EQ(ElementCount(), 0);
}

TEST_F(ScreenCommandsTest, UndoAndRedoFollowTheSnapshotsInTheEditorOnly)
{
    EXPECT_FALSE(frame->IsCommandEnabled(ID_UNDO));
    EXPECT_FALSE(frame->IsCommandEnabled(ID_REDO));

    // The snapshot is taken before the change, so undo returns to the empty screen.
    screens->PushUndo();
    Tav_Bar* bar = AddBar(CRect(10, 10, 40, 40));
    EXPECT_TRUE(frame->IsCommandEnabled(ID_UNDO));
    EXPECT_FALSE(frame->IsCommandEnabled(ID_REDO));

    // Undo takes the selected bar away, so the selection has to be dropped with it or it would
    // refer to an element no longer on the screen.
    view->GetSelection().Add(bar);
    Stale();
    EXPECT_TRUE(frame->OnCommand(ID_UNDO));
    EXPECT_EQ(ElementCount(), 0);
    EXPECT_FALSE(view->HasSelection());
    EXPECT_TRUE(Refreshed());
    // Undo has moved the only snapshot over to redo, which swaps the state of the two commands.
    EXPECT_FALSE(frame->IsCommandEnabled(ID_UNDO));
    EXPECT_TRUE(frame->IsCommandEnabled(ID_REDO));

    Stale();
    EXPECT_TRUE(frame->OnCommand(ID_REDO));
    EXPECT_EQ(ElementCount(), 1);
    EXPECT_TRUE(Refreshed());

    // Run time: undo is always there (for the focused control), redo only with a snapshot; the
    // screen's snapshots are not touched.
    Mode(1);
    EXPECT_TRUE(frame->IsCommandEnabled(ID_UNDO));
    EXPECT_FALSE(frame->IsCommandEnabled(ID_REDO));
    EXPECT_TRUE(frame->OnCommand(ID_UNDO));
    // In run time the command leaves both the bar and the one undo snapshot alone.
    EXPECT_EQ(ElementCount(), 1);
    EXPECT_EQ(screens->GetUndoCount(), 1);
    // Even without a snapshot undo stays enabled in run time, unlike at the beginning of the test
    // in the editor.
    screens->ClearUndoRedo();
    EXPECT_TRUE(frame->IsCommandEnabled(ID_UNDO));
    Mode(0);
}

TEST_F(ScreenCommandsTest, ClicksOfTheViewReachTheElementsThroughTheDocument)
{
    ScreenCmdProbe::Log log;
    // Both probes cover the same rectangle. A is asked first and refuses, and B takes the click,
    // so the log shows whether a refused click is passed on.
    screens->AddElement(std::make_unique<ScreenCmdProbe>(QStringLiteral("A"), CRect(10, 10, 50, 50), log, 0));
    screens->AddElement(std::make_unique<ScreenCmdProbe>(QStringLiteral("B"), CRect(10, 10, 50, 50), log, 1));

    Mode(1);
    // Taken by the second element: nothing more.
    Mouse(QEvent::MouseButtonRelease, 20, 30);
    // Trigger 0 marks a single click and 1 a double click. No "up" entry follows, as B took the
    // click.
    EXPECT_EQ(log, (ScreenCmdProbe::Log{"A click0 20,30", "B click0 20,30"}));
    // Taken by none: every element gets the button-up.
    log.clear();
    Mouse(QEvent::MouseButtonRelease, 100, 100);
    EXPECT_EQ(log, (ScreenCmdProbe::Log{"A click0 100,100", "B click0 100,100", "A up 100,100", "B up 100,100"}));

    // An untaken double click reaches the elements only with trend configuration on.
    log.clear();
    Mouse(QEvent::MouseButtonDblClick, 100, 100);
    EXPECT_EQ(log, (ScreenCmdProbe::Log{"A click1 100,100", "B click1 100,100"}));
    doc.GetDefaults().trendConfig = 1;
    log.clear();
    Mouse(QEvent::MouseButtonDblClick, 100, 100);
    // The double-click calls come only after every element has refused the click.
    EXPECT_EQ(log, (ScreenCmdProbe::Log{"A click1 100,100", "B click1 100,100", "A dbl 100,100", "B dbl 100,100"}));

    // Editor: a single click is the tool's; a double click opens the menu of the first element hit
    // and marks the screen and the project.
    Mode(0);
    // Both changes of state below must come from the menu, so the project's mark is cleared first.
    doc.SetModifiedFlag(false);
    log.clear();
    Mouse(QEvent::MouseButtonRelease, 20, 20);
    EXPECT_TRUE(log.empty());
    Mouse(QEvent::MouseButtonDblClick, 20, 20);
    // B lies at the same place but is not asked: the first element hit ends the search.
    EXPECT_EQ(log, (ScreenCmdProbe::Log{"A menu 20,20"}));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(screens->IsModified());
    // Nothing hit: nothing marked.
    doc.SetModifiedFlag(false);
    log.clear();
    // The point lies outside both rectangles, which end at 50.
    Mouse(QEvent::MouseButtonDblClick, 200, 150);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(ScreenCommandsTest, ReferenceHitsSelectTheirElementAndPrintPagesGoThroughTheView)
{
    Tav_Bar* first = AddBar(CRect(10, 10, 40, 40));
    AddBar(CRect(60, 10, 90, 40));
    ASSERT_TRUE(frame->OnCommand(ID_SCREEN_SAVE));

    // Reading the screen again drops the view's selection through the document.
    view->GetSelection().Add(first);
    // Reading the screen again replaces its elements, so a selection kept from before would refer
    // to old ones.
    ASSERT_EQ(screens->OpenScreen(0, 0), 1);
    EXPECT_FALSE(view->HasSelection());

    TagFind hit;
    // The place 60,10 is the corner of the second bar, which is how the hit is matched to its
    // element.
    hit.Set(TagFind::Screen, 5, 0, 60, 10, 0);
    hit.SetElement(ELEM_PROSTOKAT, 0);
    Stale();
    screens->GoToHit(hit);
    ASSERT_EQ(view->GetSelectionCount(), 1);
    // Fetched from the list again, because the screen was read anew after the bars were added.
    auto* second = static_cast<Tav_ObrElem*>(screens->Elements().GetAt(1));
    EXPECT_TRUE(view->GetSelection().Contains(second));
    EXPECT_TRUE(Refreshed());

    // A hit of another type at the place selects nothing.
    hit.SetElement(ELEM_LINIA, 0);
    screens->GoToHit(hit);
    EXPECT_FALSE(view->HasSelection());

    screens->ClearPrintPages();
    // With 1 as the second argument the screen is added to the print pages, so two calls for the
    // same screen give two pages.
    ASSERT_EQ(screens->OpenScreen(0, 1), 1);
    ASSERT_EQ(screens->OpenScreen(0, 1), 1);
    int pages = -1;
    ui.OnModal([&](QDialog& dialog) {
        auto* preview = dialog.findChild<QPrintPreviewWidget*>();
        if (preview) {
            // The preview is brought up to date first, so that the count reflects the pages just
            // drawn.
            preview->updatePreview();
            pages = preview->pageCount();
        }
        // Rejecting the dialog ends the preview without printing.
        return int(QDialog::Rejected);
    });
    screens->PreviewPages();
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(screens->GetPageCount(), 0);   // the printout took its pages
}
