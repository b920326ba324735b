// Writes the seed corpus of the fuzz targets with the program's own writers, so each target starts
// from records the program really makes: fuzz_seeds <the corpus folder>. Run again after a record
// format changes; the files are committed. It overwrites only its own files, so seeds made by hand
// (old layouts the program no longer writes) stay.
#include "FuzzSupport.h"
#include "ScriptFuzzProject.h"
#include "app/CVitrel2Doc.h"
#include "app/Tav_Login.h"
#include "app/TpDefault.h"
#include "app/TpLogIn.h"
#include "app/TpTekstPkt.h"
#include "automation/TpListy.h"
#include "automation/TpMenu.h"
#include "comm/NetFetchFile.h"
#include "comm/TpNet.h"
#include "core/TagBlokWew.h"
#include "automation/TagLista.h"
#include "automation/TagMenu.h"
#include "core/Tav_String.h"
#include "comm/Tav_Link.h"
#include "core/Tav_Idx.h"
#include "comm/TagSterArch.h"
#include "platform/Archive.h"
#include "platform/Cp1250.h"
#include "platform/LogFont.h"
#include "screens/AnimList.h"
#include "screens/ElementFactory.h"
#include "screens/Tav_Disp.h"
#include "screens/Tav_Linia.h"
#include "screens/Tav_Tekst.h"
#include "screens/TagAkcja.h"
#include "screens/Tav_Akcja.h"
#include "symbols/ObjectTable.h"
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>

namespace {

// main sets this from its argument before the first seed function runs, and Put builds each path
// from it; while it is unset, Put would write to a folder at the file system root.
QString g_root;

// Makes the target's folder when needed and replaces any file of the same name, so two seeds of
// one target must have different names or the later one wins.
void Put(const char* target, const QString& name, const QByteArray& bytes)
{
    const QString folder = g_root + QLatin1Char('/') + QLatin1String(target);
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + name);
    // write returns the number of bytes taken, or -1, so comparing it with the size catches a
    // partial write as well as a refused one; either stops the whole run.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        Fuzz::Fail("cannot write a seed");
}

// Hands the callback a storing archive over a buffer in memory, so any Save or Write method can be
// turned into seed bytes without a file.
QByteArray Write(const std::function<void(Archive&)>& write)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    Archive ar(&buffer, Archive::Store);
    write(ar);
    return out;
}

// The low 16 bits, low byte first. Negative numbers come out in two's complement: -3 gives FD FF,
// and 800 gives 20 03.
QByteArray Le16(int v) { return QByteArray(1, char(v & 0xFF)) + char((v >> 8) & 0xFF); }

// ---- Records as the project holds them ----

KanalRec SerialChannel()
{
    // Fields not set here keep the value KanalRec gives them, so a new field appears in the seeds
    // with its default until it is set here.
    KanalRec c;
    c.name = QStringLiteral("Kotłownia");
    c.comPort = 2;
    c.deviceAddress = 7;
    c.baudCode = 4;
    c.frameCode = 1;
    c.protocol = PROT_MODBUS;
    c.replyTimeout = 250;
    return c;
}

KanalRec NetworkChannel()
{
    KanalRec c;
    c.name = QStringLiteral("Sieć");
    c.target = KAN_SERWER_SIECIOWY;
    c.serverIp = QStringLiteral("192.0.2.10");
    c.modbusTcp = 1;
    c.tcpPort = 1502;
    c.unitAddress = 3;
    return c;
}

// The name comes as a plain literal, so it is decoded as UTF-8; Polish letters such as those in
// "Wejścia" depend on it.
BlokRec Block(const char* name, uint8_t type, uint16_t start, uint8_t count)
{
    BlokRec b;
    b.name = QString::fromUtf8(name);
    b.type = type;
    b.start = start;
    b.count = count;
    b.pollPeriod = 5;
    b.unsignedValues = 1;
    return b;
}

// block, reg, format and unit are narrowed to int16, so callers must keep them within -32768 to
// 32767. The limits -50 and 1000 are the same for each point made here.
PktRec Point(const char* name, int block, int reg, int format, int unit)
{
    PktRec p;
    p.name = QString::fromUtf8(name);
    p.block = int16_t(block);
    p.reg = int16_t(reg);
    p.format = int16_t(format);
    p.unit = int16_t(unit);
    p.max = 1000;
    p.min = -50;
    return p;
}

