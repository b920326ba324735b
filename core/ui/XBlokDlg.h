#pragma once
#include "core/ui/BlockForm.h"
#include <QDialog>

class BazaDocument;
struct BlokRec;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Blok: <name>": the settings of one block; OK writes them into the record.
class XBlokDlg : public QDialog {
    Q_OBJECT
public:
    explicit XBlokDlg(QWidget* parent = nullptr);
    void SetDocument(BazaDocument* document);
    // The index names the block for its caller; the dialog shows the record it is given.
    void SetBlock(int index, BlokRec* block);

    // Without a block the dialog ends at once as cancelled.
    int exec() override;
    void accept() override;

    // The controls, for tests.
    QComboBox* TypeList() const { return type_; }
    QLabel* ChannelText() const { return channel_; }
    QLineEdit* StartEdit() const { return start_; }
    QLineEdit* CountEdit() const { return count_; }
    QLineEdit* PeriodEdit() const { return period_; }
    QCheckBox* UnsignedCheck() const { return unsigned_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

private:
    void Load();
    QLineEdit* EditOf(BlockForm::Field field) const;

    BazaDocument* document_ = nullptr;
    BlokRec* block_ = nullptr;

    QComboBox* type_;
    QLabel* channel_;
    QLineEdit* start_;
    QLineEdit* count_;
    QLineEdit* period_;
    QCheckBox* unsigned_;
    QPushButton* ok_;
    QPushButton* cancel_;
};
