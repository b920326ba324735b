#pragma once
#include <QAbstractButton>
#include <QImage>

// A navigation button of a trend: a child of the view that shows one of three pictures (up,
// pressed, disabled) and nothing else. Its click reaches the trend through the view by its control
// id. The mouse moving over it is handed on to the view's run-time mouse-move work in the view's
// coordinates, so the trend's hint and the hand cursor show over the button too.
class BtmButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit BtmButton(QWidget* parent = nullptr);

    // The pictures by their numbers (TrendBitmaps); 0 for the disabled one: the up picture then.
    void LoadBitmaps(int up, int down, int disabled);
    // The button takes the size of its pictures.
    void SizeToContent();
    QSize sizeHint() const override;

    // What is shown now: the pressed, disabled or up picture.
    const QImage& CurrentImage() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QImage up_;
    QImage down_;
    QImage disabled_;
};
