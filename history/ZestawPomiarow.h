#pragma once
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

class AddressSpace;

// A measurement set of the archive viewer (".prf"): the points of the eight series, the day it was
// saved on, the points' ranges, a title and remarks. Little-endian; written in version 102.
// Version 100 and below carry the points only; 101 adds the ranges and the title; 102 the remarks.
struct ZestawPomiarow {
    static constexpr uint32_t kMarker = 0x5AA5A55A;
    static constexpr int32_t kVersion = 102;
    static constexpr int kSeries = 8;
    // A set holds a few hundred bytes; a file much larger is no set.
    static constexpr qsizetype kMaxFileBytes = 1 << 20;

    std::array<int32_t, kSeries> points;
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    int32_t version = kVersion;
    std::array<int32_t, kSeries> lower{};
    std::array<int32_t, kSeries> upper{};
    QString title;
    QString remarks;

    ZestawPomiarow() { points.fill(-1); }

    bool HasRanges() const { return version > 100; }
    bool HasRemarks() const { return version > 101; }

    enum class ReadResult { Ok, BadMarker, Damaged };
    // The whole file, checked before anything of it is taken (what its version lacks keeps what
    // `set` had): a wrong marker, a version above 102
    // or below 0, a title line that does not end, remarks longer than what is left of the file or
    // a file that ends early leave `set` as it was.
    static ReadResult Read(const QByteArray& bytes, ZestawPomiarow& set);
    // Version 102 whatever `version` holds.
    QByteArray Write() const;

    // What the set may take of the project: a series whose point is not in the points table is
    // emptied, and a range a point cannot hold (16 bits) is dropped (its pair zeroed).
    struct Fit {
        bool droppedPoints = false;
        bool droppedRanges = false;
        std::array<bool, kSeries> rangeOk{};
    };
    Fit FitTo(const AddressSpace& values);
    // The message for what FitTo dropped; empty when nothing was.
    static QString FitMessage(const Fit& fit);
    static QString ReadErrorMessage();
};
