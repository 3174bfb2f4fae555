/*
 * Gives Form1 a picture setup step whose body does nothing.
 */
#include "main/Form1.h"

void Form1::setupPictures() {}
