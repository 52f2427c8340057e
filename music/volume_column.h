// The volume column of a cell: its meaning on the row's first tick and on
// the ticks after it.
#pragma once

#include "music/row_context.h"

namespace music {

void volume_column_row(RowContext& row);
void volume_column_tick(RowContext& row);

}  // namespace music
