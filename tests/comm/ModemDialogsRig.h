#pragma once
#include "app/CVitrel2Doc.h"
#include "comm/Tav_Link.h"
#include "comm/TpNet.h"
#include "comm/ui/NetDocument.h"

// A project as the network and connection dialogs reach it, with the mode, the Save command and
// the project clock's date under the test's hand.
struct TestNetDocument final : NetDocument {
    CVitrel2Doc doc;
    int runTime = 0;
    int saves = 0;
    int year = 2024, month = 5, day = 17;

    TestNetDocument() { doc.AllocBaza(); }
    TpNet& Net() override { return doc.GetNet(); }
    BazaDocument& Baza() override { return doc; }
    int IsRunTime() const override { return runTime; }
    int SaveProject() override
    {
        ++saves;
        return 1;
    }
    void GetYMD(int& y, int& m, int& d) const override
    {
        y = year;
        m = month;
        d = day;
    }

    Tav_Link* AddLink(const QString& name, int kind)
    {
        auto* link = new Tav_Link;
        link->SetName(name);
        link->SetKind(kind);
        link->SetId(Net().GetNextLinkId());
        Net().SetNextLinkId(Net().GetNextLinkId() + 1);
        Net().GetLinks()->AddTail(link);
        return link;
    }
};
