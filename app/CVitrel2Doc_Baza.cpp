// The document's points database: it is made with its sections and components, and the tables are
// replaced only with serial polling ended and with the sections that live on them reset.
#include "app/CVitrel2Doc.h"
#include "app/DocumentSections.h"

CVitrel2Doc::CVitrel2Doc()
    : sections_(std::make_unique<DocumentSections>()),
      file_(db_, *sections_),
      net_(sections_->net),
      scripts_(sections_->scripts),
      archives_(sections_->archives),
      reports_(sections_->reports),
      alarms_(sections_->alarms)
{
}

CVitrel2Doc::~CVitrel2Doc()
{
    ClearBaza();
}

void CVitrel2Doc::ClearBaza()
{
    EndSerialPolling();   // no polling thread outlives the tables it reads
    db_.ClearBaza();
    ResetBazaSections();
}

void CVitrel2Doc::ResetBazaSections()
{
    DocumentSections& s = *sections_;
    s.net.Reset();
    s.logIn.Reset();
    s.textLists.Reset();
    s.textPoints.Reset();
    s.menuItems.Clear();
}

int CVitrel2Doc::AllocBaza()
{
    ClearBaza();
    if (!db_.AllocBaza()) {
        ClearBaza();
        return 0;
    }
    return 1;
}
