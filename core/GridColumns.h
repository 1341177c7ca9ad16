#pragma once
// Group boxes stacked in one window start their inputs at one x: the label
// columns of their grid layouts take the width of the widest label among
// them, whatever the font.

#include <initializer_list>

class QGridLayout;

// For each column, the minimum width of that column in every grid becomes
// the widest size hint of the items standing in it in any of the grids.
void AlignGridColumns(std::initializer_list<QGridLayout*> grids,
                      std::initializer_list<int> columns);
