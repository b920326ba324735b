#pragma once
#include "TestElementHost.h"
#include "core/ui/BazaTestDocument.h"
#include "common/TestUi.h"
#include "screens/TagAkcja.h"
#include "screens/ui/XNewValue.h"
#include "screens/ui/XTekstEd.h"
#include "screens/ui/XTekstEdL.h"
#include <QString>
#include <functional>
#include <vector>

// A project for the operator-action tests: points with names, formats and limits (internal ones
// and points of a block), a channel, a text point in use, and every device write recorded.
class ActionTestProject : public BazaTestDocument {
public:
    static constexpr Adres kPompa = 0;     // "pompa": internal, format 0, limits 0..3
    static constexpr Adres kZadana = 1;    // "zadana": block 0, format 1, limits 0..1000
    static constexpr Adres kLicznik = 2;   // "licznik": internal, format 0, equal limits (none)
    static constexpr Adres kCzas = 3;      // "czas_zal": internal, format 4, no limits
    static constexpr Adres kNieuzywany = 4;   // past the point count
    static constexpr Adres kKanal = ADR_KANAL;
    static constexpr Adres kKomunikat = ADR_TEKST;   // text point slot 0 "komunikat"
    static constexpr Adres kOperator = ADR_SYS + 10;

    ActionTestProject()
    {
        title = QStringLiteral("Akcje");
        Name(kPompa, "pompa", -1, 0, 0, 3);
        Name(kZadana, "zadana", 0, 1, 0, 1000);
        Name(kLicznik, "licznik", -1, 0, 0, 0);
        Name(kCzas, "czas_zal", -1, 4, 0, 0);
        db.SetPointCnt(4);
        // A new table holds no values; these points start at 0.
        for (Adres point : {kPompa, kZadana, kLicznik, kCzas})
            Set(point, 0);
        Channel(QStringLiteral("kanal_1"));
        texts.Use(0, QStringLiteral("komunikat"));
        textValues[0] = QStringLiteral("stary tekst");
    }

    void Set(Adres point, int32_t value) { db.GetValues()[point] = value; }
    int32_t Get(Adres point) const { return db.GetValues()[point]; }

    std::vector<Adres> deviceWrites;
    QString textValues[MAX_TEKST];
    QString operatorName = QStringLiteral("Jan");

private:
    void Name(Adres point, const char* name, int block, int format, int min, int max)
    {
        PktRec* p = db.GetPoint(point);
        p->name = QString::fromUtf8(name);
        p->block = int16_t(block);
        p->format = int16_t(format);
        p->min = int16_t(min);
        p->max = int16_t(max);
    }

    void SendToDevice(Adres address) override { deviceWrites.push_back(address); }
    QString TextPointValue(Adres address) const override
    {
        const int slot = address - ADR_TEKST;
        return texts.GetName(slot).isNull() ? QString() : textValues[slot];
    }
    void SetTextPointValue(Adres address, const QString& text) override
    {
        const int slot = address - ADR_TEKST;
        if (!texts.GetName(slot).isNull())
            textValues[slot] = text;
    }
    QString OperatorName() const override { return operatorName; }
};

// The project in the test host, with the journal on.
struct ActionWorld {
    ActionTestProject project;
    TestElementHost host;
    ActionWorld()
    {
        host.project = &project;
        host.journalOn = true;
    }
};

// Answers the entry dialogs of the edit action while it lives; every call is recorded.
class ScriptedEntryDialogs : public TestUi {
public:
    struct ValueCall {
        Adres address;
        QString caption;
    };
    struct TextCall {
        Adres address;
        QString text;
        int maxLength;
        int x, y;
        bool multiLine;
    };
    bool valueAnswer = true;
    bool textAnswer = true;
    // What an accepted value dialog stores (nothing when unset).
    std::function<void(Adres)> storeValue;
    std::vector<ValueCall> valueCalls;
    std::vector<TextCall> textCalls;

    ScriptedEntryDialogs()
    {
        OnDialog<XNewValue>([this](XNewValue& dialog) {
            const Adres address = dialog.Form().GetPoint();
            valueCalls.push_back({address, dialog.Form().GetCaption()});
            if (valueAnswer && storeValue)
                storeValue(address);
            return int(valueAnswer ? QDialog::Accepted : QDialog::Rejected);
        });
        OnDialog<XTekstEd>([this](XTekstEd& dialog) { return Text(dialog.Form(), false); });
        OnDialog<XTekstEdL>([this](XTekstEdL& dialog) { return Text(dialog.Form(), true); });
    }

private:
    int Text(const TekstEdForm& form, bool multiLine)
    {
        textCalls.push_back({form.GetAddress(), form.GetText(), form.GetMaxLength(), form.Position().x(),
                             form.Position().y(), multiLine});
        return int(textAnswer ? QDialog::Accepted : QDialog::Rejected);
    }
};