// Shared by the area, menu item and help action seeds, so a change here alters all of them. The
// three actions differ in shape: a number with no text, a number with text, and text with the
// number 0.
void FillArea(Tav_Akcja& area)
{
    ElementList actions;
    actions.AddTail(new TagAkcja(3, AKCJA_USTAW, 42, QString()));
    // 23001 is 23000 plus slot 1, the same sum FillProject uses to address a text point, and that
    // function adds two of them.
    actions.AddTail(new TagAkcja(23001, AKCJA_EDYCJA, 16, QStringLiteral("Zadana")));
    actions.AddTail(new TagAkcja(1, AKCJA_PLANSZA, 0, QStringLiteral("Ekran główny")));
    area.SetActions(&actions);
    area.SetCondition(5, 1, 2, 1, 10, 20);
    area.SetHintText(QStringLiteral("Pompa obiegowa"));
    area.SetLevel(3);
    area.SetTrigger(KLIK_PODWOJNY);
    area.SetRect(CRect(10, 20, 110, 60));
    area.SyncTrackRect();
}

// Returns a new object the caller must delete; both callers hold it in a unique_ptr.
TagLista* TextList()
{
    auto* list = new TagLista;
    list->SetName(QStringLiteral("Stany pompy"));
    list->SetId(4);
    list->GetOrCreateEntries()->AddTail(new Tav_String(0, QStringLiteral("wyłączona")));
    list->GetOrCreateEntries()->AddTail(new Tav_String(1, QStringLiteral("załączona")));
    // U+0081 sits at a byte value that Windows-1250 leaves unassigned, so this entry tests more
    // than the ordinary Polish letters do. The space after it is needed to end the hex escape
    // before the next character.
    list->GetOrCreateEntries()->AddTail(new Tav_String(2, QStringLiteral("awaria \x81 ż")));
    return list;
}

TagMenu* MenuItem()
{
    // The caller owns the item. GetAction gives access to the area inside it, which FillArea
    // changes in place.
    auto* item = new TagMenu;
    item->SetName(QStringLiteral("Raport dzienny"));
    item->SetId(2);
    FillArea(item->GetAction());
    return item;
}

// Returns a new object: FillProject passes it to the network's list of links, while RecordSeeds
// keeps it in a unique_ptr. The flag changes the name, kind and id, so the two links in a project
// have the ids 1 and 2.
Tav_Link* Link(bool server)
{
    auto* link = new Tav_Link;
    link->SetName(server ? QStringLiteral("Dyspozytornia") : QStringLiteral("Przepompownia"));
    link->SetPhone(QStringLiteral("0 22 123 45 67"));
    link->SetKind(server ? POL_SERWER : POL_URZADZENIE);
    link->SetId(server ? 2 : 1);
    link->SetOptions(1, 0, 1);
    link->SetStatusPoint(12);
    link->SetServerOptions(1, 0, 1, 1);
    return link;
}

TagSterArch* ControllerArchive()
{
    auto* arch = new TagSterArch;
    arch->SetName(QStringLiteral("Archiwum sterownika"));
    arch->SetId(1);
    // The numbers 10 to 17, here and in the next two calls, are all different, so two fields
    // written in the wrong order would show in the bytes.
    arch->SetPoints(10, 11, 12, 13, 14, 15);
    arch->SetMinutes(1, 16);
    arch->SetClearing(1, 17);
    arch->GetPointList()->AddTail(new Tav_Idx(3, 0));
    arch->GetPointList()->AddTail(new Tav_Idx(4, 1));
    return arch;
}

