#pragma once
#include <QWidget>

class CVitrel2Doc;

// Stand-in for the view of the current screen until the screens work brings the real one: it fills
// the frame's client area, paints the screen background and lets the frame know of mode changes.
class CVitrel2View : public QWidget {
    Q_OBJECT
public:
    explicit CVitrel2View(CVitrel2Doc* doc, QWidget* parent = nullptr);

    CVitrel2Doc* GetDocument() const { return doc_; }
    // The document's update of its views (hint 2 periodic, 5 complete).
    void OnUpdate(int hint);
    // The mode changed (editor or run time): repaint for it.
    void OnModeChanged(int runTime);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CVitrel2Doc* doc_;
};
