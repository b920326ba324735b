/*
 * Passes the program's calls on to one current symbol, an Obiekt that ObjectTable creates for the
 * chosen object type. Rectangle, colours, fonts and texts live in that symbol and not here, so the
 * type has to be set first and the settings after it. Options, colours, texts and tags are reached
 * in two steps: a Set...Idx call selects the entry, then the name and value calls work on it.
 * Coordinates and the print coefficient are bounded on the way through.
 */
#include "CV2grafLib.h"
#include "Obiekt.h"
#include <algorithm>
#include <cmath>

namespace {
// Holds v at the nearer limit: 2 000 000 becomes 1 000 000, while -5 stays -5.
int Bounded(int v) { return std::clamp(v, -CV2grafLib::CoordLimit, CV2grafLib::CoordLimit); }
}

CV2grafLib::CV2grafLib()
{
    for (int i = 0; i < m_classCnt; ++i)
        m_classNames[i] = ObjectTable::ClassName(i);
    for (int i = 0; i < m_objectCnt; ++i) {
        m_objectNames[i] = ObjectTable::ObjectName(i);
        m_objectClasses[i] = ObjectTable::ObjectClass(i);
    }
    // Goes through the normal setter, so a new facade already has its symbol, if the table creates
    // one for type 0.
    SetObjectType(0);
}

CV2grafLib::~CV2grafLib() = default;

void CV2grafLib::SetObjectType(int type)
{
    m_objectType = type;
    // Destroys the old symbol before the next one is created; the second reset alone would build
    // the new one while the old still existed.
    m_current.reset();
    m_current.reset(ObjectTable::CreateObject(type));
}

QString CV2grafLib::GetObjectName() const
{
    // SetObjectType keeps a type outside the table as it is, so the index has to be checked before
    // the array is read.
    if (m_objectType < 0 || m_objectType >= m_objectCnt)
        return QString();
    return m_objectNames[m_objectType];
}

int CV2grafLib::GetObjectClass() const
{
    if (m_objectType < 0 || m_objectType >= m_objectCnt)
        return -1;
    return m_objectClasses[m_objectType];
}

QString CV2grafLib::GetClassNameA() const
{
    // The class type is independent of the current symbol: stepping through the classes to read
    // their names neither changes the object type nor replaces the symbol.
    if (m_classType < 0 || m_classType >= m_classCnt)
        return QString();
    return m_classNames[m_classType];
}

// Each edge is bounded by itself and the edges are not put in order, so a rectangle may be up to 2
// 000 000 wide, and one given with left beyond right is not turned round.
void CV2grafLib::SetObjRect(CRect rect)
{
    if (m_current)
        m_current->SetRect(CRect(Bounded(rect.left), Bounded(rect.top), Bounded(rect.right), Bounded(rect.bottom)));
}

CRect CV2grafLib::GetObjRect() const { return m_current ? m_current->GetRect() : CRect(); }
CRect CV2grafLib::GetActObjRect() const { return m_current ? m_current->GetActObjRect() : CRect(); }

void CV2grafLib::SetBackColor(COLORREF color)
{
    if (m_current)
        m_current->SetBackColor(color);
}

void CV2grafLib::SetForeColor(COLORREF color)
{
    if (m_current)
        m_current->SetForeColor(color);
}

void CV2grafLib::SetCaption(const QString& caption)
{
    if (m_current)
        m_current->SetCaption(caption);
}

QString CV2grafLib::GetCaption() const { return m_current ? m_current->GetCaption() : QString(); }

void CV2grafLib::SetFont1(LOGFONTA font)
{
    if (m_current)
        m_current->SetFont1(font);
}

void CV2grafLib::SetFont2(LOGFONTA font)
{
    if (m_current)
        m_current->SetFont2(font);
}

// Without a symbol this is a default-constructed record, whereas Obiekt's constructor starts both
// fonts as Arial of height -11.
LOGFONTA CV2grafLib::GetFont1() const { return m_current ? m_current->GetFont1() : LOGFONTA(); }
LOGFONTA CV2grafLib::GetFont2() const { return m_current ? m_current->GetFont2() : LOGFONTA(); }

void CV2grafLib::SetFont1Color(COLORREF color)
{
    if (m_current)
        m_current->SetFont1Color(color);
}

void CV2grafLib::SetFont2Color(COLORREF color)
{
    if (m_current)
        m_current->SetFont2Color(color);
}

