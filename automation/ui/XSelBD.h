#pragma once
#include "automation/ui/RecordPicker.h"
#include <QAbstractTableModel>
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TagBD;

// The records of the picker as a list model: rows are made as the view asks for them.
class RecordListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordListModel(RecordPicker& picker, QObject* parent = nullptr)
        : QAbstractTableModel(parent), picker_(picker) {}
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void Reset();

private:
    RecordPicker& picker_;
};

// "Wybierz": the record picker a script opens on a table; the chosen record's id, -1 after Cancel.
class XSelBD : public QDialog {
    Q_OBJECT
public:
    // A cell shows at most its first so many characters: a longer text is wider than any screen,
    // and laying it out whole (up to a value's 1 MiB) would hold the window at every paint.
    static constexpr qsizetype kShownChars = 1024;

    explicit XSelBD(QWidget* parent = nullptr);
    ~XSelBD() override;

    void SetDatabase(TagBD* database) { database_ = database; }
    void SetTable(int tableId, const QString& tableName)
    {
        tableId_ = tableId;
        tableName_ = tableName;
    }
    void SetQueryTail(const QString& tail) { tail_ = tail; }
    void SetCaption(const QString& caption) { caption_ = caption; }
    int GetChosenId() const { return chosenId_; }

    QTableView* List() const { return list_; }
    QLineEdit* SearchEdit() const { return search_; }
    QPushButton* OkButton() const { return ok_; }
    // Says that more records matched than are shown; hidden when all are.
    QLabel* MoreLabel() const { return more_; }
    const RecordPicker& Picker() const { return picker_; }
    // The selected row as shown; -1 none.
    int SelectedRow() const;
    void SelectRow(int row);

    int exec() override;
    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    int timer_ = 0;
    int countdown_ = 0;
    QString caption_;
    QString tail_;
    int chosenId_ = -1;
    int tableId_ = 0;
    QString tableName_;
    TagBD* database_ = nullptr;
    RecordPicker picker_;
    RecordListModel* model_;
    QTableView* list_;
    QLineEdit* search_;
    QLabel* more_;
    QPushButton* ok_;
    bool filled_ = false;
    bool failed_ = false;   // the query was stopped

    bool Fill();
    void StopTimer();
    void OnSearch(const QString& text);
    void OnHeader(int column);
    void OnDoubleClick();
};
