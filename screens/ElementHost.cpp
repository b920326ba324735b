#include "screens/ElementHost.h"
#include "core/BazaDocument.h"
#include "core/ui/XBaza.h"
#include "screens/CVitrel2View.h"

namespace {

// No program around the element: it refreshes and draws as in the editor and asks for nothing.
class QuietHost final : public ElementHost {
public:
    int IsRunTime() const override { return 0; }
    int GetTick() const override { return 0; }
    void ScaleForPrint(int&, int&) const override {}
    double GetPrintScale() const override { return 1.0; }
    ElementDefaults GetDefaults() const override { return defaults_; }
    void SetDefaults(const ElementDefaults& defaults) override { defaults_ = defaults; }
    EditedScreen* CurrentScreen() override { return nullptr; }
    void DeselectAll() override {}
    int SaveScreen() override { return 0; }
    QWidget* Window() const override { return nullptr; }

private:
    // The quiet host is a single static object, so defaults set through it are seen by later
    // elements that use it.
    ElementDefaults defaults_;
};

// Not owned: a host must be replaced through SetActive before it is destroyed, or Current would
// return a dangling reference.
ElementHost* g_activeHost = nullptr;

}   // namespace

ElementHost& ElementHost::Current()
{
    static QuietHost quiet;
    return g_activeHost ? *g_activeHost : quiet;
}

ElementHost* ElementHost::SetActive(ElementHost* host)
{
    // Returned so that the caller can put the earlier host back; null brings back the quiet one.
    ElementHost* previous = g_activeHost;
    g_activeHost = host;
    return previous;
}

BazaDocument* ElementHost::Project()
{
    return XBaza::GetActiveDocument();
}

AddressSpace* ElementHost::PointValues()
{
    // Null without an active project, so callers must check before reading values.
    BazaDocument* project = Project();
    return project ? &project->Values() : nullptr;
}

void ElementHost::Invalidate(CVitrel2View* view, const CRect& rect, bool erase)
{
    if (view)
        view->InvalidateRect(rect, erase);
}

void ElementHost::Validate(CVitrel2View* view, const CRect& rect)
{
    if (view)
        view->ValidateRect(rect);
}

void ElementHost::OpenScreen(int n) { (void)n; }

QString ElementHost::ScreenName(int n) const
{
    (void)n;
    return QString();
}

int ElementHost::PickScreen(int preselected, QWidget* parent)
{
    (void)preselected, (void)parent;
    // The same answer as for no choice; the preselected number is not echoed back.
    return -1;
}

void ElementHost::QueueWrite(Adres address) { (void)address; }

bool ElementHost::IsJournalOn() const { return false; }

void ElementHost::WriteJournal(const QString& text) { (void)text; }

void ElementHost::RunScript(int index) { (void)index; }

QString ElementHost::ScriptName(int index) const
{
    (void)index;
    return QString();
}

QStringList ElementHost::ScriptNames() const { return {}; }

bool ElementHost::PickScript(int& index, QWidget* parent)
{
    (void)index, (void)parent;
    // False leaves the caller's index untouched.
    return false;
}

std::vector<ElementHost::TextListEntry> ElementHost::TextListEntries(int32_t id) const
{
    (void)id;
    return {};
}

QString ElementHost::TextListName(int32_t id) const
{
    (void)id;
    return QString();
}

bool ElementHost::PickTextList(int32_t& id, QWidget* parent)
{
    (void)id, (void)parent;
    return false;
}

bool ElementHost::HasAccess(int requiredLevel) const
{
    (void)requiredLevel;
    // Grants any level, even though AccessLevel below answers 0; a host that restricts access has
    // to override both to stay consistent.
    return true;
}

int ElementHost::AccessLevel() const { return 0; }

QWidget* ElementHost::MainWindow() const { return nullptr; }
