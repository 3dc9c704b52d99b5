#pragma once

#include <QString>

namespace pk {

// Upper-case pinyin initials of a name, for quick search ("可口可乐" -> "KKKL").
// Each Chinese character of the first level of GB2312 becomes the initial of its
// reading; every other character (Latin letters, digits, punctuation, second-level
// and non-GB2312 characters) is copied unchanged.
QString pinyinInitials(const QString &text);

} // namespace pk
