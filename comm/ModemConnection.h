#pragma once
#include "core/Adres.h"
#include "core/ElementList.h"
#include "platform/SerialControl.h"
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class ProjectValues;
class Tav_Link;
class TagSterArch;
class TpNet;
class QWidget;
class XDial;

// The modem connection of the network section: dialling a device, polling and writing its blocks
// with Modbus RTU frames over the call, answering incoming calls, hanging up, and the controller
// archive download it drives. Everything runs in the window thread, one step per cycle tick; no
// step sleeps or waits: what has to wait (the modem's answer, the pauses of a hang-up) is a state
// that the ticks count down.
//
// Two machines share the port: the call (State: dialling, polling, the download) and the line
// (LineStep: the hang-up's escape, DTR pulse and "ATH", the pause before the port is prepared for
// calls, and the wait for that preparation's "OK"). A hang-up ends the call at once; the line
// finishes on the ticks that follow.
class ModemConnection {
public:
    // What the call does on each tick.
    enum State : int32_t {
        MODEM_IDLE = 0,
        MODEM_INIT = 1,
        MODEM_WAIT_OK = 2,
        MODEM_DIAL = 3,
        MODEM_WAIT_CONNECT = 4,
        MODEM_CONNECTED = 5,
        MODEM_READ_REPLY = 7,
        MODEM_WRITE_REPLY = 8,
        MODEM_DOWNLOAD_REQUEST = 20,
        MODEM_DOWNLOAD_REPLY = 21,
        MODEM_DOWNLOAD_START = 22,
        MODEM_FAILED = 50,
    };
    // What the line does on each tick, besides a call.
    enum LineStep : int32_t {
        LINE_READY = 0,
        LINE_ESCAPE = 1,      // "+++" after a silent tick
        LINE_DTR_PULSE = 2,   // DTR on and off
        LINE_DTR_LOW = 3,     // DTR held off; then restored, "ATH", the port closed
        LINE_SETTLE = 4,      // the modem settles before it is prepared for calls
        LINE_AWAIT_OK = 5,    // the prepared modem's "OK"
    };
    // Ticks of the line's steps (100 ms each): the pauses a hang-up and a preparation need.
    static constexpr int kEscapeTicks = 1;
    static constexpr int kDtrLowTicks = 3;
    static constexpr int kSettleTicks = 1;
    static constexpr int kAnswerOkTicks = 20;

    // What the connection is lent by the program: the open project, the main frame's serial
    // control, the main window (parent of the dial window) and its status bar.
    struct Host {
        ProjectValues* project = nullptr;
        SerialControl* control = nullptr;
        QWidget* window = nullptr;
        std::function<void(const QString&)> statusText;
    };
    // One step of a controller-archive download (TagSterArch::DownloadStep by default); tests put
    // their own. An empty function restores the default.
    using ArchiveStep = std::function<int(TagSterArch& archive, ProjectValues* project, int32_t& step,
                                          int32_t& done, int32_t& total, int mode, uint8_t* frame, int32_t* length)>;
    // A message box the connection raised; it is shown after the tick that raised it.
    struct Message {
        QString text;
        unsigned style = 0;
    };

    // The section's records: its connection definitions, controller archives and modem settings.
    explicit ModemConnection(TpNet& section);
    ~ModemConnection();
    ModemConnection(const ModemConnection&) = delete;
    ModemConnection& operator=(const ModemConnection&) = delete;

    void SetHost(Host host);
    void SetArchiveStep(ArchiveStep step);

    // Dials the device link through the control, showing each step in the window.
    void StartDial(Tav_Link* link, SerialControl* control, XDial* window);
    // One tick of both machines.
    void Cycle(ProjectValues* project);
    // A device point of a modem channel changed: its value is queued for the connection.
    void QueuePointWrite(ProjectValues* project, Adres point);
    // Builds and sends one request (read: the current block; write: the queued write under way):
    // the reply wait in ticks, or 0 when no request applies.
    int SendRequest(ProjectValues* project, int read);
    // Checks and takes one reply: 1 good, 0 bad.
    int ParseReply(ProjectValues* project, int count, const uint8_t* bytes, int read);
    // Ends the call at once; the line hangs up over the next ticks and frees the port.
    void HangUp();
    // Hangs up, closes the dial window and prepares the modem for incoming calls.
    void Disconnect();
    // Opens the modem port for incoming calls when they are answered and a modem channel exists
    // (after a hang-up under way has freed it).
    void InitAutoAnswer();
    // The serial control received bytes.
    void CheckIncomingCall();
    void StartArchiveDownload(ProjectValues* project, int32_t startWord);
    void EndArchiveDownload();
    // Idle: the values of one modem block are invalidated.
    void InvalidateIdleChannel(ProjectValues* project);
    // Finishes a hang-up under way at once, closes the port of the serial control in use and
    // forgets the control (editor entered).
    void ClosePort();
    // A new project: the call's counters and options back to their start (the port is left).
    void Reset();
    // Run-time stop: the writes and the call flag go.
    void EndServices();

