// What the document's sections answer to its address space.
#include "app/CVitrel2Doc.h"
#include "app/DocumentSections.h"

QString CVitrel2Doc::TextPointValue(Adres address) const { return sections_->textPoints.GetValue(address); }

// Takes the full address, as TextPointValue does, and leaves it to the section to find the point.
void CVitrel2Doc::SetTextPointValue(Adres address, const QString& text)
{
    sections_->textPoints.SetValue(address, text);
}

// Takes a slot, not an address: for a text point the slot is the address less ADR_TEKST.
QString CVitrel2Doc::TextPointName(int slot) const { return sections_->textPoints.GetName(slot); }

QString CVitrel2Doc::OperatorName() const { return sections_->logIn.GetCurrentUser(); }

int32_t CVitrel2Doc::CurrentScreenNumber() const { return sections_->screens.GetFileNumber(); }

// Stand-ins until the network section's modem service lands.
int32_t CVitrel2Doc::NetworkSysVar(int n) const
{
    // Cases 13 and 14 read the same state and exclude each other: state 5 gives 1 and 0, states 7
    // and 8 give 0 and 1, other states give 0 for both. Number 17 has no case and yields
    // BRAK_WARTOSCI.
    switch (n) {
    case 11: return sections_->net.IsModemConnected();
    case 12: return standIns_.activeLinkId;
    case 13: return standIns_.modemState == 5 ? 1 : 0;
    case 14: return standIns_.modemState == 7 || standIns_.modemState == 8 ? 1 : 0;
    case 15: return standIns_.archiveDownload;
    case 16: return standIns_.linkError;
    case 18: return standIns_.linkFrames;
    default: return BRAK_WARTOSCI;
    }
}

QString CVitrel2Doc::DatabaseItemName(int id) const { return sections_->databases.GetItemName(id); }

void CVitrel2Doc::SendToDevice(Adres address) { QueueWrite(address); }
