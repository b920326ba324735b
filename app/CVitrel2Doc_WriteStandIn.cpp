// Stand-in for the device write routing until the communication side of the document lands (it
// replaces this file). Outside run time no block has a value buffer, so nothing is sent.
#include "app/CVitrel2Doc.h"

void CVitrel2Doc::QueueWrite(Adres address)
{
    (void)address;
}
