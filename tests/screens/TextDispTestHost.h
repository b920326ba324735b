#pragma once
#include "ByteFixture.h"
#include "CountingElement.h"
#include "TestElementHost.h"
#include "core/ui/BazaTestDocument.h"
#include <QString>
#include <vector>

// A project for the text and value display tests: internal points with names and formats whose
// values are set straight, text points with names and texts, and the logged-in operator.
class TextDispProject : public BazaTestDocument {
public:
    static constexpr Adres kPoziom = 0;    // "poziom", format 2
    static constexpr Adres kLicznik = 1;   // "licznik", format 0
    static constexpr Adres kStan = 2;      // "stan", format 0
    static constexpr Adres kOperator = ADR_SYS + 10;

    TextDispProject()
    {
        title = QStringLiteral("Teksty");
        Name(kPoziom, "poziom", 2);
        Name(kLicznik, "licznik", 0);
        Name(kStan, "stan", 0);
        db.SetPointCnt(3);
    }

    void Set(Adres point, int32_t value) { db.GetValues()[point] = value; }
    // Text point slot in use with a name and a text.
    void UseTextPoint(int slot, const QString& name, const QString& text)
    {
        texts.Use(slot, name);
        values_[slot] = text;
    }

    QString operatorName;

private:
    void Name(Adres point, const char* name, int format)
    {
        PktRec* p = db.GetPoint(point);
        p->name = QString::fromUtf8(name);
        p->block = -1;
        p->format = int16_t(format);
    }

    QString TextPointValue(Adres address) const override
    {
        const int slot = address - ADR_TEKST;
        return texts.GetName(slot).isNull() ? QString() : values_[slot];
    }
    void SetTextPointValue(Adres address, const QString& text) override
    {
        if (const int slot = address - ADR_TEKST; slot >= 0 && slot < MAX_TEKST)
            values_[slot] = text;
    }
    QString OperatorName() const override { return operatorName; }

    QString values_[MAX_TEKST];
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
