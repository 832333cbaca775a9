#pragma once

class Listbox;

// Puts the pointer on the cell and clicks there, as the user does: the lists take the row
// under the pointer.
void clickCell(Listbox *list, int row, int column);
