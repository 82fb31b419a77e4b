// Text slicing, file and keyboard helpers.

#include "MyFunc.h"

int RGBValue(int r, int g, int b) { return r + 256 * g + 65536 * b; }
