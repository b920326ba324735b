/*
 * Holds the widgets of the report dialog next to an XRapForm, which makes the choices that need no
 * widget: which fields a period uses, whether the texts are acceptable and how the line list
 * changes. The form names a line by its id and answers with a list index, so the dialog needs both
 * SelectedId and FillLines to go from one to the other. The report and the section are reached by
 * reference and belong to the caller.
 */
#pragma once
#include "history/ui/XRapForm.h"
#include <QDialog>
#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class Tav_Raport;
class TpRaporty;

// "Edycja raportu": one report's name, title, period, mode, start hour, day, control points and
// its lines. The line list changes the report at once; "OK" stores the rest, closing the window
// leaves it as it was.
class XRap : public QDialog {
    Q_OBJECT
public:
    // Both references are kept, so the report and the section must outlive the dialog. selectLine
    // is a position in the list, not a line id, and -1 names no line.
    XRap(Tav_Raport& report, TpRaporty& section, int selectLine = -1, QWidget* parent = nullptr);

    // Edits the report modally at that line index; 1 on OK, 0 when closed or without a report.
    static int Edit(Tav_Raport* report, TpRaporty& section, int selectLine = -1, QWidget* parent = nullptr);

    QLineEdit* Name() const { return name_; }
    QLineEdit* Title() const { return title_; }
    QComboBox* Period() const { return period_; }
    QRadioButton* Manual() const { return manual_; }
    QRadioButton* Auto() const { return auto_; }
    QLineEdit* Hour() const { return hour_; }
    QLabel* DayLabel() const { return dayLabel_; }
    QLineEdit* Day() const { return day_; }
    QLabel* Notice() const { return notice_; }
    QPushButton* StartButton() const { return startButton_; }
    QLineEdit* StartName() const { return startName_; }
    QPushButton* EndButton() const { return endButton_; }
    QLineEdit* EndName() const { return endName_; }
    QListWidget* Lines() const { return lines_; }
    QPushButton* NewLineButton() const { return newLine_; }
    QPushButton* InsertLineButton() const { return insertLine_; }
    QPushButton* DeleteLineButton() const { return deleteLine_; }
    QPushButton* UpButton() const { return up_; }
    QPushButton* DownButton() const { return down_; }
    QPushButton* FirstButton() const { return first_; }
    QPushButton* LastButton() const { return last_; }
    QPushButton* CopyButton() const { return copy_; }
    QPushButton* PasteButton() const { return paste_; }

    void EditSelectedLine();
    void accept() override;

private:
    Tav_Raport& report_;
    TpRaporty& section_;
    XRapForm form_;
    // The control points as numbers; startName_ and endName_ are the edits for their names.
    // PickPoint takes a point and its edit together, so one call can serve either pair.
    int32_t startPoint_;
    int32_t endPoint_;
    QLineEdit* name_;
    QLineEdit* title_;
    QComboBox* period_;
    QRadioButton* manual_;
    QRadioButton* auto_;
    QLineEdit* hour_;
    QLabel* dayLabel_;
    QLineEdit* day_;
    QLabel* notice_;
    QPushButton* startButton_;
    QLineEdit* startName_;
    QPushButton* endButton_;
    QLineEdit* endName_;
    QListWidget* lines_;
    QPushButton* newLine_;
    QPushButton* insertLine_;
    QPushButton* deleteLine_;
    QPushButton* up_;
    QPushButton* down_;
    QPushButton* first_;
    QPushButton* last_;
    QPushButton* copy_;
    QPushButton* paste_;

    // Gives a line id, which is what the methods of XRapForm take; FillLines wants a list index,
    // which is what they return.
    int SelectedId() const;
    void FillLines(int select);
    void ShowPeriod();
    void PickPoint(int32_t& point, QLineEdit* name);
    void NewLine(bool afterSelected);
};
