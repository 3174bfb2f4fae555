#pragma once

// The declared controls of the pictures and graphics panels are the tables of
// Form1Pictures (Form1Pictures.cpp and PictureControls.cpp).

// The reticle types of Combo4: entry 0 operates the current graphic, entries 1 to 19
// are the types 0 to 18.
extern const char kReticleTypes[];
