#include "app/CMainFrame.h"
#include "app/CVitrel2Doc.h"
#include "automation/TagProg.h"
#include "automation/TpProg.h"
#include "comm/ComPorts.h"
#include "comm/ModemConnection.h"
#include "comm/Tav_Link.h"
#include "comm/TpNet.h"
#include "comm/ui/XDial.h"
#include "platform/SettingsStore.h"
#include <gtest/gtest.h>
#include <memory>

namespace {

// A script of one "Połącz z urządzeniem" on a document with the main window made.
struct ScriptDial : ::testing::Test {
    CVitrel2Doc doc;
    std::unique_ptr<CMainFrame> frame;

    void SetUp() override
    {
        doc.AllocBaza();
        frame = std::make_unique<CMainFrame>(&doc);
        frame->PreCreateWindow();
        ASSERT_EQ(frame->OnCreate(), 0);
        TagProg script;
        script.SetName(QStringLiteral("dzwoń"));
        auto* dial = new TagProgFun;
        dial->SetCode(48);
        script.AddStatement(dial);
        doc.GetScripts().AddScript(script);
        KanalRec c;
        c.name = QStringLiteral("modem");
        c.comPort = uint8_t(kComScriptDial);
        c.baudCode = 3;
        c.frameCode = 3;
        c.protocol = PROT_MODBUS;
        c.modem = 1;
        doc.AddChannel(c, 0, -1);
        doc.SetRunTimeFlag(1);
        SettingsStore::WriteString("Porty", QStringLiteral("COM%1").arg(kComScriptDial), "/nonexistent/ttyS78");
    }
    void TearDown() override
    {
        SettingsStore::Remove("Porty", QStringLiteral("COM%1").arg(kComScriptDial));
        if (XDial* window = doc.GetNet().Modem().GetDialWindow())
            delete window;
        doc.GetNet().Modem().ClosePort();
        frame.reset();
    }
    void AddLink(const QString& name, int kind)
    {
        auto* link = new Tav_Link;
        link->SetName(name);
        link->SetKind(kind);
        link->SetId(doc.GetNet().GetNextLinkId());
        doc.GetNet().SetNextLinkId(doc.GetNet().GetNextLinkId() + 1);
        doc.GetNet().GetLinks()->AddTail(link);
    }
};

}   // namespace

// Without a device connection nothing is dialled; with one, the first device connection (a
// server connection before it is passed over) is dialled in a dial window of the main window; a
// dialling under way is left alone by the next run.
TEST_F(ScriptDial, DialsTheFirstDeviceConnectionOnce)
{
    doc.GetScripts().RunScript(0);
    EXPECT_EQ(doc.GetNet().Modem().GetDialWindow(), nullptr);
    AddLink(QStringLiteral("Centrala"), POL_SERWER);
    doc.GetScripts().RunScript(0);
    EXPECT_EQ(doc.GetNet().Modem().GetDialWindow(), nullptr);

    AddLink(QStringLiteral("Stacja"), POL_URZADZENIE);
    AddLink(QStringLiteral("Druga"), POL_URZADZENIE);
    doc.GetScripts().RunScript(0);
    XDial* window = doc.GetNet().Modem().GetDialWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->parentWidget(), frame.get());
    EXPECT_EQ(window->LinkText(), QStringLiteral("Stacja"));
    EXPECT_NE(doc.GetNet().Modem().GetState(), ModemConnection::MODEM_IDLE);

    doc.GetScripts().RunScript(0);
    EXPECT_EQ(doc.GetNet().Modem().GetDialWindow(), window);
}
