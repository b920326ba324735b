/*
 * Puts one pen's settings into widgets and passes what the user does to form_, which holds the
 * working copy and makes the decisions. Open fills the widgets from the copy, the pickers change
 * the copy and ShowRanges shows the result. Check boxes, colour and typed ranges stay in the
 * widgets until a handler or Take reads them, so Take has to succeed before Apply for the last
 * edits to reach the pen.
 */
#include "history/ui/XTrendWykres.h"
#include "core/BazaDocument.h"
#include "core/PointsDatabase.h"
#include "core/ui/XBaza.h"
#include "history/Tav_Trend.h"
#include "history/ui/XArchLst.h"
#include "platform/DialogCheck.h"
#include "platform/PlainButton.h"
#include "platform/UiServices.h"
#include "screens/ElementHost.h"
#include "screens/ui/KolorButton.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
// Asked once, while the page is built: the form keeps this pointer, whereas ChooseRange fetches
// the project anew on each click.
AddressSpace* HostValues()
{
    BazaDocument* project = ElementHost::Current().Project();
    return project ? &project->Values() : nullptr;
}
}   // namespace

XTrendWykres::XTrendWykres(Tav_Trend& trend, int penIndex, QWidget* parent)
    : XTrendPage(parent),
      trend_(trend),
      form_(&trend, penIndex, HostValues(), ElementHost::Current().IsRunTime() != 0)
{
    pointButton_ = PlainButton(QStringLiteral("Argument"), this);
    pointName_ = new QLineEdit(this);
    pointName_->setReadOnly(true);
    pointName_->setFocusPolicy(Qt::NoFocus);
    bound_ = new QCheckBox(QStringLiteral("zmienne zakresy"), this);
    topButton_ = PlainButton(QStringLiteral("zakres górny"), this);
    top_ = new QLineEdit(this);
    bottomButton_ = PlainButton(QStringLiteral("zakres dolny"), this);
    bottom_ = new QLineEdit(this);
    drawRanges_ = new QCheckBox(QStringLiteral("rysowanie zakresów"), this);
    smoothing_ = new QCheckBox(QStringLiteral("Wygładzanie"), this);
    filling_ = new QCheckBox(QStringLiteral("Uzupełnianie"), this);
    colour_ = new KolorButton(this);
    colour_->setAutoDefault(false);
    colour_->setMinimumSize(60, 24);
    bold_ = new QCheckBox(QStringLiteral("pogrubiony wykres"), this);

    auto* pointRow = new QHBoxLayout;
    pointRow->addWidget(pointButton_);
    pointRow->addWidget(pointName_, 1);

    auto* rangeBox = new QGroupBox(this);
    auto* ranges = new QGridLayout(rangeBox);
    ranges->addWidget(bound_, 0, 0, 1, 2);
    ranges->addWidget(topButton_, 1, 0);
    ranges->addWidget(top_, 1, 1);
    ranges->addWidget(bottomButton_, 2, 0);
    ranges->addWidget(bottom_, 2, 1);
    ranges->addWidget(drawRanges_, 3, 0, 1, 2);
    ranges->setColumnStretch(1, 1);

    auto* styleBox = new QGroupBox(this);
    auto* style = new QGridLayout(styleBox);
    auto* colourLabel = new QLabel(QStringLiteral("kolor:"), styleBox);
    colourLabel->setBuddy(colour_);
    style->addWidget(smoothing_, 0, 0, 1, 2);
    style->addWidget(filling_, 1, 0, 1, 2);
    style->addWidget(colourLabel, 2, 0);
    style->addWidget(colour_, 2, 1, Qt::AlignLeft);
    style->addWidget(bold_, 3, 0, 1, 2);
    style->setColumnStretch(1, 1);

    auto* boxes = new QHBoxLayout;
    boxes->addWidget(rangeBox, 3);
    boxes->addWidget(styleBox, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(pointRow);
    layout->addLayout(boxes);
    layout->addStretch(1);

    // The tab order follows the layout but leaves out pointName_, which takes no focus and changes
    // only through the point list.
    QWidget* order[] = {pointButton_, bound_, topButton_, top_, bottomButton_, bottom_, drawRanges_,
                        smoothing_, filling_, colour_, bold_};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(pointButton_, &QPushButton::clicked, this, &XTrendWykres::ChoosePoint);
    // clicked comes from the user alone, while toggled would also fire on setChecked. With
    // toggled, Open ticking the box for a bound pen would run SetRangesBound and replace the ends
    // just read from the pen.
    connect(bound_, &QCheckBox::clicked, this, &XTrendWykres::BoundClicked);
    connect(topButton_, &QPushButton::clicked, this, [this] { ChooseRange(true); });
    connect(bottomButton_, &QPushButton::clicked, this, [this] { ChooseRange(false); });
    connect(colour_, &QPushButton::clicked, this, [this] { ChooseColour(colour_); });
}

bool XTrendWykres::Open()
{
    // Without a pen the widgets stay unfilled, and the form's closed state makes Take pass and
    // Apply do nothing.
    if (!form_.Open())
        return false;
    const TrendWykresSettings& s = form_.Settings();
    bound_->setChecked(s.rangesBound);
    drawRanges_->setChecked(s.drawRanges);
    smoothing_->setChecked(s.smoothing);
    filling_->setChecked(s.filling);
    bold_->setChecked(s.bold);
    colour_->SetColor(s.color);
    pointName_->setText(form_.PointName());
    // These two depend only on run time, which is fixed for the life of the page, so they are set
    // once here. The range controls also depend on the binding and are set in ShowRanges.
    pointButton_->setEnabled(form_.PointEnabled());
    bound_->setEnabled(form_.BindingEnabled());
    ShowRanges();
    return true;
}

// Overwrites both edits from the copy, so text typed and not yet taken into the form is lost here.
// Buttons and edits are enabled by opposite states of the binding; with a bound range in run time
// neither takes input.
void XTrendWykres::ShowRanges()
{
    top_->setText(form_.TopText());
    bottom_->setText(form_.BottomText());
    topButton_->setEnabled(form_.RangeButtonsEnabled());
    bottomButton_->setEnabled(form_.RangeButtonsEnabled());
    top_->setEnabled(form_.RangeEditsEnabled());
    bottom_->setEnabled(form_.RangeEditsEnabled());
}

// The binding is left out on purpose: it has to go through SetRangesBound, because the meaning of
// both ends changes with it.
void XTrendWykres::ReadChecks()
{
    TrendWykresSettings& s = form_.Settings();
    s.drawRanges = drawRanges_->isChecked();
    s.smoothing = smoothing_->isChecked();
    s.filling = filling_->isChecked();
    s.bold = bold_->isChecked();
    s.color = colour_->GetColor();
}

void XTrendWykres::ChoosePoint()
{
    XArchLst list(trend_.TrendArchives(), this);
    if (UiServices::Get().RunModal(list) != QDialog::Accepted)
        return;
    // The ranges typed so far are taken in the old point's decimals and shown again in the new
    // point's, so that OK reads them as they are shown.
    form_.KeepTypedRanges(top_->text(), bottom_->text());
    // From here on Decimals follows the new point. An end stored as 1250 reads 125.0 with one
    // decimal and 12.50 with two; the stored number itself does not change.
    form_.ChoosePoint(list.GetChoice());
    pointName_->setText(form_.PointName());
    ShowRanges();
}

void XTrendWykres::ChooseRange(bool top)
{
    BazaDocument* project = ElementHost::Current().Project();
    if (!project)
        return;
    const TrendWykresSettings& s = form_.Settings();
    XBaza picker(this);
    picker.SetDocument(project);
    picker.SetSelectMode();
    // The range buttons work only with a bound range, so the end is a point address here, and -1
    // leaves the picker without a preset point.
    const Adres current = top ? s.top : s.bottom;
    if (current >= 0)
        picker.SetPointRef(current);
    if (UiServices::Get().RunModal(picker) != QDialog::Accepted)
        return;
    const Adres chosen = picker.GetPointRef();
    // The database gets the address as picked, while the form may turn the same address into -1
    // when it is not in use.
    project->Database().SetLastPickedAddr(chosen);
    form_.ChooseRange(top, chosen);
    ShowRanges();
}

void XTrendWykres::BoundClicked()
{
    ReadChecks();
    // Typed numbers are not kept: both ends are replaced, so ticking the box and clearing it again
    // does not bring them back.
    form_.SetRangesBound(bound_->isChecked());
    ShowRanges();
}

bool XTrendWykres::Take()
{
    if (!form_.IsOpen())
        return true;
    XTrendWykresForm::Field failed = XTrendWykresForm::FieldNone;
    // The ranges go first because only they can be refused; a refusal then leaves the whole
    // working copy as it was, check boxes included.
    const QString refused = form_.TakeRanges(top_->text(), bottom_->text(), failed);
    if (!refused.isEmpty()) {
        DialogCheck::Refuse(failed == XTrendWykresForm::FieldTop ? top_ : bottom_, refused);
        return false;
    }
    ReadChecks();
    return true;
}

void XTrendWykres::Apply() { form_.Apply(); }
