#pragma once

// The screen elements of this folder (the trend) into the element factory, in place of the raw
// element that keeps their records. Repeating it changes nothing. Window thread.
void RegisterHistoryElements();
