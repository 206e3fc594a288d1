#pragma once

// The reading of platform/data_files/record_slots.h worked out the plain way, to check the
// reader's shortcuts against: every piece that could end at every position of the file is weighed
// by the model's weights, with no bound and no shortcut, over the whole file at once, and the
// cheapest reading is walked back from the file's end. Ties go as in the reader (the kind listed
// first, then the longer piece). Quadratic in the record's length and in memory linear in the
// file's: for files of a few kilobytes. The reader cuts a reading that keeps no place where every
// reading agrees for 64 KiB; this one never does.

#include <string_view>
#include <vector>

#include "platform/data_files/record_slots.h"

namespace testing_support {

std::vector<vb::RecordSlot> PlainReading(std::string_view bytes, const vb::RecordFormat& format);

}  // namespace testing_support
