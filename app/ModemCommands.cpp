/*
 * Opens the network, connection list, dial and modem parameter windows over the project document
 * and puts their commands on the main frame. Each dialog reaches the document through a small
 * forwarding adapter that lives on the stack for as long as the modal run lasts. Register ties
 * five command ids to these functions and gives three of them an enable rule, worked out from the
 * network section's present state whenever it is asked. Choosing a device link leads from the
 * modal list to a separate dial window, which the modem is then given to work with.
 */
#include "app/ModemCommands.h"
#include "app/CMainFrame.h"
#include "app/CVitrel2Doc.h"
#include "app/MenuIds.h"
#include "comm/Tav_Link.h"
#include "comm/ModemConnection.h"
#include "comm/TpNet.h"
#include "comm/ui/LinkForms.h"
#include "comm/ui/NetDocument.h"
#include "comm/ui/XDial.h"
#include "comm/ui/XMLinks.h"
#include "comm/ui/XModemNet.h"
#include "comm/ui/XSiec.h"
#include "platform/UiServices.h"
#include "screens/ui/XNewValue.h"

namespace {

// Holds only a reference and no state of its own, so the document must outlive every adapter made
// on it.
class DocumentNet final : public NetDocument {
public:
    explicit DocumentNet(CVitrel2Doc& document) : doc_(document) {}
    TpNet& Net() override { return doc_.GetNet(); }
    BazaDocument& Baza() override { return doc_; }
    int IsRunTime() const override { return doc_.IsRunTime(); }
    int SaveProject() override { return doc_.SaveProject(); }
    void GetYMD(int& year, int& month, int& day) const override { doc_.GetYMD(year, month, day); }

private:
    CVitrel2Doc& doc_;
};

}

namespace ModemCommands {

using namespace Cmd;

// The caller owns the adapter but not the document behind it, and must drop the adapter first.
std::unique_ptr<NetDocument> NetDocumentOf(CVitrel2Doc& document) { return std::make_unique<DocumentNet>(document); }

void NetworkSettings(CVitrel2Doc& document, QWidget* parent)
{
    DocumentNet net(document);
    XSiec dialog(parent);
    dialog.SetDocument(&net);
    UiServices::Get().RunModal(dialog);
}

void ConnectionList(CVitrel2Doc& document, QWidget* parent, int mode)
{
    DocumentNet net(document);
    XMLinks dialog(parent);
    dialog.SetDocument(&net);
    // Any other mode leaves the dialog with the list it starts with.
    if (mode == LinkListForm::ServerLinks)
        dialog.SetServerMode();
    UiServices::Get().RunModal(dialog);
}

void ConnectToDevice(CVitrel2Doc& document, CMainFrame& frame)
{
    DocumentNet net(document);
    XMLinks dialog(&frame);
    dialog.SetDocument(&net);
    // Accepting is not enough: the dialog can close that way with no link chosen, and then nothing
    // is dialled.
    if (UiServices::Get().RunModal(dialog) != QDialog::Accepted || !dialog.GetChosenLink())
        return;
    // On the heap because dialling goes on after this function returns; the frame, as parent,
    // deletes the window at the latest with itself.
    auto* window = new XDial(&frame);
    window->show();
    document.GetNet().Modem().StartDial(dialog.GetChosenLink(), frame.GetCommCtrl(), window);
}

void ModemParameters(CVitrel2Doc& document, QWidget* parent)
{
    DocumentNet net(document);
    XModemNet::EditModemParams(net, parent);
}

bool CanConnectToDevice(CVitrel2Doc& document)
{
    return document.GetNet().HasDeviceLink() && !document.GetNet().Modem().IsConnected();
}

bool CanConnectToServer(CVitrel2Doc& document)
{
    // The call delivers both flags together; only the first decides here.
    int32_t tcpIp = 0, modem = 0;
    document.GetNet().GetNetFlags(tcpIp, modem);
    return tcpIp != 0;
}

void Register(CMainFrame& frame, CVitrel2Doc& document)
{
    // "Adres" of the dial window asks through the value dialog in its address mode.
    XDial::SetAddressPrompt([](QWidget* parent, int& address) {
        XNewValue dialog(parent);
        dialog.SetCaption(QStringLiteral("Adres sterownika"));
        dialog.SetAddressMode();
        dialog.SetAddress(address);
        if (UiServices::Get().RunModal(dialog) != QDialog::Accepted)
            return false;
        // Written back on acceptance only, so a cancelled dialog leaves the caller's address as it
        // was.
        address = dialog.GetAddress();
        return true;
    });
    // The handlers outlive this call and copy these pointers, so the frame and the document must
    // exist as long as a command can run.
    CVitrel2Doc* d = &document;
    CMainFrame* f = &frame;
    frame.SetHandler(ID_SIEC, CMainFrame::RouteDoc, { [d, f] { NetworkSettings(*d, f); } });
    frame.SetHandler(ID_LINKS, CMainFrame::RouteDoc, { [d, f] { ConnectionList(*d, f, LinkListForm::DeviceLinks); } });
    frame.SetHandler(ID_CONNECT_DEVICE, CMainFrame::RouteFrame,
                     { [d, f] { ConnectToDevice(*d, *f); }, [d] { return CanConnectToDevice(*d); } });
    frame.SetHandler(ID_CONNECT_SERVER, CMainFrame::RouteFrame,
                     { [d, f] { ConnectionList(*d, f, LinkListForm::ServerLinks); },
                       [d] { return CanConnectToServer(*d); } });
    // Shares the rule of the device connection, so the parameters cannot be opened while a call is
    // up.
    frame.SetHandler(ID_MODEM_PARAMS, CMainFrame::RouteFrame,
                     { [d, f] { ModemParameters(*d, f); }, [d] { return CanConnectToDevice(*d); } });
}

}   // namespace ModemCommands
