#pragma once

// The multi-part reply reader sits with the other reply readers of the link.
#include "link/ReplyParts.h"
