#pragma once

#include <QString>

namespace pk {

// Upper-case pinyin initials of a name, for quick search ("可口可乐" -> "KKKL").
// A first-level GB2312 character becomes the initial GB2312's reading order gives it;
// every other Han character, in or outside the Basic Multilingual Plane, the initial of
// its first Mandarin reading in the Unicode Han database. Anything else (Latin letters,
// digits, punctuation, Han characters without a Mandarin reading) is copied unchanged.
QString pinyinInitials(const QString &text);

} // namespace pk