// Expects a document on which AllocBaza has been called. Points refer to blocks and units by their
// place in the order of adding, so moving an AddBlock or AddUnit call changes what the points
// below mean.
void FillProject(CVitrel2Doc& doc, bool users)
{
    doc.AddChannel(SerialChannel(), 0, -1);
    doc.AddChannel(NetworkChannel(), 0, -1);
    doc.AddBlock(Block("Rejestry", BLOK_REJESTR, 100, 10), 0, -1);
    doc.AddBlock(Block("Wejścia", BLOK_BITOWE_WEJ, 0, 16), 0, -1);
    doc.AddBlock(Block("Flagi", BLOK_FLAGA, 32, 8), 0, -1);
    doc.AddUnit(QStringLiteral("°C"));
    doc.AddUnit(QStringLiteral("bar"));
    // Block 0 is "Rejestry", which starts at 100 and holds 10, so registers 100 and 101 fall
    // inside it; unit 0 is the degree sign entry and unit 1 is "bar".
    doc.AddPoint(Point("temp_zasilania", 0, 100, 1, 0), 1);
    doc.AddPoint(Point("cisnienie", 0, 101, 2, 1), 1);
    doc.AddPoint(Point("pompa", 1, 3, 0, -1), 1);
    // A negative block number matches none of the three blocks added above, so this point stands
    // apart from the channels.
    doc.AddPoint(Point("zadana", -600, 0, 0, 0), 1);
    const int group = doc.AddGroup();
    // The name is set only if the document finds the new group, so a failed lookup leaves it
    // unnamed instead of being dereferenced.
    if (TagBlokWew* g = doc.GetGroup(group))
        g->SetName(QStringLiteral("Nastawy"));
    const int text = doc.GetTextPoints().Add();
    // Add returns a slot, while Rename takes an address, hence the 23000: slot 0 becomes 23000.
    // The second text point, added next, keeps the name it was given by Add.
    doc.GetTextPoints().Rename(23000 + text, QStringLiteral("komunikat"));
    doc.GetTextPoints().Add();
    // This list and the menu item below are destroyed when the function returns, unlike the links
    // and the controller archive, which are handed over as raw pointers and are not deleted here.
    std::unique_ptr<TagLista> list(TextList());
    doc.GetTextLists().AddList(*list);
    std::unique_ptr<TagMenu> item(MenuItem());
    doc.GetMenuItems().AddItem(*item);
    doc.GetNet().GetLinks()->AddTail(Link(false));
    doc.GetNet().GetLinks()->AddTail(Link(true));
    doc.GetNet().GetControllerArchives()->AddTail(ControllerArchive());
    doc.GetNet().SetServerAddress(QStringLiteral("192.0.2.1"));
    Tav_Akcja help;
    FillArea(help);
    doc.GetDefaults().SetHelpAction(&help);
    doc.GetDefaults().title = QStringLiteral("Ciepłownia Północ");
    doc.GetDefaults().SetFont(LogFont::Make(-13, QStringLiteral("Arial")));
    if (users) {
        doc.GetLogIn().SetAdminName(QStringLiteral("admin"));
        doc.GetLogIn().SetAdminPassword(QStringLiteral("tajne"));
        auto* user = new Tav_Login;
        user->Set(QStringLiteral("haslo"), QStringLiteral("Operator"), 5);
        doc.GetLogIn().AddUser(user);
    }
}

// The users flag has an effect only together with filled, because FillProject is the one that
// reads it.
QByteArray Project(bool filled, bool users)
{
    CVitrel2Doc doc;
    doc.AllocBaza();
    if (filled)
        FillProject(doc, users);
    return Write([&](Archive& ar) { doc.WriteProject(ar); });
}

// ---- Targets ----

void ProjectSeeds()
{
    const QByteArray empty = Project(false, false);
    const QByteArray full = Project(true, false);
    Put("project_file", QStringLiteral("empty.v2p"), empty);
    Put("project_file", QStringLiteral("filled.v2p"), full);
    Put("project_file", QStringLiteral("users.v2p"), Project(true, true));
    // The empty project under the two older version lines: version 2 reads the same layout with
    // older records; version 1 has no sub-version and ends after the units.
    const QByteArray newest = Cp1250::Encode(CVitrel2Doc::kVersionLines[2]);
    QByteArray second = empty;
    // Replaces every occurrence of the newest version line, which is why the empty project is
    // used: it has no names or texts of ours that could contain the same bytes.
    second.replace(newest, Cp1250::Encode(CVitrel2Doc::kVersionLines[1]));
    Put("project_file", QStringLiteral("version2.v2p"), second);
    QByteArray first = empty;
    first.replace(newest, Cp1250::Encode(CVitrel2Doc::kVersionLines[0]));
    // The offset just past the third line feed. With line feeds at 1, 3 and 5 it is 6. The header
    // must hold three lines: a failed search returns -1, and adding 1 would restart the next
    // search from the beginning.
    const qsizetype afterTitle = first.indexOf('\n', first.indexOf('\n', first.indexOf('\n') + 1) + 1) + 1;
    // Takes out the four bytes of the sub-version, so the counts follow the header directly. This
    // must come before the truncation, whose 12 bytes are measured from here.
    first.remove(afterTitle, 4);
    // Twelve bytes are enough only because the project is empty and no records stand between the
    // counts.
    first.truncate(afterTitle + 12);   // channels, blocks, marker, points, units
    Put("project_file", QStringLiteral("version1.v2p"), first);
}

