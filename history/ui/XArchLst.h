#pragma once
#include <QDialog>
#include <QString>
#include <cstdint>
#include <vector>

class QListWidget;
class QPushButton;
class TpArchiw;

// The lines of the archived-point choice: each record's description with its point, sorted by
// text as the list shows them.
struct ArchChoiceLine {
    QString text;
    int32_t point = -1;
};
std::vector<ArchChoiceLine> ArchChoiceLines(const TpArchiw& archives);

// "Wybór danych archiwalnych": the choice of one archived point. The chosen point is read with
// GetChoice after the dialog ended with OK: -1 for none ("Bez wyboru", or OK with no line chosen).
class XArchLst : public QDialog {
    Q_OBJECT
public:
    // Without a section the dialog ends at once as cancelled.
    explicit XArchLst(const TpArchiw* archives, QWidget* parent = nullptr);

    int exec() override;
    void accept() override;
    int32_t GetChoice() const { return choice_; }

    QListWidget* List() const { return list_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* NoChoiceButton() const { return none_; }
    QPushButton* CancelButton() const { return cancel_; }

private:
    const TpArchiw* archives_;
    int32_t choice_ = -1;
    QListWidget* list_;
    QPushButton* ok_;
    QPushButton* none_;
    QPushButton* cancel_;
};
