#pragma once
#include "ByteFixture.h"
#include "CountingElement.h"
#include "core/AddressSpace.h"
#include "core/AddressSpaceHooks.h"
#include "core/BazaDocument.h"
#include "core/MTime.h"
#include "core/PointFinders.h"
#include "core/PointsDatabase.h"
#include "TestElementHost.h"
#include <QString>
#include <atomic>
#include <vector>

// A project for the text and value display tests: internal points with names and formats whose
// values are set straight, text points with names and texts, and the logged-in operator.
class TextDispProject final : public BazaDocument, private AddressSpaceHooks, private TextPointSlots {
public:
    static constexpr Adres kPoziom = 0;    // "poziom", format 2
    static constexpr Adres kLicznik = 1;   // "licznik", format 0
    static constexpr Adres kStan = 2;      // "stan", format 0
    static constexpr Adres kOperator = ADR_SYS + 10;

    TextDispProject()
    {
        db_.AllocBaza();
        Name(kPoziom, "poziom", 2);
        Name(kLicznik, "licznik", 0);
        Name(kStan, "stan", 0);
        db_.SetPointCnt(3);
    }

    void Set(Adres point, int32_t value) { db_.GetValues()[point] = value; }
    // Text point slot in use with a name and a text.
    void UseTextPoint(int slot, const QString& name, const QString& text)
    {
        names_[slot] = name;
        texts_[slot] = text;
    }

    QString operatorName;

    PointsDatabase& Database() override { return db_; }
    AddressSpace& Values() override { return space_; }
    const QString& GetTitle() const override { return title_; }
    bool IsModified() const override { return false; }
    void SetModifiedFlag(bool) override {}
    TextPointSlots& TextPoints() override { return *this; }
    std::vector<DatabaseNode> DatabaseTree() override { return {}; }
    std::vector<LinkChoice> LinkChoices() override { return {}; }
    int SaveDatabase() override { return 1; }
    PointFinders& Finders() override { return finders_; }

private:
    void Name(Adres point, const char* name, int format)
    {
        PktRec* p = db_.GetPoint(point);
        p->name = QString::fromUtf8(name);
        p->block = -1;
        p->format = int16_t(format);
    }

    QString TextPointValue(Adres address) const override
    {
        const int slot = address - ADR_TEKST;
        return slot >= 0 && slot < MAX_TEKST && !names_[slot].isEmpty() ? texts_[slot] : QString();
    }
    void SetTextPointValue(Adres address, const QString& text) override { texts_[address - ADR_TEKST] = text; }
    QString TextPointName(int slot) const override { return slot >= 0 && slot < MAX_TEKST ? names_[slot] : QString(); }
    QString OperatorName() const override { return operatorName; }
    int32_t CurrentScreenNumber() const override { return 0; }
    int32_t NetworkSysVar(int) const override { return 0; }
    QString DatabaseItemName(int) const override { return {}; }
    void SendToDevice(Adres) override {}
    int GetCount() const override { return MAX_TEKST; }
    QString GetName(int slot) const override { return TextPointName(slot); }
    int Add() override { return -1; }
    int Copy(int) override { return -1; }
    void Rename(Adres, const QString&) override {}
    void Delete(int) override {}

    PointsDatabase db_;
    MTime clock_;
    std::atomic<int32_t> failedWrites_{0};
    AddressSpace space_{db_, clock_, static_cast<AddressSpaceHooks&>(*this), failedWrites_};
    PointFinders finders_;
    QString title_ = QStringLiteral("Teksty");
    QString names_[MAX_TEKST];
    QString texts_[MAX_TEKST];
};

// The program around a text or a value display: the project above and a current screen, in the
// shared test host (mode, tick, print mapping, defaults, repaint requests).
struct TextDispWorld {
    TextDispProject project;
    TestScreen screen;
    TestElementHost host;
    TextDispWorld()
    {
        host.project = &project;
        host.screen = &screen;
    }
};

// ---- records packed by hand ----

// The 60 font bytes: five int32 (height, width, escapement, orientation, weight), eight bytes
// (italic, underline, strike-out, character set, precisions, quality, pitch), the face in 32.
inline QByteArray TextDispFontBytes(int32_t height, int32_t width, int32_t weight, int italic, int charSet,
                                    const QByteArray& face32)
{
    QByteArray face = face32.left(32);
    face.append(QByteArray(32 - face.size(), '\0'));
    return ByteFixture()
        .i32(height)
        .i32(width)
        .i32(0)
        .i32(0)
        .i32(weight)
        .u8(italic)
        .u8(0)
        .u8(0)
        .u8(charSet)
        .u8(0)
        .u8(0)
        .u8(0)
        .u8(0)
        .raw(face)
        .bytes;
}

// The font of a new element: height 12, Central European, "Arial".
inline QByteArray TextDispDefaultFont()
{
    return TextDispFontBytes(12, 0, 0, 0, 238, "Arial");
}

// A condition in the newer layout: on the point, "=" the value, with a colour, blink and draw flag.
inline QByteArray TextDispCondition(Adres point, int32_t value, COLORREF colour, int blink, int draw,
                                    const QByteArray& text)
{
    return ByteFixture()
        .i32(point)
        .u8(5)   // "="
        .u8(0)
        .i32(value)
        .i32(0)
        .i32(int32_t(colour))
        .u8(0)
        .i32(draw)
        .i32(0)
        .u8(blink)
        .rawLine(text)
        .bytes;
}
