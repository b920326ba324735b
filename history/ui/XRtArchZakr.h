#pragma once
#include "platform/DcTypes.h"
#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>

class KolorButton;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TpArchiw;

// "Opcje wykresów": the archive viewer's chart options. The title and the remarks go back to the
// viewer; the upper and lower range of each series' point are the points' own ranges, stored in
// the points database on "OK" (the project is then modified).
class XRtArchZakr : public QDialog {
    Q_OBJECT
public:
    static constexpr int kSeries = 8;
    static constexpr int kMaxTitle = 60;

    explicit XRtArchZakr(QWidget* parent = nullptr);

    // The title and the viewer's eight series points (-1 none).
    void SetData(const QString& title, const std::array<int32_t, kSeries>& points);
    void SetRemarks(const QString& remarks);
    // Where the series' labels come from (not owned; may be null).
    void SetArchives(const TpArchiw* archives) { archives_ = archives; }
    // After "OK".
    const QString& GetTitle() const { return title_; }
    const QString& GetRemarks() const { return remarks_; }

    // Fills the controls from the points database (the dialog does it when it runs).
    void OnInitDialog();
    int exec() override;
    void accept() override;

    // A range text in the point's display format as the value to store: false (and the message
    // for the range a point can hold) when it does not fit 16 bits.
    static bool RangeValue(const QString& text, int format, int32_t& value, QString& message);

    QLineEdit* TitleEdit() const { return titleEdit_; }
    QLineEdit* LowerEdit(int series) const { return lower_[size_t(series)]; }
    QLineEdit* UpperEdit(int series) const { return upper_[size_t(series)]; }
    KolorButton* Swatch(int series) const { return swatches_[size_t(series)]; }
    QPlainTextEdit* RemarksEdit() const { return remarksEdit_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

private:
    std::array<int32_t, kSeries> points_;
    const TpArchiw* archives_ = nullptr;
    QString title_;
    QString remarks_;
    std::array<KolorButton*, kSeries> swatches_{};
    std::array<QLineEdit*, kSeries> lower_{};
    std::array<QLineEdit*, kSeries> upper_{};
    QLineEdit* titleEdit_;
    QPlainTextEdit* remarksEdit_;
    QPushButton* ok_;
    QPushButton* cancel_;
    bool initialised_ = false;
};
