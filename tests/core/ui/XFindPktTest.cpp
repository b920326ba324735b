/*
 * Checks the dialog that searches a project for the uses of one point. The tests register fake
 * finders in the document, choose a point through a scripted picker or SetPoint, and start the
 * search. The finders fill a hit list, the dialog turns each hit into a sorted line that carries
 * the hit's id, and a double click passes that hit to the finder's goTo. The fakes record these
 * calls, so the tests can tell which hit a line really stands for.
 */
#include "common/PointPicks.h"
#include "core/ui/XFindPkt.h"
#include "core/PointFinders.h"
#include "core/ui/XBaza.h"
#include "BazaTestDocument.h"
#include "common/UiDrive.h"
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

// The open project of the search: three named points.
struct FindPktTestDoc : BazaTestDocument {
    FindPktTestDoc()
    {
        // Points are numbered from 0 in the order of these calls; the tests rely on 1 being
        // "Ciśnienie" and 2 being "Poziom".
        Point(QStringLiteral("Temperatura"), -1);
        Point(QStringLiteral("Ciśnienie"), -1);
        Point(QStringLiteral("Poziom"), -1);
        title = QStringLiteral("Kotłownia");
    }
};

// One place of a fake section: its hit and the name of its script or screen.
struct FindPktPlace {
    int kind;
    Adres address;
    int place;
    int second;
    int elementType;
};

// Registers a script and a screen finder over the places; names come from the maps, and every
// GoTo is recorded as (kind, place, second).
struct FindPktSections {
    std::vector<FindPktPlace> places;
    std::map<int, QString> scripts;    // by script index
    std::map<int, QString> screens;    // by screen number (kept in the hit's screen)
    std::vector<std::tuple<int, int, int>> shown;

    void RegisterIn(PointFinders& finders)
    {
        // Screen is registered before Script, yet the test below expects script hits to get the
        // lower ids, so the numbering does not follow the order of registration.
        for (int kind : {TagFind::Screen, TagFind::Script}) {
            PointFinders::Finder f;
            f.kind = kind;
            // The callbacks capture this, so the object must stay in place for as long as a search
            // or a double click can call them.
            f.find = [this, kind](Adres address, ElementList& hits) {
                for (const FindPktPlace& p : places) {
                    if (p.kind != kind || p.address != address)
                        continue;
                    auto* hit = new TagFind;
                    // Each screen hit is put on screen 4, which is why the screens map needs the
                    // key 4. A script hit gets 0 there and is named by its place instead.
                    hit->Set(kind, address, 0, p.place, p.second, kind == TagFind::Screen ? 4 : 0);
                    hit->SetElement(p.elementType, 0);
                    hits.AddTail(hit);
                }
            };
            f.placeName = [this, kind](const TagFind& hit) {
                const auto& names = kind == TagFind::Screen ? screens : scripts;
                const auto it = names.find(kind == TagFind::Screen ? hit.GetScreen() : hit.GetPlace());
                return it == names.end() ? QString() : it->second;
            };
            f.goTo = [this](const TagFind& hit) { shown.emplace_back(hit.GetKind(), hit.GetPlace(), hit.GetSecond()); };
            finders.Register(f);
        }
    }
};

// Restores the real picker after a test that answered it.
struct FindPktPickScope {
    // Declared before picks so that it already exists when the picker can first be called, and is
    // destroyed after it.
    std::vector<Adres> asked;
    PointPicks picks;
    explicit FindPktPickScope(std::vector<Adres> answers)
        : picks([this, answers](Adres preselected) mutable {
            asked.push_back(preselected);
            // Answers are used up from the front, and once they run out each pick counts as
            // cancelled (-1). The lambda is mutable because it erases from its own copy of the
            // list.
            const Adres a = answers.empty() ? -1 : answers.front();
            if (!answers.empty())
                answers.erase(answers.begin());
            return a;
        })
    {
    }
};

}   // namespace

TEST(XFindPkt, PickingAPointNamesItAndEnablesTheSearch)
{
    FindPktTestDoc doc;
    XFindPkt dialog(doc);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Znajdź punkt ..."));
    EXPECT_TRUE(dialog.PointEdit()->isReadOnly());
    EXPECT_TRUE(dialog.SearchButton()->isDefault());
    EXPECT_FALSE(dialog.SearchButton()->isEnabled());
    EXPECT_EQ(dialog.GetPoint(), -1);

    // A cancelled pick keeps the point chosen before.
    FindPktPickScope pick({1, -1, 2});
    dialog.PickButton()->click();
    EXPECT_EQ(dialog.GetPoint(), 1);
    EXPECT_EQ(dialog.PointEdit()->text(), QStringLiteral("Ciśnienie"));
    EXPECT_TRUE(dialog.SearchButton()->isEnabled());
    // This pick takes the second answer, -1, so point 1 has to survive it.
    dialog.PickButton()->click();
    EXPECT_EQ(dialog.GetPoint(), 1);
    dialog.PickButton()->click();
    EXPECT_EQ(dialog.PointEdit()->text(), QStringLiteral("Poziom"));
    EXPECT_EQ(pick.asked.size(), 3u);
}