    // The oldest message raised and not shown yet (the frame may take it to show it itself).
    std::optional<Message> TakeMessage();

    // System variables 11 to 16.
    int32_t IsConnected() const { return connected_; }
    int32_t GetCurrentLinkId() const;
    int32_t IsOnline() const { return state_ == MODEM_CONNECTED ? 1 : 0; }
    int32_t IsBusy() const { return state_ == MODEM_READ_REPLY || state_ == MODEM_WRITE_REPLY ? 1 : 0; }
    int32_t IsDownloading() const { return downloading_; }
    int32_t GetConnectionError() const { return connectionError_; }
    // 1 when a used channel reaches its device through a modem.
    static int HasModemChannel(ProjectValues* project);
    int32_t GetState() const { return state_; }
    int32_t GetLineStep() const { return lineStep_; }
    XDial* GetDialWindow() const;
    SerialControl* GetSerialControl() const;
    int32_t GetDeviceAddress() const { return deviceAddress_; }
    int GetWriteCount() const { return writes_.Count(); }

private:
    // The windows and the control the connection holds; the dial window closes with the section.
    struct Links {
        QPointer<SerialControl> control;      // in use (dialling, a call, or waiting for calls)
        QPointer<XDial> window;
        QPointer<SerialControl> hostControl;  // the main frame's
        QPointer<QWidget> mainWindow;
        // Context of the connections to the dial window and of posted messages: they end with
        // the connection.
        std::unique_ptr<QObject> context;
        int32_t linkId = BRAK_WARTOSCI;       // of the link dialled; none for an answered call
        Links();
        ~Links();
    };

    TpNet& section_;
    Links modem_;
    Host host_;
    ArchiveStep archiveStep_;

    // The call.
    int32_t state_ = MODEM_IDLE;
    int32_t connected_ = 0;
    int32_t connectionError_ = 0;
    int32_t countdown_ = 0;
    int32_t carrierCountdown_ = 0;
    int32_t leasedLine_ = 0;
    int32_t noModemInit_ = 0;
    int32_t variableAddress_ = 0;
    int32_t deviceAddress_ = 0;
    Tav_Link* currentLink_ = nullptr;
    QString receivedText_;
    int32_t currentBlock_ = 0;
    ElementList writes_;
    int32_t writeRetries_ = 0;
    int32_t writePoint_ = -1;
    int32_t writeValue_ = 0;
    int32_t archiveIndex_ = 0;
    int32_t downloadStep_ = 0;
    int32_t downloading_ = 0;
    int32_t downloadSought_ = 0;

    // The line.
    int32_t lineStep_ = LINE_READY;
    int32_t lineCountdown_ = 0;
    QPointer<SerialControl> lineControl_;   // the port a hang-up is freeing
    bool lineDtr_ = false;                  // DTR as it was before the pulse
    bool answerAfterHangUp_ = false;        // prepare for calls once the port is free

    std::deque<Message> messages_;

    // One function per state of the call; each is one tick.
    void StepIdle(ProjectValues* project);
    void StepInit(SerialControl& control);
    void StepWaitOk(SerialControl& control);
    void StepDial(SerialControl& control);
    void StepWaitConnect(SerialControl& control);
    void StepConnected(ProjectValues* project);
    void StepReadReply(ProjectValues* project, SerialControl& control);
    void StepWriteReply(ProjectValues* project, SerialControl& control);
    void StepDownloadRequest(ProjectValues* project, SerialControl& control);
    void StepDownloadReply(ProjectValues* project, SerialControl& control);
    void StepDownloadStart();
    // Connected with a download due and none sought yet: the first archive it may take starts.
    void SeekDownload(ProjectValues* project);

    // One function per step of the line; each is one tick.
    void StepLine();
    void LineEscape();
    void LineDtrPulse();
    void LineDtrLow();
    void LineSettle();
    void LineAwaitOk();
    // The rest of a hang-up under way, without its pauses (nothing ticks any more, or the port is
    // wanted now); a preparation for calls still to come is dropped.
    void FinishLine();
    void LineFree();
    // "OK" seen: the text up to it is dropped and the preparation ends.
    bool TakeAnswerOk();

    Tav_Link* CurrentLink() const;
    void SetStatus(const QString& text);
    void Failed(const QString& status);
    bool CarrierLost();
    void NextBlock(ProjectValues* project);
    void DropWrites(ProjectValues* project);
    bool ChannelOnCall(ProjectValues* project, int channel) const;
    void TakeInput();
    void PostMessage(const QString& text, unsigned style);
    void AttachWindow(XDial* window);
    void DetachWindow();
    // The first used modem channel that the link reaches, -1 when none.
    static int DialChannel(ProjectValues* project, int32_t linkId);
    TagSterArch* ArchiveAt(int index) const;
    void AppendReceived(const QString& text);
    int RunArchiveStep(ProjectValues* project, int mode, uint8_t* frame, int32_t* length, int32_t& done,
                       int32_t& total);
};
