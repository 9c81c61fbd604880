#pragma once

#include <QString>

// Rich text of a plain text with every case-insensitive occurrence of a
// keyword wrapped in open/close tags. Text and occurrences are escaped, so a
// name with markup shows literally.
QString highlightKeyword(const QString& text, const QString& keyword,
                         const QString& open, const QString& close);
