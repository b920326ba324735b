#pragma once
#include "core/ui/FieldRange.h"
#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

// "Parametry tablicy": name prefix and size of a new point array.
class XTbl : public QDialog {
    Q_OBJECT
public:
    static constexpr FieldRange kSizeRange{1, 500};

    explicit XTbl(QWidget* parent = nullptr);
    // What OK took: the prefix as typed (empty at first) and the size (1 at first).
    QString GetPrefix() const;
    int GetSize() const;

    void accept() override;

    // The controls, for tests.
    QLineEdit* PrefixEdit() const { return prefixEdit_; }
    QLineEdit* SizeEdit() const { return sizeEdit_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

private:
    QString prefix_;
    int size_ = 1;
    QLineEdit* prefixEdit_;
    QLineEdit* sizeEdit_;
    QPushButton* ok_;
    QPushButton* cancel_;
};
