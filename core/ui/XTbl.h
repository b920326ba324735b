#pragma once
#include <QDialog>
#include <QString>

// "Parametry tablicy": name prefix and size of a new point array.
class XTbl : public QDialog {
    Q_OBJECT
public:
    explicit XTbl(QWidget* parent = nullptr);
    QString GetPrefix() const;
    int GetSize() const;
};