// The name getters start from "" and let the symbol assign, so an entry it does not name is "".
QString CV2grafLib::GetColorFgName() const
{
    QString name;
    if (m_current)
        m_current->GetColorFgName(name);
    return name;
}

QString CV2grafLib::GetColorBgName() const
{
    QString name;
    if (m_current)
        m_current->GetColorBgName(name);
    return name;
}

QString CV2grafLib::GetFont1Name() const
{
    QString name;
    if (m_current)
        m_current->GetFont1Name(name);
    return name;
}

QString CV2grafLib::GetFont2Name() const
{
    QString name;
    if (m_current)
        m_current->GetFont2Name(name);
    return name;
}

int CV2grafLib::GetEOptionCnt() const { return m_current ? m_current->GetOptionCnt() : 0; }
int CV2grafLib::GetEColorCnt() const { return m_current ? m_current->GetColorCnt() : 0; }
int CV2grafLib::GetETextCnt() const { return m_current ? m_current->GetTextCnt() : 0; }
int CV2grafLib::GetETagCnt() const { return m_current ? m_current->GetTagCnt() : 0; }

// The index is passed on unbounded; Obiekt compares it with the option count when a name or value
// call uses it.
void CV2grafLib::SetEOptionIdx(int idx)
{
    if (m_current)
        m_current->SetOptionIdx(idx);
}

void CV2grafLib::SetEColorIdx(int idx)
{
    if (m_current)
        m_current->SetColorIdx(idx);
}

void CV2grafLib::SetETextIdx(int idx)
{
    if (m_current)
        m_current->SetTextIdx(idx);
}

void CV2grafLib::SetETagIdx(int idx)
{
    if (m_current)
        m_current->SetTagIdx(idx);
}

int CV2grafLib::GetETagIdx() const { return m_current ? m_current->GetTagIdx() : 0; }

// For an index outside the options Obiekt::GetOptionName assigns nothing, so the result stays "".
QString CV2grafLib::GetEOptionName() const
{
    QString name;
    if (m_current)
        m_current->GetOptionName(name);
    return name;
}

QString CV2grafLib::GetEColorName() const
{
    QString name;
    if (m_current)
        m_current->GetColorName(name);
    return name;
}

QString CV2grafLib::GetETextName() const
{
    QString name;
    if (m_current)
        m_current->GetTextName(name);
    return name;
}

QString CV2grafLib::GetETagName() const
{
    QString name;
    if (m_current)
        m_current->GetTagName(name);
    return name;
}

// Writes to the option selected last: after SetEOptionIdx(2), a value of 1 goes to the flag of the
// third option. With the index out of range nothing is written.
void CV2grafLib::SetEOptionValue(int value)
{
    if (m_current)
        m_current->SetOptionValue(value);
}

void CV2grafLib::SetEColorValue(COLORREF color)
{
    if (m_current)
        m_current->SetColorValue(color);
}

void CV2grafLib::SetETextValue(QString text)
{
    if (m_current)
        m_current->SetTextValue(text);
}

void CV2grafLib::SetETagValue(int value)
{
    if (m_current)
        m_current->SetTagValue(value);
}

// A 0 does not prove a tag value was set, as it is also the answer without a symbol and that of
// the base Obiekt.
int CV2grafLib::GetETagValue() const { return m_current ? m_current->GetTagValue() : 0; }

// The finite test has to come before the clamp, because NaN fails every comparison and would pass
// through it. So NaN, infinity, 0 and -2 become 1, while 100 becomes 64 and 0.001 becomes 1/64.
void CV2grafLib::SetPrintCoefficient(double c)
{
    if (!std::isfinite(c) || c <= 0.0)
        c = 1.0;
    if (m_current)
        m_current->SetPrintCoefficient(std::clamp(c, MinPrintCoefficient, MaxPrintCoefficient));
}

// Obiekt::PrintRect adds the offsets after scaling, so they are not multiplied: an edge at 100
// with coefficient 2 and offset 30 prints at 230.
void CV2grafLib::SetPrintOff(int x, int y)
{
    if (m_current)
        m_current->SetPrintOff(Bounded(x), Bounded(y));
}

// Checks the context as well, so a symbol's Draw is not called with a null one.
void CV2grafLib::Draw(Dc* dc, int mode)
{
    if (m_current && dc)
        m_current->Draw(dc, mode);
}