// Puts two bytes before the body, the kind and then the version, each cut to 8 bits. The number at
// the start of each seed name repeats the kind and has to be kept in step by hand.
void Record(int kind, int version, const QString& name, const QByteArray& body)
{
    QByteArray bytes;
    bytes.append(char(kind));
    bytes.append(char(version));
    bytes.append(body);
    Put("section_records", name, bytes);
}

void RecordSeeds()
{
    // Follows kSubVersion, so the channel and block seeds in today's layout get the right version
    // byte when the format moves on.
    const int writer = 3 + CVitrel2Doc::kSubVersion;
    Record(0, 0, QStringLiteral("00-point"), Write([](Archive& ar) { Point("temp", 2, 100, 1, 0).Save(ar); }));
    Record(0, 0, QStringLiteral("00-point-internal"), Write([](Archive& ar) { Point("zadana", -601, 0, 5, -1).Save(ar); }));
    const QByteArray serial = Write([](Archive& ar) { SerialChannel().Save(ar); });
    const QByteArray network = Write([](Archive& ar) { NetworkChannel().Save(ar); });
    Record(1, writer, QStringLiteral("01-channel-serial"), serial);
    Record(1, writer, QStringLiteral("01-channel-network"), network);
    const QByteArray block = Write([](Archive& ar) { Block("Rejestry", BLOK_REJESTR, 100, 10).Save(ar); });
    Record(2, writer, QStringLiteral("02-block"), block);
    // The bodies stay in today's layout and only the version byte changes, so a reader following
    // an older layout may find more bytes than it expects, or fields in other places.
    for (int v : {1, 2, 3, 4, 5}) {
        Record(1, v, QStringLiteral("01-channel-v%1").arg(v), serial);
        Record(2, v, QStringLiteral("02-block-v%1").arg(v), block);
    }
    TagBlokWew group;
    group.SetName(QStringLiteral("Nastawy"));
    Record(3, 0, QStringLiteral("03-group"), Write([&](Archive& ar) { group.Save(ar); }));
    // The body holds no count of its own, only three lines; the version byte is also 3, so keep
    // the two equal when adding a unit.
    Record(4, 3, QStringLiteral("04-units"), Write([](Archive& ar) {
        ar.WriteLine(QStringLiteral("°C"));
        ar.WriteLine(QStringLiteral("bar"));
        ar.WriteLine(QStringLiteral("m³/h długa"));
    }));

    CVitrel2Doc doc;
    doc.AllocBaza();
    // Users are included because the user record below is taken from the head of this document's
    // user list.
    FillProject(doc, true);
    Record(5, 0, QStringLiteral("05-text-points"), Write([&](Archive& ar) { doc.GetTextPoints().Save(ar); }));
    Record(6, 0, QStringLiteral("06-user"), Write([&](Archive& ar) {
        // The cast is unchecked and relies on FillProject having added a Tav_Login; without users
        // there would be no record to save.
        static_cast<Tav_Login*>(doc.GetLogIn().GetUsers().Head())->Save(ar);
    }));
    Record(7, 0, QStringLiteral("07-users"), Write([&](Archive& ar) { doc.GetLogIn().Save(ar); }));
    Record(8, 0, QStringLiteral("08-defaults"), Write([&](Archive& ar) { doc.GetDefaults().Save(ar); }));
    std::unique_ptr<TagLista> list(TextList());
    Record(9, 0, QStringLiteral("09-list"), Write([&](Archive& ar) { list->Save(ar); }));
    Record(10, 0, QStringLiteral("10-lists"), Write([&](Archive& ar) { doc.GetTextLists().Write(ar); }));
    Tav_String entry(7, QStringLiteral("załączona"));
    Record(11, 0, QStringLiteral("11-entry"), Write([&](Archive& ar) { entry.Save(ar); }));
    std::unique_ptr<TagMenu> item(MenuItem());
    Record(12, 0, QStringLiteral("12-menu-item"), Write([&](Archive& ar) { item->Save(ar); }));
    Record(13, 0, QStringLiteral("13-menu"), Write([&](Archive& ar) { doc.GetMenuItems().Write(ar); }));
    TagAkcja action(23001, AKCJA_EDYCJA, 16, QStringLiteral("Zadana"));
    Record(14, 0, QStringLiteral("14-action"), Write([&](Archive& ar) { action.Save(ar); }));
    Tav_Akcja area;
    FillArea(area);
    const QByteArray areaBytes = Write([&](Archive& ar) { area.Save(ar); });
    Record(15, 6, QStringLiteral("15-area-standalone"), areaBytes);
    // mid(2) drops the leading type code, as ElementInput does, while the standalone seed above
    // keeps it.
    for (int v : {0, 1, 2, 3})
        Record(15, v, QStringLiteral("15-area-v%1").arg(v), areaBytes.mid(2));
    Record(16, 0, QStringLiteral("16-network"), Write([&](Archive& ar) { doc.GetNet().Write(ar); }));
    std::unique_ptr<Tav_Link> link(Link(false));
    Record(17, 0, QStringLiteral("17-link"), Write([&](Archive& ar) { link->Save(ar); }));
    std::unique_ptr<TagSterArch> arch(ControllerArchive());
    Record(18, 0, QStringLiteral("18-controller-archive"), Write([&](Archive& ar) { arch->Save(ar); }));
    Record(19, 0, QStringLiteral("19-font"), LogFont::Make(-13, QStringLiteral("Arial")).ToBytes());
    // One line ends in CR LF and the next in a bare LF, so both endings are covered.
    Record(20, 8, QStringLiteral("20-line"), QByteArray("Linia\r\ndruga\n"));
    Record(20, 1, QStringLiteral("20-line-size1"), QByteArray("abc\n"));
    Record(21, 0, QStringLiteral("21-project"), Write([&](Archive& ar) { doc.WriteProject(ar); }));
}

