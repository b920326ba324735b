#pragma once
#include "platform/SerialPort.h"
#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

class QSocketNotifier;

// The serial control the modem connections talk through: a COM port with the properties they set
// and read (port number, line settings, handshake, DTR, thresholds, output, input, carrier) and a
// communication event raised in the window thread whenever bytes arrive. Received bytes are kept
// as bytes; the caller decides whether they are text (AT replies) or a binary frame.
class SerialControl : public QObject {
    Q_OBJECT
public:
    // Event codes as the modem code knows them; only EvReceive is raised here.
    enum CommEvent : short { EvNone = 0, EvSend = 1, EvReceive = 2 };
    enum Handshake { HandshakeNone = 0, HandshakeXonXoff = 1, HandshakeRtsCts = 2, HandshakeBoth = 3 };

    explicit SerialControl(QObject* parent = nullptr);
    ~SerialControl() override;
    SerialControl(const SerialControl&) = delete;
    SerialControl& operator=(const SerialControl&) = delete;

    // Carrier detect of the open port (false while closed).
    bool GetCarrier();
    // Refused (false) while the port is open or for a number below 1.
    bool SetCommPort(short port);
    short GetCommPort() const { return port_; }
    bool GetDtrEnable() const { return dtr_; }
    void SetDtrEnable(bool on);
    // 0 none, 1 XON/XOFF, 2 RTS/CTS, 3 both; other values are refused (false).
    bool SetHandshaking(long mode);
    long GetHandshaking() const { return handshake_; }
    // Received bytes waiting to be taken.
    short GetInBufferCount();
    void SetNullDiscard(bool on) { nullDiscard_ = on; }
    bool GetNullDiscard() const { return nullDiscard_; }
    bool GetPortOpen() const { return Opened(); }
    // Opens (true) or closes (false) the COM port; false, with LastError(), when it cannot be done.
    bool SetPortOpen(bool open);
    // Receive events are raised once at least this many bytes wait; 0 raises none.
    void SetRThreshold(short count) { rThreshold_ = count < 0 ? 0 : count; }
    short GetRThreshold() const { return rThreshold_; }
    void SetSThreshold(short count) { sThreshold_ = count < 0 ? 0 : count; }
    short GetSThreshold() const { return sThreshold_; }
    // "speed,parity,data,stop", e.g. "9600,N,8,1" (parity N, E or O; stop bits 1 or 2). Applied at
    // once to an open port. False, settings unchanged, for a text that does not parse.
    bool SetSettings(const QString& settings);
    QString GetSettings() const { return settingsText_; }
    // Sends the bytes at once (a text goes in code page 1250); false when the port is closed or the
    // write failed.
    bool SetOutput(const QByteArray& bytes);
    bool SetOutput(const QString& text);
    // Everything received so far, taken out of the receive buffer.
    QByteArray GetInput();
    // The same as text (code page 1250), for the AT dialogue.
    QString GetInputText();
    // Code of the event being reported (EvReceive while a receive event is delivered).
    short GetCommEvent() const { return event_; }
    QString LastError() const { return error_; }
    // The device of the open port.
    QString Device() const;

    // Parses a settings text; false when it is not one.
    static bool ParseSettings(const QString& text, SerialSettings& settings);

signals:
    // The communication event; read GetCommEvent in the handler.
    void Comm();

private:
    std::unique_ptr<SerialPort> dev_;
    std::unique_ptr<QSocketNotifier> notifier_;
    short port_ = 1;
    bool dtr_ = true;
    long handshake_ = HandshakeNone;
    bool nullDiscard_ = false;
    short rThreshold_ = 0;
    short sThreshold_ = 0;
    QString settingsText_ = QStringLiteral("9600,N,8,1");
    SerialSettings settings_;
    QByteArray input_;
    short event_ = EvNone;
    QString error_;

    bool Opened() const { return dev_ && dev_->IsOpen(); }
    bool ApplyLine();
    // Moves what the device holds into the receive buffer; false when the device is gone.
    bool Drain();
    void OnReadable();
};
