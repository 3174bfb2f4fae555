#include "high/High.h"
#include "low/Low.h"
#include "Generated.moc"
