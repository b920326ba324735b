/*
 * Declares the sheet page for a trend's legend, archive preview and scale options, which edits a
 * working copy between Open and Apply.
 */
#pragma once
#include "history/ui/XTrendKursorForm.h"
#include "history/ui/XTrendPage.h"

class KolorButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class Tav_Trend;

// "Opcje": the legend, the archive preview with its cursor and the value scale's divisions.
class XTrendKursor : public XTrendPage {
    Q_OBJECT
public:
    XTrendKursor(Tav_Trend& trend, QWidget* parent = nullptr);

    bool Take() override;
    void Apply() override;
    // The working copy as of the last Open or successful Take; later changes in the controls are
    // not in it yet.
    const TrendKursorSettings& Settings() const { return s_; }

    QCheckBox* Legend() const { return legend_; }
    QCheckBox* Preview() const { return preview_; }
    QCheckBox* Cursor() const { return cursor_; }
    QLabel* CursorColourLabel() const { return colourLabel_; }
    KolorButton* CursorColour() const { return colour_; }
    QLineEdit* Divisions() const { return divisions_; }

protected:
    bool Open() override;

private:
    // Held by reference, so the trend must outlive the page.
    Tav_Trend& trend_;
    // Also carries the two spare values from Read to Store, so it must not be rebuilt from the
    // controls alone.
    TrendKursorSettings s_;
    QCheckBox* legend_;
    QCheckBox* preview_;
    QCheckBox* cursor_;
    QLabel* colourLabel_;
    KolorButton* colour_;
    QLineEdit* divisions_;

    void ShowState();
};