// Puts a 16-bit length before the list, the form ByteReader::Bytes takes: 11 ops become 0B 00 and
// then the 11 bytes. That reader takes the length modulo its max + 1, so a list longer than its
// max would be cut elsewhere.
QByteArray Ops(const QByteArray& ops) { return Le16(int(ops.size())) + ops; }

void ArchiveSeeds()
{
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    Put("archive_cp1250", QStringLiteral("all-bytes"), all);
    // Reads: every typed read, then lines; writes: every kind once.
    const QByteArray reads("\x00\x01\x02\x03\x04\x05\x06\x07\x1c\x09\x09\x09", 12);
    // The length is given because the list starts with a zero byte; without it QByteArray would
    // stop there and be empty.
    const QByteArray writes("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a", 11);
    // 16 bytes of integers, the double 1.0 with its low byte first, and "abc" make 27. The literal
    // is split before "abc" because a, b and c are hex digits and would otherwise join the \x3f
    // escape.
    const QByteArray stream = QByteArray("\x80\x01\xff\x7f\x01\x00\x00\x80\xde\xad\xbe\xef\x01\x02\x03\x04"
                                         "\x00\x00\x00\x00\x00\x00\xf0\x3f" "abc",
                                         27)
                              + Cp1250::Encode(QStringLiteral("Zażółć gęślą jaźń\r\nlinia\n\nostatnia bez LF"));
    Put("archive_cp1250", QStringLiteral("reads-writes"), Ops(reads) + Ops(writes) + stream);
    Put("archive_cp1250", QStringLiteral("project"), Ops(QByteArray("\x09\x09\x09\x04\x02", 5)) + Ops(writes)
                                                         + Project(true, false));
    // An empty list still needs its length, so the whole seed is 01 00 06 00 00 01 02, with two
    // bytes left as the stream.
    Put("archive_cp1250", QStringLiteral("short"), Ops(QByteArray("\x06", 1)) + Ops(QByteArray()) + QByteArray("\x01\x02", 2));
}

// The symbol target's input: first the object type, then ops (see symbol_facade.cpp).
struct SymbolInput {
    // Each method appends and returns the object itself, so the order of a call chain is the order
    // of the bytes.
    QByteArray b;
    SymbolInput& Byte(int v) { b.append(char(v)); return *this; }
    // A tag byte 3 and then the low 16 bits: 50 gives 03 32 00.
    SymbolInput& Small(int v) { return Byte(3).Raw(Le16(v)); }   // HostileInt as int16
    SymbolInput& Raw(const QByteArray& r) { b.append(r); return *this; }
    // Low byte first: 0x800000 gives 00 00 80 00.
    SymbolInput& U32(uint32_t v) { for (int i = 0; i < 4; ++i) Byte(int((v >> (8 * i)) & 0xFF)); return *this; }
    // An op byte and four tagged numbers, 13 bytes in all.
    SymbolInput& Rect(int l, int t, int r, int bt) { return Byte(1).Small(l).Small(t).Small(r).Small(bt); }
    SymbolInput& Draw(bool printing) { return Byte(14).Byte(printing ? 1 : 0).Byte(0).Byte(1); }
};

