#pragma once
#include <QByteArray>
#include <QPoint>

// A widget whose one surface holds many things the operator can click (a screen's elements) tells
// what stands at a point, so that a click kept back while a run held the window acts afterwards
// only if the same thing still stands there.
class InputPlaces {
public:
    // What is at the point (the widget's own coordinates): equal answers, the same thing, looking
    // the same.
    virtual QByteArray PlaceAt(const QPoint& at) const = 0;

protected:
    ~InputPlaces() = default;
};
