#pragma once
#include "app/CVitrel2Doc.h"
#include "app/TpDziennik.h"
#include "app/TpLogIn.h"
#include "comm/TpNet.h"
#include "core/SectionCalls.h"
#include "platform/Cp1250.h"
#include "platform/SettingsStore.h"
#include "common/RunTimeWindowAnswers.h"
#include "comm/ui/XRsStart.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <thread>

// A document with a small points database for the run-time tests: its journal on in a folder of
// its own, and in one log the document's calls into its sections (their trace), the view updates and
// the run-time windows, which are replaced by recorders that can run a nested tick.
struct RunTimeRig {
    QTemporaryDir dir;
    CVitrel2Doc doc;
    QStringList log;
    std::function<void()> inClosing;
    std::function<void()> inNoCommunication;
    RunTimeWindowAnswers windows {
        [this](int waitMs) {
            log << QStringLiteral("closing %1").arg(waitMs);
            if (inClosing)
                inClosing();
        },
        [this](int delay) {
            log << QStringLiteral("noCommunication %1").arg(delay);
            if (inNoCommunication)
                inNoCommunication();
        },
    };

    // The start-up download window records "XRsStart" when it is shown and ends at once, unless
    // the test keeps it open; it is then here until it has closed.
    bool keepStartupWindow = false;
    QPointer<XRsStart> startupWindow;

    RunTimeRig()
    {
        windows.OnShow<XRsStart>([this](XRsStart& window) {
            log << QStringLiteral("XRsStart");
            if (keepStartupWindow) {
                startupWindow = &window;
                return;
            }
            window.done(QDialog::Accepted);
        });
        doc.AllocBaza();
        doc.GetLogIn().SetJournalOn(1);
        doc.GetJournal().SetPath(dir.filePath(QStringLiteral("p.v2p")));
        SectionCalls::SetListener([this](const QString& call) { log << call; });
        doc.SetViewHooks({ nullptr, [this](int hint) { log << QStringLiteral("views %1").arg(hint); } });
    }
    ~RunTimeRig()
    {
        inClosing = nullptr;
        doc.StopRunTime();
        SectionCalls::SetListener(nullptr);
    }

    // A serial channel on that COM number, mapped to a device that does not exist (no test
    // touches a real port); an empty name leaves the slot free.
    int Channel(int com, const QString& name = QStringLiteral("kanal"), int target = KAN_URZADZENIE)
    {
        KanalRec c;
        c.comPort = uint8_t(com);
        c.deviceAddress = 1;
        c.baudCode = 4;
        c.frameCode = 3;
        c.protocol = PROT_MODBUS;
        c.target = target;
        int i = doc.AddChannel(c, 0, -1);
        doc.GetChannel(i)->name = name;
        SettingsStore::WriteString(QStringLiteral("Porty"), QStringLiteral("COM%1").arg(com),
                                   dir.filePath(QStringLiteral("brak-tty%1").arg(com)));
        return i;
    }
    // Polled once an hour, so that no test's thread opens a port by itself.
    int Block(int channel, int type = BLOK_REJESTR, int start = 100, int count = 4,
              const QString& name = QStringLiteral("blok"))
    {
        BlokRec b;
        b.channel = uint8_t(channel);
        b.type = uint8_t(type);
        b.start = uint16_t(start);
        b.count = uint8_t(count);
        int i = doc.AddBlock(b, 0, -1);
        doc.GetBlock(i)->name = name;
        doc.GetBlock(i)->pollPeriod = 3600;
        return i;
    }
    int Point(int block, int reg, const char* name = "punkt")
    {
        PktRec p;
        p.name = QString::fromUtf8(name);
        p.block = int16_t(block);
        p.reg = int16_t(reg);
        return doc.AddPoint(p, 1);
    }

    void SetBuffer(int block, int offset, int32_t value)
    {
        BlokRec& b = *doc.GetBlock(block);
        if (b.lock.Lock(1000)) {
            if (b.GetBuffer() && offset < b.lock.GetBufferSize())
                b.GetBuffer()[offset] = value;
            b.lock.Unlock();
        }
    }

    // Runs that many seconds of 100 ms ticks, the test's clock (in ms) moved a second after each
    // ten; the texts of the messages the ticks left for the frame.
    QStringList RunSeconds(int seconds, int64_t& clockMs)
    {
        QStringList told;
        for (int second = 0; second < seconds; ++second) {
            for (int tick = 0; tick < 10; ++tick) {
                doc.Cycle();
                for (const TickMessage& message : doc.TakeTickMessages())
                    told << message.text;
            }
            // The ticks here follow each other at once, and the file worker takes nothing during a
            // tick: it gets the rest of the second that the program leaves it.
            doc.GetFileWorker().Drain();
            for (const TickMessage& message : doc.TakeTickMessages())
                told << message.text;
            clockMs += 1000;
        }
        return told;
    }

    // Waits (events turning) until the block's value at offset is the one given, as a polling
    // thread put it there; false after 120 s (only a peer that never answers takes that long).
    bool WaitForBuffer(int block, int32_t value, int offset = 0)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        for (;;) {
            BlokRec& b = *doc.GetBlock(block);
            int32_t found = BRAK_WARTOSCI;
            if (b.lock.Lock(1000)) {
                if (b.GetBuffer() && offset < b.lock.GetBufferSize())
                    found = b.GetBuffer()[offset];
                b.lock.Unlock();
            }
            if (found == value)
                return true;
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // The texts of the journal's lines, without their time stamps.
    QStringList Journal() const
    {
        QFile file(dir.filePath(QStringLiteral("dziennik.txt")));
        QStringList texts;
        if (!file.open(QIODevice::ReadOnly))
            return texts;
        const QString all = Cp1250::Decode(file.readAll());
        for (const QString& line : all.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            texts << line.mid(line.indexOf(QStringLiteral(" - ")) + 3);
        return texts;
    }

    // The log entries that start with one of the prefixes, in order.
    QStringList Only(const QStringList& prefixes) const
    {
        QStringList out;
        for (const QString& entry : log)
            for (const QString& p : prefixes)
                if (entry.startsWith(p)) {
                    out << entry;
                    break;
                }
        return out;
    }
};
