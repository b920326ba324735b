/*
 * Moves an object's properties between ObjPropertyForm and the controls of the property pages.
 * EnsureOpen runs a page's Open once to fill the widgets, and Take copies back the check boxes and
 * typed fields. Colours, arguments and points do not wait for Take: their button handlers pass
 * each change to the form at once. List rows carry their form index as item data, and the
 * selection handlers of the argument and colour lists store that index in the form.
 */
#include "screens/ui/XObjPages.h"
#include "platform/PlainButton.h"
#include "platform/Dc.h"
#include "platform/DialogCheck.h"
#include "platform/UiServices.h"
#include "screens/Tav_LibObj.h"
#include "screens/ui/KolorButton.h"
#include "screens/ui/XCzcionka.h"
#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <limits>

namespace {

// Item data with the entry's index in the form's vectors; handlers find the entry by this, not by
// its row.
constexpr int kIndexRole = Qt::UserRole;

// The platform's colour dialog on the colour; true and the new one on OK.
bool PickColour(COLORREF& colour, QWidget* parent)
{
    QColorDialog dialog(Dc::ToQColor(colour), parent);
    dialog.setWindowTitle(QStringLiteral("Kolor"));
    if (UiServices::Get().RunModal(dialog) != QDialog::Accepted)
        return false;
    // Reached only on OK, so after Cancel the caller's colour is unchanged. That matters because a
    // caller may pass a reference straight into the form.
    colour = Dc::FromQColor(dialog.currentColor());
    return true;
}

}   // namespace

bool XObjPage::EnsureOpen()
{
    // The flag is set whatever Open answers, so a page that failed to open is not tried again: it
    // stays disabled and later calls return the stored false.
    if (!tried_) {
        tried_ = true;
        open_ = Open();
        setEnabled(open_);
    }
    return open_;
}

// ---------------------------------------------------------------- Ogólne

