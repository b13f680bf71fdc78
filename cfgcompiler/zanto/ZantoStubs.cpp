/*
 * Satisfies the factory's declaration; each call throws XLibFault, returning no parser.
 */
#include "cfgcompiler/zanto/ZantoParser.h"

namespace Gliv::ZANTO {

IPrsParser* PrsCreateParser(unsigned long)
{
    throw XLibFault("not built yet");
}

} // namespace Gliv::ZANTO
