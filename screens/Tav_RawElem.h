#pragma once
#include "screens/Tav_ObrElem.h"
#include <QByteArray>
#include <cstdint>

// The record of an element whose kind belongs to a folder above this one (the trend, type 8, is
// history's), for as long as that folder has not registered the kind in the factory (the program
// registers it at start; a tool built on the screens alone never does). It keeps the element's
// record as the file holds it, draws nothing, takes no clicks and is never selected, and writes the
// record back byte for byte, so a screen that holds such an element loses nothing when saved.
//
// Its record is not read field by field; the copier of its kind steps through the record's layout
// only as far as needed to know where it ends, and copies the bytes on the way.
class Tav_RawElem : public Tav_ObrElem {
public:
    // Copies one record (after its type code) from the archive into the bytes; throws FileError
    // when the record is cut or damaged.
    using Copier = void (*)(Archive& ar, QByteArray& out);

    Tav_RawElem(int32_t typeCode, Copier copier) : Tav_ObrElem(typeCode), copier_(copier) {}
    Tav_RawElem(const Tav_RawElem& other) = default;

    Tav_RawElem* NewInstance() override { return new Tav_RawElem(GetType(), copier_); }
    void CopyFrom(const Tav_Element& other) override;

    // Nothing of it shows, so nothing of it is hit, selected or moved (a move would not reach the
    // record).
    bool HitTest(const CPoint& p) const override;
    bool IsInside(const CRect& band) const override;
    bool IntersectsRect(const CRect& rect) override;

    // The record after the type code, kept. 1 when read; a cut or damaged record leaves the
    // element as it was: in a screen file the FileError goes on to the screen reader, else 0.
    int Load(Archive& ar) override;
    // The type code and the record as read; 0 when the archive failed or nothing was read.
    int Save(Archive& ar) override;

    const QByteArray& Record() const { return record_; }

    // The trend element's record: colours, title, rectangle, font, scale texts and values, the
    // record version and what that version adds, the pens each with its own version.
    static void CopyTrendRecord(Archive& ar, QByteArray& out);

private:
    Copier copier_ = nullptr;
    QByteArray record_;
    bool read_ = false;
};
