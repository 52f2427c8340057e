// Resource ids shared by the program's resource file (program.rc.in) and its code: plain macros,
// as the resource compiler reads only the preprocessor's part of C.
#pragma once

#define WHITEPINE_ICON_ID 1
