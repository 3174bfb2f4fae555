#pragma once

#include "platform/ControlTable.h"

#include <span>

// The declared controls of the pictures and graphics panels, container before content.

// Frame12, the reticle panel in Frame10, with its move and zoom frame Frame11, the
// parameters Frame24, the measurement panel Frame26 and the graphic slots Frame27; the
// buttons above it; the hidden read-back controls of Frame23.
std::span<const ControlSpec> reticleControls();
// The logo and QR code panel Frame8 and the picture download panel Frame14, both below
// the bottom edge of the start-up window, and the controls beyond its right edge.
std::span<const ControlSpec> pictureDownloadControls();

// The reticle types of Combo4: entry 0 operates the current graphic, entries 1 to 19
// are the types 0 to 18.
extern const char kReticleTypes[];
