#pragma once
#include "automation/ui/BDPoleForm.h"
#include <QDialog>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// "Właściwości Pola Tabelki ": the definition of one field of a database table.
class XBDPole : public QDialog {
    Q_OBJECT
public:
    explicit XBDPole(QWidget* parent = nullptr);

    void SetField(const QString& name, int32_t type, int32_t size, int32_t shown, int32_t position, int32_t indexed,
                  int32_t format);
    void SetCaption(const QString& caption) { form_.caption = caption; }
    void GetField(QString& name, int32_t& type, int32_t& size, int32_t& shown, int32_t& position, int32_t& indexed,
                  int32_t& format) const;
    const QString& GetCaption() const { return form_.caption; }
    // The table's rule for the name (unique, not the record number's column): a non-empty text
    // refuses OK with that message and keeps the dialog open with what was typed.
    void SetNameCheck(std::function<QString(const QString& name)> check) { nameCheck_ = std::move(check); }

    QLineEdit* NameEdit() const { return name_; }
    QLineEdit* SizeEdit() const { return size_; }
    QLineEdit* PositionEdit() const { return position_; }
    QLineEdit* CaptionEdit() const { return caption_; }
    QCheckBox* IndexedCheck() const { return indexed_; }
    QCheckBox* ShownCheck() const { return shown_; }
    QComboBox* FormatList() const { return format_; }
    QButtonGroup* TypeButtons() const { return types_; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    BDPoleForm form_;
    QLineEdit* name_;
    QLineEdit* size_;
    QCheckBox* indexed_;
    QCheckBox* shown_;
    QLineEdit* position_;
    QButtonGroup* types_;
    QLabel* formatLabel_;
    QComboBox* format_;
    QLineEdit* caption_;
    std::function<QString(const QString&)> nameCheck_;

    void Show();
    bool Take(bool check);
    void OnType(int type);
};
