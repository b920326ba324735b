/*
 * Keeps the working copies behind a library symbol's property sheet. The constructor copies the
 * general and position data at once, while the Open methods copy the list entries on first use.
 * The edit methods change only these copies, and Apply writes them to the symbol and then updates
 * its facade. Copies and captions of a list share one index, so they must grow together.
 */
#include "screens/ui/ObjPropertyForm.h"
#include "core/AddressSpace.h"
#include "core/ProjectValues.h"
#include "screens/Tav_LibObj.h"

ObjPropertyForm::ObjPropertyForm(Tav_LibObj* symbol, ProjectValues* document)
    : symbol_(symbol), document_(document)
{
    // Without a symbol the fields keep their defaults, such as -1 for the four position points.
    if (!symbol_)
        return;
    general_.foreName = symbol_->GetColorFgName();
    general_.backName = symbol_->GetColorBgName();
    general_.font1Name = symbol_->GetFont1Name();
    general_.font2Name = symbol_->GetFont2Name();
    general_.font1 = symbol_->GetFont1();
    general_.font2 = symbol_->GetFont2();
    general_.font1Colour = symbol_->GetFont1Color();
    general_.font2Colour = symbol_->GetFont2Color();
    general_.fore = symbol_->GetForeColor();
    general_.back = symbol_->GetBackColor();
    general_.blink = symbol_->GetBlink();
    general_.caption = symbol_->GetCaption();
    position_.x = symbol_->GetXPoint();
    position_.y = symbol_->GetYPoint();
    position_.width = symbol_->GetWidthPoint();
    position_.height = symbol_->GetHeightPoint();
    position_.xCoef = symbol_->GetXCoefficient();
    position_.yCoef = symbol_->GetYCoefficient();
}

std::vector<ObjPropertyForm::Page> ObjPropertyForm::Pages() const
{
    std::vector<Page> pages{PageGeneral};
    // Without a symbol only the general and position pages remain.
    if (symbol_) {
        if (symbol_->GetTagCnt() != 0)
            pages.push_back(PageValues);
        if (symbol_->GetColorCnt() != 0)
            pages.push_back(PageColours);
        if (symbol_->GetTextCnt() != 0)
            pages.push_back(PageTexts);
        if (symbol_->GetOptionCnt() != 0)
            pages.push_back(PageOptions);
    }
    pages.push_back(PagePosition);
    return pages;
}

bool ObjPropertyForm::OpenArgs(Page page)
{
    ArgPage& args = Args(page);
    // A page opened before is left as it is; copying again would throw away the edits made since.
    if (args.open)
        return true;
    const bool texts = page == PageTexts;
    // Every page other than PageTexts counts as the values page here, just as in Args.
    const int count = !symbol_ ? 0 : texts ? symbol_->GetTextCnt() : symbol_->GetTagCnt();
    if (count == 0)
        return false;
    // Set only after the count test, so a page without entries stays closed and Apply passes over
    // it.
    args.open = true;
    args.selected = -1;
    args.copy.clear();
    args.captions.clear();
    for (int i = 0; i < count; ++i) {
        QString caption;
        if (texts) {
            args.copy.push_back(symbol_->GetText(i));
            symbol_->GetTextName(i, caption);
        } else {
            args.copy.push_back(symbol_->GetTag(i));
            symbol_->GetTagName(i, caption);
        }
        args.captions.push_back(caption);
    }
    return true;
}

bool ObjPropertyForm::OpenColours()
{
    // As with the arguments, a second opening must keep the colours already changed.
    if (colours_.open)
        return true;
    if (!symbol_ || symbol_->GetColorCnt() == 0)
        return false;
    colours_.open = true;
    colours_.selected = -1;
    for (int i = 0; i < symbol_->GetColorCnt(); ++i) {
        QString caption;
        symbol_->GetColorName(i, caption);
        colours_.captions.push_back(caption);
        colours_.copy.push_back(symbol_->GetColor(i));
    }
    return true;
}

bool ObjPropertyForm::OpenOptions()
{
    if (options_.open)
        return true;
    if (!symbol_)
        return false;
    options_.open = true;
    for (int i = 0; i < symbol_->GetOptionCnt(); ++i) {
        QString caption;
        symbol_->GetOptionName(i, caption);
        options_.captions.push_back(caption);
        options_.copy.push_back(symbol_->GetOption(i));
        // The check shows only whether the value is at least 1: an option holding 5 is checked,
        // yet its copy stays 5 until TakeOptionChecks turns it into 1.
        options_.checked.push_back(symbol_->GetOption(i) >= 1);
    }
    return true;
}

