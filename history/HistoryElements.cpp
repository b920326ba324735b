/*
 * Registers a creator that makes a new Tav_Trend for ELEM_TREND.
 */
#include "history/HistoryElements.h"
#include "history/Tav_Trend.h"
#include "screens/ElementFactory.h"

void RegisterHistoryElements()
{
    ElementFactory::Register(ELEM_TREND, [] { return std::make_unique<Tav_Trend>(); });
}
