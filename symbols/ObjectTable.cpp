/*
 * Looks up names and classes in two constant arrays indexed directly by number. Each object row
 * carries an index into the class names, so a caller goes from an object type through ObjectClass
 * to ClassName: type 5 gives class 2, which is "Symbole".
 */
#include "ObjectTable.h"

namespace {
struct ObjectEntry {
    const char16_t* name;
    int classType;
};

const char16_t* const kClassNames[ObjectTable::ClassCount] = {
    u"Mierniki", u"Rury", u"Symbole", u"Zbiorniki", u"Urządzenia", u"Przełączniki",
};

// The position of a row is the object type, so a new row belongs at the end; one inserted earlier
// would renumber those after it and part them from the cases in CreateObject.
const ObjectEntry kObjects[ObjectTable::ObjectCount] = {
    {u"Miernik wskazówkowy 1", 0},        // 0
    {u"Miernik wskazówkowy okrągły", 0},  // 1
    {u"Rura prosta", 1},                  // 2
    {u"Kolanko 90 st.", 1},               // 3
    {u"Trójnik", 1},                      // 4
    {u"Pompa typ 1", 2},                  // 5
    {u"Zawór typ 1", 2},                  // 6
    {u"Klapa typ 1", 2},                  // 7
    {u"Palnik typ 1", 2},                 // 8
    {u"Zbiornik 1", 3},                   // 9
    {u"Zbiornik 2", 3},                   // 10
    {u"Silnik 1", 4},                     // 11
    {u"Kompresor 1", 4},                  // 12
    {u"Suwak 1", 5},                      // 13
    {u"Przycisk 1", 5},                   // 14
    {u"Elipsa", 2},                       // 15
    {u"Czwórnik", 1},                     // 16
    {u"Trójkąt", 2},                      // 17
    {u"Zawór", 4},                        // 18
    {u"Napęd elektrycznu", 4},            // 19
    {u"Napęd pneumatyczny", 4},           // 20
    {u"Pompa głębinowa", 4},              // 21
    {u"Przepływomierz", 0},               // 22
};
}

QString ObjectTable::ClassName(int classType)
{
    if (classType < 0 || classType >= ClassCount)
        return QString();
    return QString::fromUtf16(kClassNames[classType]);
}

QString ObjectTable::ObjectName(int objectType)
{
    if (objectType < 0 || objectType >= ObjectCount)
        return QString();
    return QString::fromUtf16(kObjects[objectType].name);
}

int ObjectTable::ObjectClass(int objectType)
{
    // The -1 can be passed straight on to ClassName, which answers it with an empty string.
    if (objectType < 0 || objectType >= ObjectCount)
        return -1;
    return kObjects[objectType].classType;
}
