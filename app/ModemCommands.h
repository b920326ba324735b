#pragma once
#include <memory>

class CMainFrame;
class CVitrel2Doc;
class NetDocument;
class QWidget;

// The commands of the network settings, the connection lists and the modem: "&Sieć",
// "P&ołączenia", "Po&łącz" / "z urządzeniem" and "z serwerem", "parametry modemu".
namespace ModemCommands {

// The document as the network and connection dialogs reach it.
std::unique_ptr<NetDocument> NetDocumentOf(CVitrel2Doc& document);

// The five commands on the frame's router, with their enable rules; the dial window's "Adres"
// asks through the value dialog.
void Register(CMainFrame& frame, CVitrel2Doc& document);

// "&Sieć": the network settings dialog on the document.
void NetworkSettings(CVitrel2Doc& document, QWidget* parent);
// "P&ołączenia" (device links, mode 0) and "z serwerem" (server links, mode 1).
void ConnectionList(CVitrel2Doc& document, QWidget* parent, int mode);
// "z urządzeniem": the device links; "Połącz" opens the dial window on the frame and dials the
// chosen link with the frame's serial control.
void ConnectToDevice(CVitrel2Doc& document, CMainFrame& frame);
// "parametry modemu" (also "Parametry Modemu" of the network settings).
void ModemParameters(CVitrel2Doc& document, QWidget* parent);

// "z urządzeniem" and "parametry modemu": a device link exists and no call is up.
bool CanConnectToDevice(CVitrel2Doc& document);
// "z serwerem": the computer link is on.
bool CanConnectToServer(CVitrel2Doc& document);

}   // namespace ModemCommands
