#pragma once
#include <cstdint>
#include <functional>
#include <memory>

class Tav_ObrElem;

// Makes screen elements by the type code that the screen files store (TypElem). Each element class
// has one maker; the screen reader asks for the element of each code it reads.
//
// The program's element classes are registered in ElementMakers.cpp (RegisterStandard), one line
// each, on the first use of the factory; the library is static, so a class does not register
// itself from a static object of its own file, which the linker may leave out. Tests put makers of
// their own in with a Scoped registration. Window thread only.
class ElementFactory {
public:
    using Maker = std::function<std::unique_ptr<Tav_ObrElem>()>;

    // The codes that screen files may hold: 1, 3, 5 to 11. Any other code ends the reading.
    static bool IsValidType(int type);
    // The elements that take an element id as they enter a screen: library symbols and edit fields.
    static bool CarriesId(int type);

    // A new default element of the type; null for an invalid code, a code without a maker, a
    // maker that gave nothing or an element of another type than asked.
    static std::unique_ptr<Tav_ObrElem> Create(int type);
    static bool HasMaker(int type);

    // Sets the maker of a valid type, replacing the one before; false (nothing changed) for an
    // invalid code or an empty maker. One registry for the process: a record names its element
    // class by type code wherever it is read.
    static bool Register(int type, Maker maker);

    // A maker for as long as the object lives; the one it replaced comes back afterwards.
    class Scoped {
    public:
        Scoped(int type, Maker maker);
        ~Scoped();
        Scoped(const Scoped&) = delete;
        Scoped& operator=(const Scoped&) = delete;

    private:
        int type_;
        Maker previous_;
    };

private:
    // ElementMakers.cpp: the program's element classes.
    static void RegisterStandard();
    static void EnsureStandard();
};
