#pragma once
#include "history/TrendServices.h"
#include "screens/ElementHost.h"

class CVitrel2Doc;

// The open document as the screen elements see it: its project, mode, tick, print mapping,
// drawing defaults and current screen; the active view for repaints, menus and dialogs; for
// the operator's actions the screens, scripts, text lists, journal and access of its sections;
// and for the trends its archive section and the local clock.
class DocumentElementHost final : public ElementHost, public TrendServices {
public:
    explicit DocumentElementHost(CVitrel2Doc& document) : doc_(document) {}

    BazaDocument* Project() override;
    int IsRunTime() const override;
    int GetTick() const override;
    void ScaleForPrint(int& x, int& y) const override;
    double GetPrintScale() const override;
    ElementDefaults GetDefaults() const override;
    void SetDefaults(const ElementDefaults& defaults) override;
    EditedScreen* CurrentScreen() override;
    void DeselectAll() override;
    int SaveScreen() override;
    QWidget* Window() const override;

    void OpenScreen(int n) override;
    QString ScreenName(int n) const override;
    int PickScreen(int preselected, QWidget* parent) override;
    void QueueWrite(Adres address) override;
    bool IsJournalOn() const override;
    void WriteJournal(const QString& text) override;
    void RunScript(int index) override;
    QString ScriptName(int index) const override;
    QStringList ScriptNames() const override;
    bool PickScript(int& index, QWidget* parent) override;
    std::vector<TextListEntry> TextListEntries(int32_t id) const override;
    QString TextListName(int32_t id) const override;
    bool PickTextList(int32_t& id, QWidget* parent) override;
    bool HasAccess(int requiredLevel) const override;
    int AccessLevel() const override;
    QWidget* MainWindow() const override;

    TpArchiw* TrendArchives() override;
    QDateTime TrendNow() override;
    void UpdateAllViews() override;

private:
    CVitrel2Doc& doc_;
};
