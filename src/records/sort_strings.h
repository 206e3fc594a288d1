#pragma once

#include <string>
#include <vector>

// Sorts keys[0 .. last-1] by character codes (upper-case before lower-case, a blank before digits
// and letters), increasing for direction 1 and decreasing for direction 2, and moves other's
// entries along with their keys; any other direction leaves both as they are.
//
// The records lists were always ordered by an exchange sort:
//   for i = first to last - 1: for j = i + 1 to last:
//     if keys(i) > keys(j) (direction 2: <): swap keys(i), keys(j) and other(i), other(j)
// which is not stable, and the order of entries with equal keys is part of what the lists show.
// This gives exactly that order in O(n log n) time (n^1.5 at worst when keys repeat a great deal),
// from these properties of the loop (for direction 1):
//  - pass i leaves at i the first of the smallest remaining keys, and moves each earlier key that
//    was smaller than everything before it to the place of the next such key;
//  - entries with keys <= v move among themselves as if the others were not there, so the order of
//    the entries with key v depends only on where they stand among the smaller keys;
//  - each smaller key, once every key-v entry before it has been met, moves the first of those
//    entries behind the others (a rotation), and smaller keys before the first key-v entry do
//    nothing.
void SortParallelStrings(std::vector<std::string>& keys, std::vector<std::string>& other,
                         int direction, int last);
