// What the input arithmetic stores, over the values that matter and many
// random pointer positions, as one line per stored value with its bits. The
// recorder is compiled once for each kind of extended number.
#pragma once

#include <string>
#include <vector>

std::vector<std::string> RecordWithLongDouble();
std::vector<std::string> RecordWithMpfr();
