#pragma once
#include "core/BazaDocument.h"
#include "core/ui/FieldRange.h"
#include <QString>
#include <QStringList>
#include <limits>
#include <vector>

struct KanalRec;

// What the channel dialog shows and writes, without its widgets: the fields as values, which of
// them the chosen target uses, and what "Koniec" writes into the record.
class ChannelForm {
public:
    // The numeric fields, in the order the dialog checks them.
    enum Field { Com, DeviceAddress, Port, UnitAddress, Timeout };

    static constexpr FieldRange kComRange{1, 255};
    // Serial Modbus addresses a slave by 1..247, 0 being the broadcast.
    static constexpr FieldRange kDeviceAddressRange{0, 247};
    static constexpr FieldRange kPortRange{1, 65535};
    // The unit byte of a Modbus TCP request.
    static constexpr FieldRange kUnitAddressRange{0, 255};
    static constexpr FieldRange kTimeoutRange{0, std::numeric_limits<int>::max()};
    static FieldRange RangeOf(Field field);

    // Which controls the dialog shows (and enables) for the current choices.
    struct Visibility {
        bool device = false;              // COM, speed, frame, address, protocol, "modem"
        bool modemLinks = false;          // modem-connection list and "wszystkie połączenia"
        bool modemLinksEnabled = false;   // the list itself, off while all connections are chosen
        bool serverIp = false;
        bool modbus = false;              // the "MODBUS" check
        bool tcpFields = false;           // port and unit address with their labels
        bool modemServer = false;
    };
    static Visibility VisibilityFor(int target, bool modem, bool allLinks, bool modbus);
    Visibility Shown() const { return VisibilityFor(target, modem, allLinks, modbus); }

    static QString Caption(const KanalRec& channel);
    // The entries of the two connection lists: kind 0 (a device dialled over a modem) and kind 1
    // (a server computer), in the network section's order.
    static QStringList ModemLinkNames(const std::vector<LinkChoice>& links);
    static QStringList ModemServerNames(const std::vector<LinkChoice>& links);

    static ChannelForm FromRecord(const KanalRec& channel, const std::vector<LinkChoice>& links);

    // The numeric fields in use for the target; the others are neither checked nor written, so a
    // network channel keeps the COM number it has and a device channel its TCP port.
    std::vector<Field> UsedFields() const;
    int Number(Field field) const;
    void SetNumber(Field field, int value);

    // "Koniec": the values go into the record; list texts that name no entry leave their field as
    // it was. Name, status, suspension and counters are not touched. False, and nothing written,
    // when a used number lies outside its range (nothing is cut to fit its field).
    bool WriteTo(KanalRec& channel, const std::vector<LinkChoice>& links) const;

    int target = 0;   // CelKan; a code past the table stays until a target is chosen
    int com = 0;
    int deviceAddress = 0;
    int port = 0;
    int unitAddress = 0;
    int timeout = 0;
    QString speed;      // texts of the drop lists
    QString frame;
    QString protocol;
    bool modem = false;
    bool allLinks = false;
    QString modemLink;   // text of the modem-connection list
    QString serverIp;
    QString modemServer;   // text of the modem-server list
    bool modbus = false;
};