void SymbolSeeds()
{
    for (int type = 0; type < ObjectTable::ObjectCount; ++type) {
        SymbolInput in;
        // The 3 and 2 passed to Byte are op codes, each followed by four bytes; they have nothing
        // to do with the tag 3 that Small writes.
        in.Byte(type).Rect(4, 4, 40, 34).Byte(3).U32(0x800000).Byte(2).U32(0xC0C0C0);
        // Every option 1, a tag value, a caption, then a screen draw and a print draw at 0.5.
        for (int option = 0; option < 4; ++option)
            in.Byte(8).Byte(0).Byte(option).Small(1);
        in.Byte(11).Byte(0).Byte(0).Small(50);
        // The length 5 must match the text, or the ops after it would be read from the wrong
        // place.
        in.Byte(4).Raw(Le16(5)).Raw("Pompa");
        in.Draw(false);
        // The eight bytes are 0.5 as a double, low byte first. They begin with zeros, so the
        // explicit length is needed here too.
        in.Byte(12).Byte(1).Raw(QByteArray("\x00\x00\x00\x00\x00\x00\xe0\x3f", 8)).Draw(true);
        Put("symbol_facade", QStringLiteral("type%1").arg(type, 2, 10, QLatin1Char('0')), in.b);
    }
}

// The animation target's input: a flags byte (bit 0 newer layout, bit 1 a counted list), then the
// records (see anim_record.cpp).
Tav_Anim* AnimCondition(Adres point, int op1, int32_t value1, int op2, int32_t value2, const char* text)
{
    // Returns a new condition for the caller to add to a list; the joining flag, colour and
    // blinking are the same for all of them.
    auto* c = new Tav_Anim;
    c->SetPoint(point);
    c->SetOperator1(op1);
    c->SetValue1(value1);
    c->SetOperator2(op2);
    c->SetValue2(value2);
    c->SetAnd(1);
    c->SetColour(0x0000FF);
    c->SetBlink(1);
    c->SetText(QString::fromUtf8(text));
    return c;
}

void AnimSeeds()
{
    AnimList list;
    list.GetOrCreate().AddTail(AnimCondition(1, POR_WIEKSZY, 5, POR_MNIEJSZY, 10, "Alarm"));
    list.GetOrCreate().AddTail(AnimCondition(2, POR_ZAWSZE, 0, POR_BRAK, 0, "pompa.bmp"));
    list.GetOrCreate().AddTail(AnimCondition(3, POR_ROWNY, BRAK_WARTOSCI, POR_ROZNY, -1, "Brak łączności"));
    const QByteArray records = Write([&](Archive& ar) { list.Write(ar); });
    // The same first condition as in the list, saved alone, so the single and counted seeds share
    // their bytes.
    const QByteArray first = Write([&](Archive& ar) { static_cast<Tav_Anim*>(list.Get()->Head())->Save(ar); });
    Put("anim_record", QStringLiteral("newer-one"), QByteArray(1, '\x01') + first);
    // The count 3 is written by hand and must match the number of conditions added above.
    Put("anim_record", QStringLiteral("newer-list"), QByteArray(1, '\x0b') + QByteArray("\x03\x00\x00\x00", 4) + records);
    // The oldest layout, which nothing writes any more: int16 point and values, a palette index.
    const QByteArray oldest = Le16(1) + QByteArray("\x01\x04", 2) + Le16(5) + Le16(0xFFFF) + QByteArray("\x0c\x01", 2)
                              + Cp1250::Encode(QStringLiteral("Stary\n"));
    // Bit 0 is clear, which selects the older layout. The record is 16 bytes: ten of numbers,
    // where FF FF is -1 as an int16, and six of text with its line feed.
    Put("anim_record", QStringLiteral("oldest-one"), QByteArray(1, '\x00') + oldest);
    // Bit 1 asks for a list, so a count of 2 comes first and the record is repeated to match it.
    Put("anim_record", QStringLiteral("oldest-list"), QByteArray(1, '\x02') + QByteArray("\x02\x00\x00\x00", 4) + oldest + oldest);
}

}

