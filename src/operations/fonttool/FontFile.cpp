/*
 * Resolves the glyph editor's font buffer file name through programFile.
 */
#include "operations/fonttool/FontFile.h"

#include "platform/ProgramFolder.h"

QString zk16xPath()
{
    return programFile(QStringLiteral("zk16x.bin"));
}
