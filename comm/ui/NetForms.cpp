/*
 * Copies network and modem settings between a TpNet section and plain structs that a dialog can
 * edit. FromNet turns stored integers into booleans; WriteTo turns them back into 1 or 0 and tells
 * whether something changed. The network form writes first and compares afterwards, while the
 * modem form compares first and may write nothing.
 */
#include "comm/ui/NetForms.h"
#include "comm/TpNet.h"

NetSettingsForm NetSettingsForm::FromNet(const TpNet& net)
{
    NetSettingsForm f;
    int32_t tcpIp = 0, modem = 0, detection = 0, delay = 0;
    net.GetNetFlags(tcpIp, modem);
    net.GetLossParams(detection, delay);
    f.tcpIp = tcpIp != 0;
    f.modem = modem != 0;
    f.controllerArchives = net.GetArchiveFromControllers() != 0;
    f.serverAddress = f.tcpIp ? net.GetServerAddress() : QString();
    f.lossDetection = detection != 0;
    f.lossDelay = delay;
    return f;
}

void NetSettingsForm::SetTcpIp(bool on)
{
    tcpIp = on;
    if (!on)
        serverAddress.clear();
}

bool NetSettingsForm::WriteTo(TpNet& net) const
{
    const NetSettingsForm before = FromNet(net);
    // FromNet blanks the address while TCP/IP is off, so the stored one is kept separately: a
    // leftover address emptied by this write still counts as a change.
    const QString storedAddress = net.GetServerAddress();
    net.SetNetFlags(tcpIp ? 1 : 0, modem ? 1 : 0);
    net.SetArchiveFromControllers(controllerArchives ? 1 : 0);
    net.SetServerAddress(tcpIp ? serverAddress : QString());
    net.SetLossParams(lossDetection ? 1 : 0, lossDelay);
    return before.tcpIp != tcpIp || before.modem != modem || before.controllerArchives != controllerArchives
        || storedAddress != net.GetServerAddress() || before.lossDetection != lossDetection
        || before.lossDelay != lossDelay;
}

ModemParamsForm ModemParamsForm::FromNet(const TpNet& net)
{
    ModemParamsForm f;
    int32_t tone = 0, port = 0, answer = 0, extra = 0;
    net.GetModemParams(tone, port, f.initString, answer, extra);
    f.toneDialling = tone != 0;
    f.com = port;
    f.answerCalls = answer != 0;
    f.extraReplyTime = extra;
    return f;
}

bool ModemParamsForm::WriteTo(TpNet& net) const
{
    // Flags are compared as booleans, so a stored 2 equals a ticked box and is not rewritten as 1.
    if (FromNet(net) == *this)
        return false;
    net.SetModemParams(toneDialling ? 1 : 0, com, initString, answerCalls ? 1 : 0, extraReplyTime);
    return true;
}
