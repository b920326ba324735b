#pragma once
#include "FileError.h"
#include <QByteArray>
#include <QString>
#include <cstdint>

class QIODevice;

// Record stream over a file or buffer: little-endian fixed-width integers and text lines ended by
// LF, with text in code page 1250. A short read or a failed write throws FileError; nothing is
// thrown across the event loop, callers catch it where the record is read or written.
class Archive {
public:
    enum Mode { Load, Store };
    Archive(QIODevice* device, Mode mode);

    bool IsLoading() const { return mode_ == Load; }
    bool IsStoring() const { return mode_ == Store; }
    QIODevice* Device() const { return device_; }
    bool AtEnd() const;

    void WriteInt8(int8_t v);
    void WriteUInt8(uint8_t v);
    void WriteInt16(int16_t v);
    void WriteUInt16(uint16_t v);
    void WriteInt32(int32_t v);
    void WriteUInt32(uint32_t v);
    void WriteInt64(int64_t v);
    void WriteDouble(double v);   // IEEE 754 binary64, little-endian
    void WriteBytes(const void* data, qsizetype size);
    void WriteBytes(const QByteArray& data) { WriteBytes(data.constData(), data.size()); }
    // The text in code page 1250 followed by LF.
    void WriteLine(const QString& text);
    // The text in code page 1250 as it stands (no line end added).
    void WriteText(const QString& text);

    int8_t ReadInt8();
    uint8_t ReadUInt8();
    int16_t ReadInt16();
    uint16_t ReadUInt16();
    int32_t ReadInt32();
    uint32_t ReadUInt32();
    int64_t ReadInt64();
    double ReadDouble();
    void ReadBytes(void* data, qsizetype size);
    QByteArray ReadBytes(qsizetype size);
    // Longest text line read (bytes before the LF): far above any line the program writes, low
    // enough that a damaged file cannot make a reader hold hundreds of megabytes.
    static constexpr qsizetype kMaxLineBytes = 64 * 1024;
    // A reader whose format knows shorter lines sets its own limit (at most kMaxLineBytes).
    void SetMaxLineBytes(qsizetype limit) { maxLine_ = limit > 0 && limit < kMaxLineBytes ? limit : kMaxLineBytes; }
    qsizetype MaxLineBytes() const { return maxLine_; }

    // One text line without its LF (the CRs before the LF are dropped, as the writer drops them).
    // Returns false at end of file when nothing was read; a line that the data ends before its LF
    // throws FileError(EndOfFile).
    // A line longer than the limit (kMaxLineBytes unless set lower) throws FileError(BadFormat) as
    // soon as it is passed.
    bool ReadLine(QString& text);
    // As ReadLine, but end of file is a FileError(EndOfFile).
    QString ReadLine();

private:
    QIODevice* device_;
    Mode mode_;
    qsizetype maxLine_ = kMaxLineBytes;
    void Put(const void* data, qsizetype size);
    void Get(void* data, qsizetype size);
};
