/*
 * Builds a tab for each page the form asks for and carries the sheet from its first page to OK.
 * The pages work on one ObjPropertyForm owned by the sheet, where the edits gather until accept
 * calls Apply. The vector of pages runs parallel to the tabs, so one index serves both. The hooks
 * that name and pick screens are shared by the whole program and are installed before any page is
 * opened.
 */
#include "screens/ui/XObjProperty.h"
#include "core/BazaDocument.h"
#include "core/TagFunArg.h"
#include "core/ui/XFunArg.h"
#include "screens/ElementHost.h"
#include "screens/Tav_LibObj.h"
#include "screens/CurrentScreen.h"
#include "screens/ScreenIndex.h"
#include "screens/ui/XObjPages.h"
#include "screens/ui/XOtwObraz.h"
#include "platform/UiServices.h"
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The screen index of the host's project, when its current screen is filed in one.
const ScreenIndex* Screens()
{
    // The cast gives null for no current screen and for a screen of another class alike; in both
    // cases there is no index to offer.
    const auto* screen = dynamic_cast<const CurrentScreen*>(ElementHost::Current().CurrentScreen());
    return screen ? screen->Index() : nullptr;
}

ProjectValues* HostProject()
{
    return ElementHost::Current().Project();
}

}   // namespace

void XObjProperty::InstallScreenChoice()
{
    // A handler registered earlier is kept. The lambdas capture nothing and look the index up at
    // each call, so they follow whichever screen is current then, not the one at installation.
    if (!TagFunArg::HasScreenNamer())
        TagFunArg::SetScreenNamer([](int number) {
            const ScreenIndex* screens = Screens();
            return screens ? screens->GetScreenName(number) : QString();
        });
    if (!XFunArg::HasScreenChooser())
        XFunArg::SetScreenChooser([](int preselected, QWidget* parent) {
            const ScreenIndex* screens = Screens();
            // -1 stands for no choice, both here without an index and below after Cancel.
            if (!screens)
                return -1;
            XOtwObraz picker(parent);
            picker.SetCaption(QStringLiteral("Wybierz obraz"));
            picker.SetScreens(screens);
            picker.SetScreen(preselected);
            return UiServices::Get().RunModal(picker) == QDialog::Accepted ? picker.GetScreen() : -1;
        });
}

XObjProperty::XObjProperty(Tav_LibObj* symbol, QWidget* parent, ProjectValues* document)
    : QDialog(parent), form_(symbol, document ? document : HostProject())
{
    InstallScreenChoice();
    setWindowTitle(QStringLiteral("Własności Obiektu"));
    tabs_ = new QTabWidget(this);
    for (ObjPropertyForm::Page page : form_.Pages()) {
        XObjPage* widget = nullptr;
        QString title;
        // Each case must set widget, because it is stored below and later used without a null
        // check; a new page kind needs its own case.
        switch (page) {
        case ObjPropertyForm::PageGeneral:
            widget = general_ = new XObjOgolne(form_, tabs_);
            title = QStringLiteral("Ogólne");
            break;
        case ObjPropertyForm::PageValues:
            widget = values_ = new XObjArgs(form_, page, tabs_);
            title = QStringLiteral("Wartości");
            break;
        case ObjPropertyForm::PageColours:
            widget = colours_ = new XObjKolory(form_, tabs_);
            title = QStringLiteral("Kolory");
            break;
        case ObjPropertyForm::PageTexts:
            widget = texts_ = new XObjArgs(form_, page, tabs_);
            title = QStringLiteral("Teksty");
            break;
        case ObjPropertyForm::PageOptions:
            widget = options_ = new XObjOpcje(form_, tabs_);
            title = QStringLiteral("Opcje");
            break;
        case ObjPropertyForm::PagePosition:
            widget = position_ = new XObjPozycja(form_, tabs_);
            title = QStringLiteral("Położenie");
            break;
        }
        pages_.push_back(widget);
        tabs_->addTab(widget, title);
    }

    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok_->setDefault(true);
    cancel_ = buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &XObjProperty::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &XObjProperty::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(buttons);
    // Room for the six tabs side by side.
    resize(560, 340);

    tabs_->setCurrentIndex(0);
    // Tab 0 became current when it was added, before the signal was connected, so the first page
    // has to be opened by a direct call.
    PageShown(0);
    connect(tabs_, &QTabWidget::currentChanged, this, &XObjProperty::PageShown);
}

XObjProperty::~XObjProperty() = default;

void XObjProperty::PageShown(int index)
{
    // Catches the -1 that currentChanged sends when no tab is left, and the 0 from the constructor
    // if there are no pages.
    if (index >= 0 && size_t(index) < pages_.size())
        pages_[size_t(index)]->EnsureOpen();
}

void XObjProperty::accept()
{
    for (size_t i = 0; i < pages_.size(); ++i) {
        XObjPage* page = pages_[i];
        // A page that was not opened still has unfilled controls, and taking them would overwrite
        // the form's data. If the third page refuses, the first two are already in the form, but
        // Apply is not reached and the refusing tab comes to the front.
        if (page->IsOpen() && !page->Take()) {
            tabs_->setCurrentIndex(int(i));
            return;
        }
    }
    form_.Apply();
    QDialog::accept();
}

bool XObjProperty::Edit(Tav_LibObj& symbol, QWidget* parent)
{
    XObjProperty sheet(&symbol, parent);
    return UiServices::Get().RunModal(sheet) == QDialog::Accepted;
}
