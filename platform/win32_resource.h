// Resource numbers shared by the resource script and the program. Plain
// #defines: the resource compiler reads this file too.
#pragma once

#define QV_IDI_MAIN 1
