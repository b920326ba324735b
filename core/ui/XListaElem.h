#pragma once
#include <QDialog>
#include <cstdint>

class QLineEdit;

// "Właściwości elementu listy": the text and the value of one text-list entry.
class XListaElem : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxText = 32;

    explicit XListaElem(QWidget* parent = nullptr);
    void SetElement(const QString& text, int32_t value);
    void GetElement(QString& text, int32_t& value) const;

    QLineEdit* TextEdit() const { return text_; }
    QLineEdit* ValueEdit() const { return value_; }

    void accept() override;

private:
    QLineEdit* text_;
    QLineEdit* value_;
};
