#include "ObjectTable.h"
#include "Obiekt.h"
#include "TObj_FI1.h"
#include "TObj_M1.h"
#include "TObj_M2.h"
#include "TObj_Pg.h"
#include "TObj_Z2.h"
#include "TObj_Z2ne.h"
#include "TObj_Z2np.h"
#include "TObj_R1.h"
#include "TObj_R1T.h"
#include "TObj_R1k.h"
#include "TObj_R4.h"

// One include and one case per symbol class. A case that still returns a plain Obiekt is a
// stand-in (draws nothing, has no options) until its class is written.

Obiekt* ObjectTable::CreateObject(int objectType)
{
    switch (objectType) {
    case 0: return new TObj_M1;
    case 1: return new TObj_M2;
    case 2: return new TObj_R1;
    case 3: return new TObj_R1k;
    case 4: return new TObj_R1T;
    case 5: return new Obiekt;   // stand-in for TObj_P1
    case 6: return new Obiekt;   // stand-in for TObj_Z1
    case 7: return new Obiekt;   // stand-in for TObj_K1
    case 8: return new Obiekt;   // stand-in for TObj_Pal1
    case 9: return new Obiekt;   // stand-in for TObj_Zb1
    case 10: return new Obiekt;  // stand-in for TObj_Zb2
    case 11: return new Obiekt;  // stand-in for TObj_Sil1
    case 12: return new Obiekt;  // stand-in for TObj_Kompr1
    case 13: return new Obiekt;  // stand-in for TObj_Sw1
    case 14: return new Obiekt;  // stand-in for TObj_Sw2
    case 15: return new Obiekt;  // stand-in for TObj_Elip1
    case 16: return new TObj_R4;
    case 17: return new Obiekt;  // stand-in for the triangle
    case 18: return new TObj_Z2;
    case 19: return new TObj_Z2ne;
    case 20: return new TObj_Z2np;
    case 21: return new TObj_Pg;
    case 22: return new TObj_FI1;
    default: return nullptr;
    }
}
