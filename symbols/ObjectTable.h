#pragma once
#include "V2grafExport.h"
#include <QString>

class Obiekt;

// The fixed tables of symbol classes and object types. The object type is stored with every
// library-symbol element in the screen files: the numbers never change.
namespace ObjectTable {
constexpr int ClassCount = 6;
constexpr int ObjectCount = 23;

// "" outside 0..ClassCount-1.
V2GRAF_API QString ClassName(int classType);
// "" outside 0..ObjectCount-1.
V2GRAF_API QString ObjectName(int objectType);
// -1 outside 0..ObjectCount-1.
V2GRAF_API int ObjectClass(int objectType);

// A new symbol of the given type (ObjectFactory.cpp); nullptr outside 0..ObjectCount-1.
V2GRAF_API Obiekt* CreateObject(int objectType);
}
