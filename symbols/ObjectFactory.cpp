/*
 * Turns an object type number into a new symbol on the heap and hands it over as a plain Obiekt
 * pointer. The caller owns the result and can delete it through that pointer, because the base
 * destructor is virtual. The cases run from 0 to 22, the same range as the rows of kObjects, so a
 * type added to that table needs a case here too.
 */
#include "ObjectTable.h"
#include "Obiekt.h"
#include "TObj_FI1.h"
#include "TObj_M1.h"
#include "TObj_M2.h"
#include "TObj_Pg.h"
#include "TObj_Z2.h"
#include "TObj_Z2ne.h"
#include "TObj_Z2np.h"
#include "TObj_P1.h"
#include "TObj_Z1.h"
#include "TObj_K1.h"
#include "TObj_Pal1.h"
#include "TObj_Zb1.h"
#include "TObj_Zb2.h"
#include "TObj_Sil1.h"
#include "TObj_Kompr1.h"
#include "TObj_Sw1.h"
#include "TObj_Sw2.h"
#include "TObj_Elip1.h"
#include "TObj_TRojkat.h"
#include "TObj_R1.h"
#include "TObj_R1T.h"
#include "TObj_R1k.h"
#include "TObj_R4.h"

// One include and one case per symbol class; the case number is the object type stored in the
// screen files.

Obiekt* ObjectTable::CreateObject(int objectType)
{
    switch (objectType) {
    case 0: return new TObj_M1;
    case 1: return new TObj_M2;
    case 2: return new TObj_R1;
    case 3: return new TObj_R1k;
    case 4: return new TObj_R1T;
    case 5: return new TObj_P1;
    case 6: return new TObj_Z1;
    case 7: return new TObj_K1;
    case 8: return new TObj_Pal1;
    case 9: return new TObj_Zb1;
    case 10: return new TObj_Zb2;
    case 11: return new TObj_Sil1;
    case 12: return new TObj_Kompr1;
    case 13: return new TObj_Sw1;
    case 14: return new TObj_Sw2;
    case 15: return new TObj_Elip1;
    case 16: return new TObj_R4;
    case 17: return new TObj_TRojkat;
    case 18: return new TObj_Z2;
    case 19: return new TObj_Z2ne;
    case 20: return new TObj_Z2np;
    case 21: return new TObj_Pg;
    case 22: return new TObj_FI1;
    // Negative numbers and those from 23 up end here, so a caller must test the result before
    // using it.
    default: return nullptr;
    }
}
