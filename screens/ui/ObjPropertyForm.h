#pragma once
#include "core/Adres.h"
#include "core/TagFunArg.h"
#include "platform/DcTypes.h"
#include "platform/LogFont.h"
#include <QString>
#include <cstdint>
#include <vector>

class ProjectValues;
class QWidget;
class Tav_LibObj;

// What the property sheet of a library symbol ("Własności Obiektu") does, without widgets: which
// pages it has, the copies each page edits, and what OK writes back. Every page works on copies;
// nothing reaches the symbol before Apply. The pages of the lists (values, colours, texts,
// options) copy the symbol's entries only when they are first opened, and Apply takes back only
// what an opened page holds.
class ObjPropertyForm {
public:
    enum Page { PageGeneral, PageValues, PageColours, PageTexts, PageOptions, PagePosition };
    // The colour button's colour while no extra colour is selected.
    static constexpr COLORREF kNoColour = 0xC0C0C0;

    // "Ogólne": filled from the symbol at once.
    struct General {
        QString foreName;
        QString backName;
        QString font1Name;
        QString font2Name;
        LogFont font2;
        LogFont font1;
        COLORREF font2Colour = 0;
        COLORREF font1Colour = 0;
        COLORREF back = 0;
        COLORREF fore = 0;
        int32_t blink = 0;
        QString caption;
    };
    // "Położenie": filled from the symbol at once.
    struct Position {
        Adres height = -1;
        Adres width = -1;
        Adres y = -1;
        Adres x = -1;
        int32_t yCoef = 0;
        int32_t xCoef = 0;
    };
    // "Wartości" and "Teksty": the inputs' copies and captions.
    struct ArgPage {
        bool open = false;
        int selected = -1;
        std::vector<TagFunArg> copy;
        std::vector<QString> captions;
    };
    // "Kolory".
    struct ColourPage {
        bool open = false;
        int selected = -1;
        std::vector<COLORREF> copy;
        std::vector<QString> captions;
    };
    // "Opcje": a line per option, checked when its value is 1 or more.
    struct OptionPage {
        bool open = false;
        std::vector<int32_t> copy;
        std::vector<QString> captions;
        std::vector<bool> checked;
    };

    // The symbol edited (null: every page closes itself) and the project whose points are named.
    ObjPropertyForm(Tav_LibObj* symbol, ProjectValues* document);

    // General always; values, colours, texts and options when the symbol has such entries;
    // position always; in that order.
    std::vector<Page> Pages() const;

    General& GetGeneral() { return general_; }
    Position& GetPosition() { return position_; }
    ArgPage& Args(Page page) { return page == PageTexts ? texts_ : values_; }
    const ArgPage& Args(Page page) const { return page == PageTexts ? texts_ : values_; }
    ColourPage& Colours() { return colours_; }
    OptionPage& Options() { return options_; }

    // Opening a page (once): false when it closes itself (no symbol, or no entries).
    bool OpenArgs(Page page);
    bool OpenColours();
    bool OpenOptions();
    bool OpenPosition() const { return symbol_ != nullptr; }

    // A list line: the input's caption, " = " and its description.
    QString ArgLine(Page page, int i) const;
    QString ArgDescription(Page page, int i) const;
    // "Zmiana": the argument dialog on the copy of input i with its caption, no kind forced.
    // 1 when the dialog ended with OK.
    int EditArg(Page page, int i, QWidget* parent);

    // The selected extra colour's value, or kNoColour with none selected.
    COLORREF SelectedColour() const;
    // A colour chosen for the selected entry; nothing with none selected.
    void SetSelectedColour(COLORREF colour);

    // The options page's OK: each line's check state becomes its option's value (1 or 0).
    void TakeOptionChecks(const std::vector<bool>& checked);

    // A point's button text: its name, or "..." without one.
    QString PointLabel(Adres address) const;

    // The sheet's OK: the symbol takes colours, blink (its low byte) and caption, the opened
    // pages' entries, the points and coefficients, the fonts and their colours; then its facade,
    // when it has one, takes the fonts and parameters again.
    void Apply();

private:
    Tav_LibObj* symbol_;
    ProjectValues* document_;
    General general_;
    Position position_;
    ArgPage values_;
    ArgPage texts_;
    ColourPage colours_;
    OptionPage options_;
};
