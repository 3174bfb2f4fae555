/*
 * Gives setupTests and Combo30_Click empty bodies here.
 */
#include "main/Form1.h"

void Form1::setupTests() {}

void Form1::Combo30_Click() {}
