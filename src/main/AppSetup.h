#pragma once

// The window design names Windows fonts (宋体, 黑体 ...); they are drawn with installed
// fonts that cover the same characters.
void installFontSubstitutes();

// Every list of the program drops its entries down under the box. Set once for the
// whole program, before the windows are built (a style set on each list would make
// every list build its drop-down at once, which slows the start).
void useListPopups();