// The element target's input (see element_record.cpp): the type's place in its table, flags
// (version 4, in a screen file), the move, the point, the client area printed, the tick, then the
// record the element saves without its type code.
QByteArray ElementInput(int typeIndex, Tav_ObrElem& element, int dx, int dy, const CPoint& p)
{
    // Two 16-bit halves, low half first, so -3 gives FD FF FF FF. Shifting as unsigned keeps the
    // sign bit from spreading.
    const auto le32 = [](int32_t v) { return Le16(v & 0xFFFF) + Le16(int((uint32_t(v) >> 16) & 0xFFFF)); };
    const QByteArray record = Write([&](Archive& ar) { element.Save(ar); }).mid(2);
    // The header is 23 bytes: two single bytes, four 32-bit numbers, two 16-bit sizes and the tick
    // byte. A change here shifts the record for every element seed.
    return QByteArray(1, char(typeIndex)) + char(4) + le32(dx) + le32(dy) + le32(p.x) + le32(p.y) + Le16(800)
           + Le16(600) + char(0) + record;
}

void ElementSeeds()
{
    // The place in this array is the type byte of the seed, and names follows the same order. The
    // calls further down give the place as a number (0 line, 1 text, 2 bar, 5 display), so
    // reordering breaks them too.
    constexpr int kTypes[] = {ELEM_LINIA, ELEM_TEKST, ELEM_PROSTOKAT, ELEM_AKCJA,
                              ELEM_BITMAPA, ELEM_WYSWIETLACZ, ELEM_LIBOBJ, ELEM_EDIT};
    const char* names[] = {"line", "text", "bar", "area", "bitmap", "display", "symbol", "edit"};
    for (int i = 0; i < int(std::size(kTypes)); ++i) {
        std::unique_ptr<Tav_ObrElem> element = ElementFactory::Create(kTypes[i]);
        element->SetRect(CRect(20, 10, 120, 60));
        if (kTypes[i] == ELEM_TEKST) {
            static_cast<Tav_Tekst&>(*element).SetAnchor(CPoint(20, 30));
            static_cast<Tav_Tekst&>(*element).SetTypedText(QStringLiteral("Pompa"));
        }
        if (kTypes[i] == ELEM_WYSWIETLACZ)
            static_cast<Tav_Disp&>(*element).SetTypedText(QStringLiteral("12,5"));
        // The point (30, 20) lies inside the rectangle set above, which spans 20 to 120 and 10 to
        // 60.
        Put("element_record", QString::fromLatin1(names[i]), ElementInput(i, *element, 5, -3, CPoint(30, 20)));
    }

    // What once left the int range: a rectangle far off the screen printed; a text and a display
    // with a huge font printed; a display spanning the int range drawn; a line and a rectangle at
    // its edge moved; a text anchored at its edge drawn.
    constexpr int kMax = 2147483647;
    // Written as a subtraction because 2147483648 does not fit in an int, so negating it would not
    // give an int constant.
    constexpr int kMin = -kMax - 1;
    auto bar = ElementFactory::Create(ELEM_PROSTOKAT);
    bar->SetRect(CRect(2000000000, 2000000000, 2100000000, 2100000000));
    Put("element_record", QStringLiteral("bar-far-off-printed"), ElementInput(2, *bar, 0, 0, CPoint(0, 0)));
    bar->SetRect(CRect(kMax - 10, kMax - 10, kMax, kMax));
    // The right and bottom edges are already at the largest int, so a move by 1000 takes them past
    // it. The record is saved at once, so reusing bar does not alter the seed before it.
    Put("element_record", QStringLiteral("bar-at-edge-moved"), ElementInput(2, *bar, 1000, 1000, CPoint(0, 0)));

    LogFont huge = LogFont::Make(2000000000, QStringLiteral("Arial"));
    huge.SetWidth(2000000000);
    Tav_Tekst text;
    text.SetAnchor(CPoint(40, 40));
    text.SetTypedText(QStringLiteral("W"));
    text.SetFont(huge);
    Put("element_record", QStringLiteral("text-huge-font-printed"), ElementInput(1, text, 0, 0, CPoint(0, 0)));
    // Back to an ordinary font, so that the anchor alone is extreme in the next two seeds.
    text.SetFont(LogFont::Make(12, QStringLiteral("Arial")));
    text.SetAnchor(CPoint(kMax, kMax));
    Put("element_record", QStringLiteral("text-anchor-at-edge"), ElementInput(1, text, 0, 0, CPoint(0, 0)));
    text.SetAnchor(CPoint(kMin, kMax));
    text.SetAlignment(Tav_Tekst::kRight);
    // Moving by -5 from the smallest x and by 5 from the largest y leaves the int range on both
    // axes.
    Put("element_record", QStringLiteral("text-anchor-at-edge-moved"), ElementInput(1, text, -5, 5, CPoint(0, 0)));

    Tav_Disp display;
    display.SetRect(CRect(10, 10, 90, 40));
    display.SetTypedText(QStringLiteral("1\n2"));
    display.SetFont(huge);
    Put("element_record", QStringLiteral("display-huge-font-printed"), ElementInput(5, display, 0, 0, CPoint(0, 0)));
    display.SetFont(LogFont::Make(12, QStringLiteral("Arial")));
    display.SetTypedText(QStringLiteral("0"));
    // The width is 4294967295, which an int cannot hold, although each edge can be stored.
    display.SetRect(CRect(kMin, kMin, kMax, kMax));
    Put("element_record", QStringLiteral("display-spanning-int"), ElementInput(5, display, 0, 0, CPoint(0, 0)));

    Tav_Linia line;
    // x ends at the largest int and y starts at the smallest, so the move by 100 and -100 passes
    // both limits.
    line.SetEnds(CPoint(kMax - 5, kMin), CPoint(kMax, kMin + 5));
    Put("element_record", QStringLiteral("line-at-edge-moved"), ElementInput(0, line, 100, -100, CPoint(0, 0)));
}

