/*
 * Gives Form1's caption setup, combo, rich-text and save handlers empty bodies.
 */
#include "main/Form1.h"

void Form1::setupCaptions() {}

void Form1::Combo8_Click() {}

void Form1::Combo20_Click() {}

void Form1::RichTextBox1_Change() {}

void Form1::Save_FszkAll() {}