QString ObjPropertyForm::ArgDescription(Page page, int i) const
{
    const ArgPage& args = Args(page);
    QString text;
    // An index outside the list, such as the -1 of no selection, gives an empty text.
    if (i >= 0 && size_t(i) < args.copy.size())
        args.copy[size_t(i)].Describe(text, document_);
    return text;
}

QString ObjPropertyForm::ArgLine(Page page, int i) const
{
    const ArgPage& args = Args(page);
    if (i < 0 || size_t(i) >= args.captions.size())
        return QString();
    return args.captions[size_t(i)] + QStringLiteral(" = ") + ArgDescription(page, i);
}

int ObjPropertyForm::EditArg(Page page, int i, QWidget* parent)
{
    ArgPage& args = Args(page);
    if (i < 0 || size_t(i) >= args.copy.size())
        return 0;
    // The dialog works directly on the stored copy, so its changes reach the symbol only through
    // Apply. The bounds test on copy also covers captions, as both are filled in step.
    return args.copy[size_t(i)].Edit(args.captions[size_t(i)], false, parent);
}

COLORREF ObjPropertyForm::SelectedColour() const
{
    const int i = colours_.selected;
    return i >= 0 && size_t(i) < colours_.copy.size() ? colours_.copy[size_t(i)] : kNoColour;
}

void ObjPropertyForm::SetSelectedColour(COLORREF colour)
{
    const int i = colours_.selected;
    // With nothing selected the index is -1 and the chosen colour is dropped.
    if (i >= 0 && size_t(i) < colours_.copy.size())
        colours_.copy[size_t(i)] = colour;
}

void ObjPropertyForm::TakeOptionChecks(const std::vector<bool>& checked)
{
    const size_t count = options_.copy.size();
    // Stops at the shorter list: with three options and two check states, the third option keeps
    // its value and its check.
    for (size_t d = 0; d < count && d < checked.size(); ++d) {
        options_.checked[d] = checked[d];
        options_.copy[d] = checked[d] ? 1 : 0;
    }
}

QString ObjPropertyForm::PointLabel(Adres address) const
{
    // A negative address means no point; it, a null project and an empty name all end in the dots.
    if (address >= 0 && document_) {
        const QString name = document_->Values().GetAddrName(address);
        if (!name.isEmpty())
            return name;
    }
    return QStringLiteral("...");
}

// Writes the copies to the symbol in one go. General, position and font data are written every
// time, list entries only from opened pages.
void ObjPropertyForm::Apply()
{
    if (!symbol_)
        return;
    Tav_LibObj& s = *symbol_;
    s.SetForeColor(general_.fore);
    s.SetBackColor(general_.back);
    // Only the low byte is kept: 0x102 becomes 2.
    s.SetBlink(general_.blink & 0xFF);
    s.SetCaption(general_.caption);
    // The symbol's count is read afresh and the copy's size checked too, so neither side is
    // indexed past its end if they differ.
    if (texts_.open)
        for (int i = 0; i < s.GetTextCnt() && size_t(i) < texts_.copy.size(); ++i)
            s.SetText(i, texts_.copy[size_t(i)]);
    if (options_.open)
        for (int i = 0; i < s.GetOptionCnt() && size_t(i) < options_.copy.size(); ++i)
            s.SetOption(i, options_.copy[size_t(i)]);
    if (colours_.open)
        for (int i = 0; i < s.GetColorCnt() && size_t(i) < colours_.copy.size(); ++i)
            s.SetColor(i, colours_.copy[size_t(i)]);
    if (values_.open)
        for (int i = 0; i < s.GetTagCnt() && size_t(i) < values_.copy.size(); ++i)
            s.SetTag(i, values_.copy[size_t(i)]);
    s.SetPoints(position_.x, position_.y, position_.width, position_.height);
    s.SetCoefficients(position_.xCoef, position_.yCoef);
    s.SetFont1(general_.font1);
    s.SetFont2(general_.font2);
    s.SetFont1Color(general_.font1Colour);
    s.SetFont2Color(general_.font2Colour);
    // Must follow all the setters above, so that the facade is updated from the new fonts and
    // parameters and not the old ones.
    if (s.Facade()) {
        s.PushFonts();
        s.PushParams(document_);
    }
}
