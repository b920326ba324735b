#pragma once
#include <QDialog>
#include <vector>

class QPushButton;
class QTabWidget;
class Tav_Trend;
class XTrendKursor;
class XTrendOgolne;
class XTrendPage;
class XTrendWykres;

// "Własności Trendu": the trend's property sheet with "Ogólne", "Opcje" and one "Wykres" page per
// pen ("Wykres 1" to "Wykres 8"). Each page works on its own copy, filled when it is first shown
// and checked when it is left; OK writes every page that was shown to the trend, Anuluj changes
// nothing.
class XTrendSheet : public QDialog {
    Q_OBJECT
public:
    explicit XTrendSheet(Tav_Trend& trend, QWidget* parent = nullptr);
    ~XTrendSheet() override;

    void accept() override;

    QTabWidget* Tabs() const { return tabs_; }
    XTrendOgolne* General() const { return general_; }
    XTrendKursor* Options() const { return options_; }
    // Pen 0-7.
    XTrendWykres* PenPage(int pen) const { return pens_[size_t(pen)]; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

private:
    QTabWidget* tabs_;
    std::vector<XTrendPage*> pages_;
    XTrendOgolne* general_;
    XTrendKursor* options_;
    std::vector<XTrendWykres*> pens_;
    QPushButton* ok_;
    QPushButton* cancel_;
    int shown_ = -1;

    void PageChanged(int index);
    XTrendPage* PageAt(int index) const;
};
