#include "cfgcompiler/zanto/ZantoParser.h"

namespace Gliv::ZANTO {

ILexLexer* LexCreate()
{
    throw XLibFault("not built yet");
}

IPrsParser* PrsCreateParser(unsigned long)
{
    throw XLibFault("not built yet");
}

} // namespace Gliv::ZANTO