XObjOgolne::XObjOgolne(ObjPropertyForm& form, QWidget* parent) : XObjPage(form, parent)
{
    foreLabel_ = new QLabel(QStringLiteral("Kolor główny:"), this);
    backLabel_ = new QLabel(QStringLiteral("Kolor Tła:"), this);
    font1Label_ = new QLabel(QStringLiteral("Czcionka nr 1:"), this);
    font2Label_ = new QLabel(QStringLiteral("Czcionka nr 2:"), this);
    fore_ = new KolorButton(this);
    fore_->SetText(QStringLiteral("Kolor"));
    // Buttons inside a dialog are auto-default, and Enter would press the focused one. With this
    // off, Enter goes on to the sheet's default OK instead of opening the colour dialog.
    fore_->setAutoDefault(false);
    back_ = new KolorButton(this);
    back_->SetText(QStringLiteral("Tło"));
    back_->setAutoDefault(false);
    for (KolorButton* button : {fore_, back_})
        button->setMinimumSize(80, 26);
    font1_ = PlainButton(QStringLiteral("Zmień"), this);
    font2_ = PlainButton(QStringLiteral("Zmień"), this);
    blink_ = new QCheckBox(QStringLiteral("Miganie"), this);
    caption_ = new QLineEdit(this);

    auto* grid = new QGridLayout;
    grid->addWidget(foreLabel_, 0, 0);
    grid->addWidget(fore_, 0, 1);
    grid->addWidget(backLabel_, 1, 0);
    grid->addWidget(back_, 1, 1);
    grid->addWidget(font1Label_, 2, 0);
    grid->addWidget(font1_, 2, 1);
    grid->addWidget(font2Label_, 3, 0);
    grid->addWidget(font2_, 3, 1);
    grid->addWidget(blink_, 4, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    auto* captionRow = new QHBoxLayout;
    captionRow->addWidget(new QLabel(QStringLiteral("Nazwa:"), this));
    captionRow->addWidget(caption_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(captionRow);
    layout->addStretch(1);
    setTabOrder(fore_, back_);
    setTabOrder(back_, font1_);
    setTabOrder(font1_, font2_);
    setTabOrder(font2_, blink_);
    setTabOrder(blink_, caption_);

    connect(fore_, &QPushButton::clicked, this, [this] { ChooseColour(true); });
    connect(back_, &QPushButton::clicked, this, [this] { ChooseColour(false); });
    connect(font1_, &QPushButton::clicked, this, [this] { ChooseFont(true); });
    connect(font2_, &QPushButton::clicked, this, [this] { ChooseFont(false); });
}

// The general data needs no opening call on the form, unlike the other pages, so this cannot fail.
// The label texts set in the constructor are replaced by the names the form holds.
bool XObjOgolne::Open()
{
    const ObjPropertyForm::General& g = form_.GetGeneral();
    fore_->SetColor(g.fore);
    back_->SetColor(g.back);
    foreLabel_->setText(g.foreName);
    backLabel_->setText(g.backName);
    font1Label_->setText(g.font1Name);
    font2Label_->setText(g.font2Name);
    blink_->setChecked(g.blink != 0);
    caption_->setText(g.caption);
    return true;
}

bool XObjOgolne::Take()
{
    ObjPropertyForm::General& g = form_.GetGeneral();
    // The form keeps blink as a number and Open shows anything but 0 as checked. It comes back as
    // 0 or 1, so a stored 2 is shown checked and becomes 1 here.
    g.blink = blink_->isChecked() ? 1 : 0;
    g.caption = caption_->text();
    return true;
}

void XObjOgolne::ChooseColour(bool foreground)
{
    ObjPropertyForm::General& g = form_.GetGeneral();
    // A reference into the form, so PickColour itself stores the choice there and the button only
    // has to mirror it.
    COLORREF& colour = foreground ? g.fore : g.back;
    if (!PickColour(colour, this))
        return;
    KolorButton* button = foreground ? fore_ : back_;
    button->SetColor(colour);
    button->update();
}

void XObjOgolne::ChooseFont(bool first)
{
    ObjPropertyForm::General& g = form_.GetGeneral();
    // One flag picks both the font and its colour, so the two stay a pair. No control is refreshed
    // afterwards, since the page has only a button for each font.
    XCzcionka::Choose(first ? g.font1 : g.font2, first ? g.font1Colour : g.font2Colour, this);
}

// ---------------------------------------------------------------- Wartości, Teksty

XObjArgs::XObjArgs(ObjPropertyForm& form, ObjPropertyForm::Page page, QWidget* parent)
    : XObjPage(form, parent), page_(page)
{
    const bool texts = page == ObjPropertyForm::PageTexts;
    list_ = new QListWidget(this);
    caption_ = new QLabel(texts ? QStringLiteral("Wybrany typ tekstu") : QStringLiteral("Wartość:"), this);
    description_ = new QLineEdit(this);
    // For display only: its text comes from the form, and the button beside it is the way to
    // change the entry.
    description_->setEnabled(false);
    change_ = PlainButton(QStringLiteral("Zmiana"), this);

    auto* row = new QHBoxLayout;
    row->addWidget(caption_);
    row->addWidget(new QLabel(QStringLiteral("="), this));
    row->addWidget(description_, 1);
    row->addWidget(change_);
    auto* group = new QGroupBox(texts ? QStringLiteral("Pole wybranego tekstu:") : QStringLiteral("Przywiązane wartości:"),
                                this);
    group->setLayout(row);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(texts ? QStringLiteral("Typy Tekstów:") : QStringLiteral("Typy Punktów:"), this));
    layout->addWidget(list_, 1);
    layout->addWidget(group);
    setTabOrder(list_, change_);

    connect(list_, &QListWidget::currentRowChanged, this, &XObjArgs::SelectionChanged);
    connect(change_, &QPushButton::clicked, this, &XObjArgs::Change);
}

bool XObjArgs::Open()
{
    // On false the page stays closed, so EnsureOpen disables it and the sheet's OK does not ask it
    // for anything.
    if (!form_.OpenArgs(page_))
        return false;
    const ObjPropertyForm::ArgPage& args = form_.Args(page_);
    list_->clear();
    for (int i = 0; i < int(args.copy.size()); ++i) {
        auto* item = new QListWidgetItem(form_.ArgLine(page_, i), list_);
        item->setData(kIndexRole, i);
    }
    // The page starts with no entry chosen. The current row is already -1 in a newly filled list,
    // so this emits no signal and SelectionChanged does not run; the fields are therefore cleared
    // by hand below.
    list_->setCurrentRow(-1);
    list_->clearSelection();
    caption_->clear();
    description_->clear();
    description_->setEnabled(false);
    return true;
}

// Runs on the list's signal and also directly from Change. The form gets the index first, with -1
// for no selection, and both texts are then looked up by it.
void XObjArgs::SelectionChanged()
{
    QListWidgetItem* item = list_->currentItem();
    ObjPropertyForm::ArgPage& args = form_.Args(page_);
    args.selected = item ? item->data(kIndexRole).toInt() : -1;
    // Has to return before the lookup below: the index is cast to size_t there, and -1 would
    // become a huge subscript.
    if (args.selected < 0) {
        caption_->clear();
        description_->clear();
        return;
    }
    caption_->setText(args.captions[size_t(args.selected)]);
    description_->setText(form_.ArgDescription(page_, args.selected));
}

void XObjArgs::Change()
{
    QListWidgetItem* item = list_->currentItem();
    if (!item)
        return;
    // The same index serves the edit and the new line text, so both concern one entry even if the
    // selection moves while the dialog is open.
    const int i = item->data(kIndexRole).toInt();
    form_.EditArg(page_, i, this);
    // Whatever the dialog gave, the line shows the entry as it is now, in its place.
    item->setText(form_.ArgLine(page_, i));
    list_->setCurrentItem(item);
    // The item is normally still the current one, and then setCurrentItem emits no signal. Without
    // this direct call the description would keep the text from before the edit.
    SelectionChanged();
}

// ---------------------------------------------------------------- Kolory

XObjKolory::XObjKolory(ObjPropertyForm& form, QWidget* parent) : XObjPage(form, parent)
{
    list_ = new QListWidget(this);
    caption_ = new QLabel(QStringLiteral("Wskazany kolor do zmiany"), this);
    // A colour button's caption holds 8 characters: the button's text is its name and tip.
    colour_ = new KolorButton(this);
    colour_->setToolTip(QStringLiteral("Zmień kolor"));
    colour_->setAccessibleName(QStringLiteral("Zmień kolor"));
    colour_->setAutoDefault(false);
    colour_->setMinimumSize(90, 26);

    auto* row = new QHBoxLayout;
    row->addWidget(caption_, 1);
    row->addWidget(colour_);
    auto* group = new QGroupBox(QStringLiteral("Zmień wskazany kolor:"), this);
    group->setLayout(row);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Typy Kolorów:"), this));
    layout->addWidget(list_, 1);
    layout->addWidget(group);
    setTabOrder(list_, colour_);

    connect(list_, &QListWidget::currentRowChanged, this, &XObjKolory::SelectionChanged);
    connect(colour_, &QPushButton::clicked, this, &XObjKolory::ChangeColour);
}

bool XObjKolory::Open()
{
    if (!form_.OpenColours())
        return false;
    const ObjPropertyForm::ColourPage& colours = form_.Colours();
    list_->clear();
    for (int i = 0; i < int(colours.captions.size()); ++i) {
        auto* item = new QListWidgetItem(colours.captions[size_t(i)], list_);
        item->setData(kIndexRole, i);
    }
    // No row is current at the start, so the caption is emptied of its constructor text and the
    // button gets kNoColour rather than some entry's colour.
    list_->setCurrentRow(-1);
    caption_->clear();
    colour_->SetColor(ObjPropertyForm::kNoColour);
    return true;
}

void XObjKolory::SelectionChanged()
{
    QListWidgetItem* item = list_->currentItem();
    // Stored before SelectedColour is called: that call takes no index, so the form must already
    // know which entry is meant.
    form_.Colours().selected = item ? item->data(kIndexRole).toInt() : -1;
    caption_->setText(item ? item->text() : QString());
    colour_->SetColor(form_.SelectedColour());
    colour_->update();
}

void XObjKolory::ChangeColour()
{
    // The button can be clicked with no row selected, and then there is no entry to change.
    if (form_.Colours().selected < 0)
        return;
    // The pick is made on a local copy and handed over with SetSelectedColour, whereas the general
    // page lets PickColour write into the form directly.
    COLORREF colour = form_.SelectedColour();
    if (!PickColour(colour, this))
        return;
    form_.SetSelectedColour(colour);
    colour_->SetColor(colour);
    colour_->update();
}

// ---------------------------------------------------------------- Opcje

XObjOpcje::XObjOpcje(ObjPropertyForm& form, QWidget* parent) : XObjPage(form, parent)
{
    list_ = new QListWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Dostępne opcje:"), this));
    layout->addWidget(list_, 1);
}

bool XObjOpcje::Open()
{
    if (!form_.OpenOptions())
        return false;
    const ObjPropertyForm::OptionPage& options = form_.Options();
    list_->clear();
    // The captions set the number of rows, and checked is read with the same index, so it must be
    // at least as long as captions.
    for (int i = 0; i < int(options.captions.size()); ++i) {
        auto* item = new QListWidgetItem(options.captions[size_t(i)], list_);
        item->setData(kIndexRole, i);
        // The flag lets the operator toggle the box; the box itself appears because the item is
        // given a check state.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(options.checked[size_t(i)] ? Qt::Checked : Qt::Unchecked);
    }
    return true;
}

bool XObjOpcje::Take()
{
    // The bound is the size of copy, for the rows as well as for the stored indexes. With 5
    // entries and 7 rows, rows 0 to 4 are read and the last two are ignored.
    const size_t count = form_.Options().copy.size();
    // Starting from the form's present checks means an entry that no row stands for keeps its
    // state when the whole vector is handed back.
    std::vector<bool> checked = form_.Options().checked;
    for (int row = 0; row < list_->count() && size_t(row) < count; ++row) {
        const QListWidgetItem* item = list_->item(row);
        const int d = item->data(kIndexRole).toInt();
        if (d >= 0 && size_t(d) < count)
            checked[size_t(d)] = item->checkState() == Qt::Checked;
    }
    form_.TakeOptionChecks(checked);
    return true;
}

// ---------------------------------------------------------------- Położenie

XObjPozycja::XObjPozycja(ObjPropertyForm& form, QWidget* parent) : XObjPage(form, parent)
{
    // The dots are placeholders until ShowPoints puts in the labels of the points.
    width_ = PlainButton(QStringLiteral("..."), this);
    height_ = PlainButton(QStringLiteral("..."), this);
    x_ = PlainButton(QStringLiteral("..."), this);
    y_ = PlainButton(QStringLiteral("..."), this);
    xCoef_ = new QLineEdit(this);
    yCoef_ = new QLineEdit(this);
    for (QPushButton* button : {width_, height_, x_, y_})
        button->setMinimumWidth(130);

    auto* size = new QGroupBox(QStringLiteral("Rozmiar:"), this);
    auto* sizeGrid = new QGridLayout(size);
    sizeGrid->addWidget(new QLabel(QStringLiteral("Szerokość: (0 - 100.0 %)"), size), 0, 0);
    sizeGrid->addWidget(width_, 0, 1);
    sizeGrid->addWidget(new QLabel(QStringLiteral("Wysokość (0 - 100.0 %)"), size), 1, 0);
    sizeGrid->addWidget(height_, 1, 1);

    auto* place = new QGroupBox(QStringLiteral("Położenie:"), this);
    auto* placeGrid = new QGridLayout(place);
    placeGrid->addWidget(new QLabel(QStringLiteral("X +"), place), 0, 0);
    placeGrid->addWidget(x_, 0, 1);
    placeGrid->addWidget(new QLabel(QStringLiteral("* (0 - 100.0 %)"), place), 0, 2);
    placeGrid->addWidget(xCoef_, 0, 3);
    placeGrid->addWidget(new QLabel(QStringLiteral("Y +"), place), 1, 0);
    placeGrid->addWidget(y_, 1, 1);
    placeGrid->addWidget(new QLabel(QStringLiteral("* (0 - 100.0 %)"), place), 1, 2);
    placeGrid->addWidget(yCoef_, 1, 3);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(size);
    layout->addWidget(place);
    layout->addStretch(1);
    setTabOrder(width_, height_);
    setTabOrder(height_, x_);
    setTabOrder(x_, xCoef_);
    setTabOrder(xCoef_, y_);
    setTabOrder(y_, yCoef_);

    // The handlers keep this reference from construction on, before OpenPosition has run. The form
    // must therefore fill this same Position object and not switch to another, or the buttons
    // would edit the wrong one.
    ObjPropertyForm::Position& p = form_.GetPosition();
    connect(width_, &QPushButton::clicked, this, [this, &p] { Pick(p.width); });
    connect(height_, &QPushButton::clicked, this, [this, &p] { Pick(p.height); });
    connect(x_, &QPushButton::clicked, this, [this, &p] { Pick(p.x); });
    connect(y_, &QPushButton::clicked, this, [this, &p] { Pick(p.y); });
}

bool XObjPozycja::Open()
{
    if (!form_.OpenPosition())
        return false;
    ShowPoints();
    return true;
}

// Overwrites both coefficient edits with the form's numbers, so a caller that wants to keep typed
// text must store it in the form first.
void XObjPozycja::ShowPoints()
{
    const ObjPropertyForm::Position& p = form_.GetPosition();
    width_->setText(form_.PointLabel(p.width));
    height_->setText(form_.PointLabel(p.height));
    x_->setText(form_.PointLabel(p.x));
    y_->setText(form_.PointLabel(p.y));
    xCoef_->setText(QString::number(p.xCoef));
    yCoef_->setText(QString::number(p.yCoef));
}

void XObjPozycja::Pick(Adres& point)
{
    // What was typed so far stays when the edits are shown again.
    ObjPropertyForm::Position& p = form_.GetPosition();
    bool ok = false;
    // Text that is not an int is passed over without a message, and ShowPoints then puts the
    // form's number back. With 50 in the form and "12a" typed, the edit returns to 50. A refusal
    // with a message comes only from Take.
    if (const int x = xCoef_->text().trimmed().toInt(&ok); ok)
        p.xCoef = x;
    if (const int y = yCoef_->text().trimmed().toInt(&ok); ok)
        p.yCoef = y;
    // The reference leads to one of the form's four points, so this assignment already stores the
    // pick and Take has only the coefficients left to move.
    point = Tav_LibObj::PickPoint(point, this);
    ShowPoints();
}

bool XObjPozycja::Take()
{
    ObjPropertyForm::Position& p = form_.GetPosition();
    int64_t x = 0;
    int64_t y = 0;
    // The limits of int32_t are held in 64 bits, so a value just outside can still be told apart:
    // 2147483647 is hi itself, 2147483648 is one above it. Numbers inside the range survive the
    // casts below unchanged.
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    // Both fields are checked before either is stored, so a refused Y leaves the form's X
    // coefficient as it was. When X is refused, Y is not checked at all, and the operator deals
    // with one field at a time.
    if (!DialogCheck::IntInRange(xCoef_, lo, hi, x) || !DialogCheck::IntInRange(yCoef_, lo, hi, y))
        return false;
    p.xCoef = int32_t(x);
    p.yCoef = int32_t(y);
    return true;
}