// "punkty.war" whose texts, as they were stored, fill the bound to its last character: lines
// ended by bare line feeds, CR LF and LF CR in one text, the rest in the other.
void RetainedValuesSeeds()
{
    const QString breaks[] = {QStringLiteral("\n"), QStringLiteral("\r\n"), QStringLiteral("\n\r")};
    QString lines;
    // Stops at three quarters of the bound in characters, which leaves room because a stored line
    // break can cost more than its characters; i % 3 takes the three kinds in turn.
    for (int i = 0; lines.size() < TpProg::kMaxTextBytes * 3 / 4; ++i)
        lines += QStringLiteral("linia tekstu") + breaks[i % 3];
    lines += QStringLiteral("koniec");
    // Measured with TextCost and not with size(), since the bound applies to the texts as stored.
    // What is left becomes the length of the second text.
    const qsizetype rest = TpProg::kMaxTextBytes - TpProg::TextCost(lines);
    // A negative rest would make no valid length for the second text, and the seed would no longer
    // sit exactly on the bound.
    if (rest < 0)
        Fuzz::Fail("the lines pass the bound");
    ScriptFuzzProject project;
    // ScriptFuzzProject keeps only the addresses ADR_TEKST and ADR_TEKST + 1 and ignores a text
    // set at any other, so these two slots must hold the whole amount.
    project.Values().SetValueText(ADR_TEKST, lines);
    project.Values().SetValueText(ADR_TEKST + 1, QString(rest, QLatin1Char('x')));
    Put("retained_values", QStringLiteral("bound_line_breaks"),
        Write([&](Archive& ar) { project.Scripts().WriteValues(ar); }));
}

// "archnet.get": the time alone (as every older version wrote it), and with owed days.
void FetchFileSeeds()
{
    const int64_t time = 1'712'127'600;   // 2024-04-03 09:00 in Warsaw
    Put("archnet_get", QStringLiteral("time-alone"), NetFetchFile::Pack(time, {}));
    // The entries are not in date order, the number 3 comes twice with different days, and the
    // dates include a leap day and the last day of a year.
    Put("archnet_get", QStringLiteral("owed-days"),
        NetFetchFile::Pack(time, { { 3, QDate(2024, 4, 1) }, { 3, QDate(2024, 2, 29) }, { 2047, QDate(2023, 12, 31) } }));
}

int main(int argc, char** argv)
{
    // Checked before any setup, so a wrong call ends with code 2 and writes nothing.
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <corpus folder>\n");
        return 2;
    }
    // Must come before the seed functions: they build documents, fonts and screen elements, which
    // need the application object and the scripted answers to message boxes.
    Fuzz::Init();
    g_root = QString::fromLocal8Bit(argv[1]);
    // The seed functions share nothing but g_root, so their order is free; a failure in one aborts
    // the run and leaves the files already written.
    ProjectSeeds();
    RecordSeeds();
    ArchiveSeeds();
    SymbolSeeds();
    AnimSeeds();
    ElementSeeds();
    RetainedValuesSeeds();
    FetchFileSeeds();
    return 0;
}
