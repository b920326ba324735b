// The program's element classes, one maker each by its type code; the factory registers them on
// its first use. An element class that is added gets its line here.
#include "screens/ElementFactory.h"
#include "screens/Tav_Akcja.h"
#include "screens/Tav_Bar.h"
#include "screens/Tav_BitMapa.h"
#include "screens/Tav_Disp.h"
#include "screens/Tav_Edit.h"
#include "screens/Tav_LibObj.h"
#include "screens/Tav_Linia.h"
#include "screens/Tav_RawElem.h"
#include "screens/Tav_Tekst.h"

void ElementFactory::RegisterStandard()
{
    Register(ELEM_AKCJA, [] { return std::make_unique<Tav_Akcja>(); });
    Register(ELEM_LINIA, [] { return std::make_unique<Tav_Linia>(); });
    Register(ELEM_PROSTOKAT, [] { return std::make_unique<Tav_Bar>(); });
    Register(ELEM_BITMAPA, [] { return std::make_unique<Tav_BitMapa>(); });
    Register(ELEM_TEKST, [] { return std::make_unique<Tav_Tekst>(); });
    Register(ELEM_WYSWIETLACZ, [] { return std::make_unique<Tav_Disp>(); });
    Register(ELEM_EDIT, [] { return std::make_unique<Tav_Edit>(); });
    Register(ELEM_LIBOBJ, [] { return std::make_unique<Tav_LibObj>(); });
    // The trend is history's: until history registers it, its record is kept whole so that no
    // screen loses it.
    Register(ELEM_TREND, [] { return std::make_unique<Tav_RawElem>(ELEM_TREND, &Tav_RawElem::CopyTrendRecord); });
}
