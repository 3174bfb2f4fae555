#pragma once

#include <QString>

// Font library files: raw bytes, no header, count or checksum.

// zk16x.bin in the program folder, the glyph editor's font buffer.
QString zk16xPath();
