#pragma once

// The window design names Windows fonts (宋体, 黑体 ...); they are drawn with installed
// fonts that cover the same characters.
void installFontSubstitutes();
