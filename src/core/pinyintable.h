#pragma once

#include <span>
#include <string_view>

namespace pk::pinyintable {

// Consecutive Han code points from `first` on, one letter each: the upper-case initial
// of the character's first Mandarin reading, or NoReading.
struct Segment
{
    char32_t first;
    std::string_view initials;
};

inline constexpr char NoReading = '.';

// Sorted by first code point, without overlaps. Generated from the Unicode Han
// database by scripts/make-pinyin-table.py into pinyintable.cpp.
std::span<const Segment> segments();

} // namespace pk::pinyintable