TEST(XFindPkt, ListsHitsSortedAndEachLineGoesToItsOwnPlace)
{
    FindPktTestDoc doc;
    FindPktSections sections;
    sections.scripts = {{0, QStringLiteral("Lublin")}, {1, QStringLiteral("Łódź")}};
    sections.screens = {{4, QStringLiteral("Kocioł")}};
    // The first row, script 1 and function 3, becomes "skrypt: Łódź, funkcja: 3". The last row
    // belongs to point 2 and must not appear when point 0 is searched.
    sections.places = {
        {TagFind::Script, 0, 1, 3, 0},
        {TagFind::Script, 0, 0, 7, 0},
        // Two places that read alike.
        {TagFind::Screen, 0, 10, 20, 9},
        {TagFind::Screen, 0, 10, 20, 9},
        {TagFind::Script, 2, 0, 1, 0},
    };
    sections.RegisterIn(doc.Finders());
    XFindPkt dialog(doc);
    dialog.show();
    dialog.SetPoint(0);
    dialog.SearchButton()->click();

    const QStringList expected{
        QStringLiteral("plansza: Kocioł, wyświetlacz( 10, 20)"),
        QStringLiteral("plansza: Kocioł, wyświetlacz( 10, 20)"),
        QStringLiteral("skrypt: Lublin, funkcja: 7"),
        QStringLiteral("skrypt: Łódź, funkcja: 3"),
    };
    EXPECT_EQ(UiDrive::Lines(dialog.HitList()), expected);

    // The hits are numbered in the finders' order (scripts first); each line keeps its hit's id.
    std::vector<int> ids;
    for (int i = 0; i < dialog.HitList()->count(); ++i)
        ids.push_back(dialog.HitList()->item(i)->data(Qt::UserRole).toInt());
    EXPECT_EQ(ids, (std::vector<int>{2, 3, 1, 0}));

    // The rows are clicked out of order so that a position in the list cannot pass for an id. Row
    // 3 holds id 0, the Łódź hit, and has to arrive as (Script, 1, 3).
    for (int row : {1, 0, 3})
        UiDrive::DoubleClickRow(dialog.HitList(), row);
    ASSERT_EQ(sections.shown.size(), 3u);
    EXPECT_EQ(sections.shown[0], std::make_tuple(int(TagFind::Screen), 10, 20));
    EXPECT_EQ(sections.shown[2], std::make_tuple(int(TagFind::Script), 1, 3));

    // A second search (Enter presses "Szukaj") shows only its own hits.
    dialog.SetPoint(2);
    UiDrive::PressKey(dialog.HitList(), Qt::Key_Return);
    EXPECT_EQ(UiDrive::Lines(dialog.HitList()), QStringList{QStringLiteral("skrypt: Lublin, funkcja: 1")});
    EXPECT_EQ(dialog.Hits().Hits().Count(), 1);
    // Point 1 has no places, so the search must also remove the line left by the previous one.
    dialog.SetPoint(1);
    dialog.SearchButton()->click();
    EXPECT_EQ(dialog.HitList()->count(), 0);
}

TEST(XFindPkt, SameLookingLinesReachTheirOwnHits)
{
    // Two screen hits that read alike but lie on different screens (named alike): the line's
    // id, not its text, decides where the double click goes.
    FindPktTestDoc doc;
    PointFinders& finders = doc.Finders();
    std::vector<int> shownScreens;
    PointFinders::Finder f;
    f.kind = TagFind::Screen;
    f.find = [](Adres address, ElementList& hits) {
        for (int screen : {7, 8}) {
            auto* hit = new TagFind;
            hit->Set(TagFind::Screen, address, 0, 5, 5, screen);
            hit->SetElement(1, 0);
            hits.AddTail(hit);
        }
    };
    f.placeName = [](const TagFind&) { return QStringLiteral("Hala"); };
    f.goTo = [&](const TagFind& hit) { shownScreens.push_back(hit.GetScreen()); };
    finders.Register(f);

    XFindPkt dialog(doc);
    dialog.show();
    dialog.SetPoint(0);
    dialog.SearchButton()->click();
    ASSERT_EQ(dialog.HitList()->count(), 2);
    EXPECT_EQ(dialog.HitList()->item(0)->text(), dialog.HitList()->item(1)->text());
    UiDrive::DoubleClickRow(dialog.HitList(), 1);
    UiDrive::DoubleClickRow(dialog.HitList(), 0);
    // The ids are read from the rows because the texts are equal and the test does not assume
    // which screen comes first. The expected order is row 1 and then row 0, as they were clicked.
    const int id1 = dialog.HitList()->item(1)->data(Qt::UserRole).toInt();
    const int id0 = dialog.HitList()->item(0)->data(Qt::UserRole).toInt();
    EXPECT_EQ(shownScreens, (std::vector<int>{dialog.Hits().Find(id1)->GetScreen(), dialog.Hits().Find(id0)->GetScreen()}));
    // Guards against both lines leading to one and the same hit.
    EXPECT_NE(shownScreens[0], shownScreens[1]);
}

TEST(XFindPkt, KoniecAndEscapeClose)
{
    FindPktTestDoc doc;
    for (bool escape : {false, true}) {
        XFindPkt dialog(doc);
        // exec blocks until the dialog closes, so the closing action is queued beforehand and runs
        // inside its event loop.
        QTimer::singleShot(0, &dialog, [&] {
            if (escape) {
                QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(dialog.HitList(), &key);
            } else {
                dialog.CloseButton()->click();
            }
            // If the action did not close the dialog, the test records a failure and closes it
            // here; otherwise exec would never return.
            if (dialog.isVisible()) {
                ADD_FAILURE() << "still open";
                dialog.reject();
            }
        });
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    }
}
