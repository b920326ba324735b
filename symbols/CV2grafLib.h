#pragma once
#include "ObjectTable.h"
#include "V2grafExport.h"
#include "platform/DcTypes.h"
#include "platform/LogFont.h"
#include <QString>
#include <memory>

class Dc;
class Obiekt;

// What the program holds of the symbol library: one current symbol chosen by object type, every
// setting and the drawing forwarded to it, and the fixed class and object tables for the picker.
// Without a current symbol (object type outside the table) every forwarding member is harmless:
// setters do nothing, getters answer 0, "" or an empty rectangle.
//
// Screen files hand their values straight in, so the facade takes any int and double: it holds
// rectangle edges and print offsets within +-CoordLimit (screens are far smaller) and the print
// coefficient within MinPrintCoefficient..MaxPrintCoefficient. A printed edge then stays within
// +-65 000 000 px, and no symbol's arithmetic on such edges leaves the int range.
class V2GRAF_API CV2grafLib {
public:
    static constexpr int CoordLimit = 1'000'000;
    static constexpr double MinPrintCoefficient = 1.0 / 64;
    static constexpr double MaxPrintCoefficient = 64.0;

    // Type 0 with a new symbol of that type.
    CV2grafLib();
    virtual ~CV2grafLib();
    CV2grafLib(const CV2grafLib&) = delete;
    CV2grafLib& operator=(const CV2grafLib&) = delete;

    // Replaces the current symbol with a new one of that type (defaults only); any type outside
    // the table leaves none. The type is kept either way.
    void SetObjectType(int type);
    int GetObjectCnt() const { return m_objectCnt; }
    // Of the stored object type: "" and -1 when it is outside the table.
    QString GetObjectName() const;
    int GetObjectClass() const;
    int GetClassCnt() const { return m_classCnt; }
    void SetClassType(int classType) { m_classType = classType; }
    // Of the selected class: "" when it is outside the table.
    QString GetClassNameA() const;

    // Each edge held within +-CoordLimit.
    void SetObjRect(CRect rect);
    CRect GetObjRect() const;
    CRect GetActObjRect() const;
    void SetBackColor(COLORREF color);
    void SetForeColor(COLORREF color);
    void SetCaption(const QString& caption);
    QString GetCaption() const;
    void SetFont1(LOGFONTA font);
    void SetFont2(LOGFONTA font);
    LOGFONTA GetFont1() const;
    LOGFONTA GetFont2() const;
    void SetFont1Color(COLORREF color);
    void SetFont2Color(COLORREF color);
    QString GetColorFgName() const;
    QString GetColorBgName() const;
    QString GetFont1Name() const;
    QString GetFont2Name() const;

    int GetEOptionCnt() const;
    int GetEColorCnt() const;
    int GetETextCnt() const;
    int GetETagCnt() const;
    void SetEOptionIdx(int idx);
    void SetEColorIdx(int idx);
    void SetETextIdx(int idx);
    void SetETagIdx(int idx);
    int GetETagIdx() const;
    QString GetEOptionName() const;
    QString GetEColorName() const;
    QString GetETextName() const;
    QString GetETagName() const;
    void SetEOptionValue(int value);
    void SetEColorValue(COLORREF color);
    void SetETextValue(QString text);
    void SetETagValue(int value);
    int GetETagValue() const;

    // Applied to the rectangle when the symbol draws on a printing context. A coefficient that is
    // not a number or not above 0 is taken as 1, any other is held within its bounds; the offsets
    // are held within +-CoordLimit.
    void SetPrintCoefficient(double c);
    void SetPrintOff(int x, int y);
    // mode: TrybRys; the program always passes RYS_PELNY.
    void Draw(Dc* dc, int mode);

    // The current symbol (null without one), for code that needs more than the facade gives.
    Obiekt* Current() const { return m_current.get(); }

private:
    QString m_classNames[ObjectTable::ClassCount];
    QString m_objectNames[ObjectTable::ObjectCount];
    int m_objectClasses[ObjectTable::ObjectCount];
    std::unique_ptr<Obiekt> m_current;
    int m_classType = 0;
    int m_objectType = 0;
    int m_classCnt = ObjectTable::ClassCount;
    int m_objectCnt = ObjectTable::ObjectCount;
};
