#pragma once
#include "V2grafExport.h"
#include "platform/DcTypes.h"
#include "platform/LogFont.h"
#include <QString>
#include <vector>

class Dc;

// Draw modes of every symbol's Draw.
enum TrybRys : int {
    RYS_ZMIANY = 0,   // only what changed since the last draw (needle meters); others draw fully
    RYS_PELNY = 1,    // complete drawing
    RYS_TLO = 2,      // the symbol's background in the back colour
    // 3 and above: nothing is drawn
};

// Base of every library symbol. A symbol keeps only what its owner pushed into it and reads
// nothing of the program; the owner pushes the rectangle, colours, fonts, texts, options and tag
// values before each drawing.
//
// The indexed lists (options, extra colours, texts, tag inputs) are addressed by selecting an
// index first (SetOptionIdx, ...) and then naming or setting the selected entry. The name getters
// assign to the string only for an index inside the list, so a caller that starts from an empty
// string gets "" for anything else. Options are all flags kept in the symbol's own fields: a
// symbol lists them once (SetOptionTable) and the base names, counts and sets them.
class V2GRAF_API Obiekt {
public:
    Obiekt();
    Obiekt(const Obiekt&) = delete;
    Obiekt& operator=(const Obiekt&) = delete;

    // The rectangle the symbol really occupies inside the one set (pipes limit their thickness).
    virtual CRect GetActObjRect();
    virtual void SetRect(CRect rect);
    // The value last stored for the selected tag input (0 where the symbol keeps none).
    virtual int GetTagValue();
    virtual void GetColorBgName(QString& name);
    virtual void GetColorFgName(QString& name);
    virtual void GetFont2Name(QString& name);
    virtual void GetFont1Name(QString& name);
    // By the option table: the value is stored as given (any non-zero value is on).
    virtual void SetOptionValue(int value);
    virtual void GetOptionName(QString& name);
    virtual int GetOptionCnt();
    virtual void SetColorValue(COLORREF color);
    virtual void GetColorName(QString& name);
    virtual int GetColorCnt();
    virtual void SetTextValue(const QString& text);
    virtual void GetTextName(QString& name);
    virtual int GetTextCnt();
    virtual void SetTagValue(int value);
    virtual void SetTagFormat(int format);
    // Empties the string; symbols with tag inputs name the selected one.
    virtual void GetTagName(QString& name);
    virtual int GetTagCnt();
    virtual ~Obiekt();
    // mode: TrybRys.
    virtual void Draw(Dc* dc, int mode);

    QString GetCaption() const { return m_caption; }
    void SetCaption(const QString& caption) { m_caption = caption; }
    LOGFONTA GetFont1() const { return m_font1; }
    LOGFONTA GetFont2() const { return m_font2; }
    void SetFont1(LOGFONTA font) { m_font1 = font; }
    void SetFont2(LOGFONTA font) { m_font2 = font; }
    void SetFont1Color(COLORREF color) { m_font1Color = color; }
    void SetFont2Color(COLORREF color) { m_font2Color = color; }
    void SetForeColor(COLORREF color) { m_foreColor = color; }
    void SetBackColor(COLORREF color) { m_backColor = color; }
    void SetOptionIdx(int idx) { m_optionIdx = idx; }
    void SetColorIdx(int idx) { m_colorIdx = idx; }
    void SetTextIdx(int idx) { m_textIdx = idx; }
    void SetTagIdx(int idx) { m_tagIdx = idx; }
    int GetTagIdx() const { return m_tagIdx; }
    CRect GetRect() const { return m_rect; }
    double GetPrintCoefficient() const { return m_printCoefficient; }
    // A coefficient of 0 or less (or not a number) is taken as 1: symbols divide by it.
    void SetPrintCoefficient(double c);
    void SetPrintOff(int x, int y) { m_printOffX = x; m_printOffY = y; }

    // Maps a rectangle onto the printed page: each edge times the coefficient, truncated toward
    // zero, plus the offset of its axis; an edge past the int range is held at its end.
    void PrintRect(CRect& r) const;
    // A pixel measure of the drawing (limit, outline or pen width) as printed: trunc(v * c).
    int PrintScaled(int v) const;

protected:
    // Names entry idx of a symbol's fixed table of names; an index outside the table leaves the
    // string as it is (see the name getters above).
    template <int N>
    static void NameFromTable(QString& name, int idx, const char* const (&names)[N])
    {
        if (idx >= 0 && idx < N)
            name = QString::fromUtf8(names[idx]);
    }

    // The symbol's options in the order the facade numbers them: the caption (UTF-8) of each and
    // the field it sets. Called once by the symbol's constructor; the fields are the symbol's own,
    // which is one reason a symbol is never copied.
    template <int N>
    void SetOptionTable(const char* const (&names)[N], int* const (&flags)[N])
    {
        m_options.clear();
        for (int i = 0; i < N; ++i)
            m_options.push_back({names[i], flags[i]});
    }

    int m_printOffY = 0;
    int m_printOffX = 0;
    CRect m_rect;
    LOGFONTA m_font2;
    LOGFONTA m_font1;
    QString m_caption;
    COLORREF m_foreColor = 0;
    COLORREF m_backColor = 0;
    double m_printCoefficient = 1.0;
    COLORREF m_font1Color = 0;
    COLORREF m_font2Color = 0;
    int m_optionIdx = 0;
    int m_colorIdx = 0;
    int m_textIdx = 0;
    int m_tagIdx = 0;

private:
    struct Option {
        const char* name;
        int* flag;
    };
    std::vector<Option> m_options;
};
