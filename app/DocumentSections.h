#pragma once
#include "app/TpDefault.h"
#include "app/TpDziennik.h"
#include "app/TpLogIn.h"
#include "app/TpTekstPkt.h"
#include "automation/TpBD.h"
#include "core/SectionRoles.h"
#include "automation/TpListy.h"
#include "automation/TpMenu.h"
#include "automation/TpProg.h"
#include "comm/TpNet.h"
#include "history/TpAlarmy.h"
#include "history/TpArchiw.h"
#include "history/TpRaporty.h"
#include "history/ui/XRap.h"
#include "screens/TpObrazy.h"

// The project sections the document owns, one object of each, made in this order and destroyed
// in the reverse one. The document and the project file use them whole; run time is handed the
// sections it calls, and everyone else reaches one section through the document's accessor and
// includes that section's header alone.
struct DocumentSections {
    explicit DocumentSections(const SectionRoles& roles)
        : databases(roles.services), scripts(roles), alarms(roles.services, roles.screens),
          reports(roles.services, roles.archives, roles.links), archives(roles.services, roles.links)
    {
        // A point-search hit in a report opens its dialog on that line.
        reports.SetEditor([this](Tav_Raport& report, int line) { XRap::Edit(&report, reports, line); });
        scripts.SetDatabases(&databases);
    }
    DocumentSections(const DocumentSections&) = delete;
    DocumentSections& operator=(const DocumentSections&) = delete;

    TpMenu menuItems;
    TpTekstPkt textPoints;
    TpBD databases;
    TpListy textLists;
    TpDziennik journal;
    TpDefault defaults;
    TpLogIn logIn;
    TpProg scripts;
    TpAlarmy alarms;
    TpRaporty reports;
    TpNet net;
    TpObrazy screens;
    TpArchiw archives;
};
