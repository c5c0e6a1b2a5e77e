// The single-calculation, chart and band-openings runners.
#include "shell/runners.h"
