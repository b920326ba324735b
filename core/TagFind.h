#pragma once
#include "core/Adres.h"
#include "core/ElementList.h"
#include "core/Tav_Element.h"
#include <QString>
#include <cstdint>
#include <vector>

class PointFinders;

// One place of the project that refers to a point: a statement of a script, an element of a
// screen or a line of a report, as the reference search lists it.
class TagFind : public Tav_Element {
public:
    enum Kind : int32_t { Script = 0, Screen = 1, Report = 2 };

    int GetId() override { return id_; }
    void SetId(int id) override { id_ = id; }

    // Script: place = the script's position, second = the statement. Screen: place = the
    // element's x, second = its y. Report: place = the report's id, second = the line (-1: its
    // control point).
    void Set(int32_t kind, Adres address, int32_t id, int32_t place, int32_t second, int32_t screen);
    // Completes a screen hit with the element's type code (TypElem).
    void SetElement(int32_t elementType, int32_t secondCode);

    // Appends the hit's description ("skrypt: ...", "plansza: ...", "raport: ..."); a hit of an
    // unknown kind makes the whole text " ??? ". The names come from the finder of the hit's kind.
    void Describe(QString& text, const PointFinders& finders) const;
    // Shows the hit's place through the finder of its kind; nothing without one.
    void GoTo(const PointFinders& finders) const;

    int32_t GetKind() const { return kind_; }
    Adres GetAddress() const { return address_; }
    int32_t GetScreen() const { return screen_; }
    int32_t GetPlace() const { return place_; }
    int32_t GetSecond() const { return second_; }
    int32_t GetElementType() const { return elementType_; }
    int32_t GetSecondCode() const { return secondCode_; }

private:
    int32_t secondCode_ = 0;
    int32_t elementType_ = 0;
    Adres address_ = -1;
    int32_t screen_ = 0;
    int32_t second_ = 0;
    int32_t place_ = 0;
    int32_t kind_ = 0;
    int32_t id_ = 0;
};

// The hits of one search for a point, numbered in the order the finders gave them.
class PointSearch {
public:
    struct Line {
        QString text;
        int id = 0;
    };

    // Drops the previous hits, collects every finder's hits for the address, numbers them from 0
    // and gives their descriptions sorted by text (Polish collation; equal texts in hit order).
    std::vector<Line> Run(Adres address, const PointFinders& finders);
    // The hit with that id, or null.
    TagFind* Find(int id) const;
    const ElementList& Hits() const { return hits_; }

private:
    ElementList hits_;
};
